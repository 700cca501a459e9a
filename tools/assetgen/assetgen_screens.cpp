/*
 * Turns the text descriptions of forms and menus into qFRM and qMNU resources. ScreenReader first
 * loads all files to collect the defines and command names, then goes through the statements again
 * with the defines put in, building one open form or menu at a time until finish() checks and
 * stores it. Reader is the cursor over one statement's tokens, and tables of field parsers, keyed
 * by word, use it to fill the descriptions. Defaults run through the same parsers before the
 * statement's own fields. Errors go to one shared string, and the first one ends the run.
 */
#include "tools/assetgen/assetgen_screens.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "tools/assetgen/assetgen_source.h"
#include "tools/lib/form_list_bodies.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/gadget_record_writer.h"
#include "tools/lib/menu_writer.h"
#include "tools/lib/resbuild.h"

namespace {

using Tokens = std::vector<std::string>;

// The capital of a small letter of the single-byte character set (Windows-1252), else the character:
// most capitals lie 32 below their small letters, Œ in the code page's own row (ß and ÿ have none 32
// below; ÷ is no letter).
u8 Capital(u8 c) {
  // For example 0xE9 gives 0xC9. 0x9C needs its own case, since its capital 0x8C lies only 16
  // below it.
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c != 0xF7 && c != 0xFF)) return static_cast<u8>(c - 32);
  return c == 0x9C ? 0x8C : c;
}

// The line is that of the define, so a bad default is reported where it is written and not at the
// statement that picked it up.
struct Define {
  AssetgenLine line;
  Tokens tokens;
};

// What every value parser needs: the tokens left of a statement, where they come from, the defines,
// the strings that exist and the layout table the values go to.
class Reader {
 public:
  Reader(const AssetgenLine& line, Tokens tokens, const std::map<std::string, Define>& defines,
         const std::set<u16>& strings, AssetgenLayout& layout, std::string& error)
      : line_(line), tokens_(std::move(tokens)), defines_(defines), strings_(strings), layout_(layout), error_(error) {}

  bool fail(const std::string& message) { return AssetgenFail(error_, line_, message); }
  bool atEnd() const { return pos_ >= tokens_.size(); }
  // Needs a token to be left, as there is no bounds check; callers ask atEnd() first.
  const std::string& peek() const { return tokens_[pos_]; }
  bool next(std::string& token, const char* what) {
    if (atEnd()) return fail(std::string("expected ") + what + " at the end of the line");
    token = tokens_[pos_++];
    return true;
  }
  // Tries an optional word: on a mismatch it neither moves nor sets an error, so the caller can go
  // on with another reading of the same token.
  bool take(const char* word) {
    if (atEnd() || tokens_[pos_] != word) return false;
    ++pos_;
    return true;
  }

  bool number(i64 minimum, i64 maximum, i64& value, const char* what) {
    std::string t;
    if (!next(t, what)) return false;
    if (!QXResParseNumber(t, minimum, maximum, value)) {
      return fail(std::string("'") + t + "' is no " + what + " (" + std::to_string(minimum) + " to " +
                  std::to_string(maximum) + ")");
    }
    return true;
  }
  bool u8v(u8& out, const char* what, i64 maximum = 255) {
    i64 v = 0;
    if (!number(0, maximum, v, what)) return false;
    out = static_cast<u8>(v);
    return true;
  }
  bool u16v(u16& out, const char* what) {
    i64 v = 0;
    if (!number(0, 0xFFFF, v, what)) return false;
    out = static_cast<u16>(v);
    return true;
  }
  // A number or none.
  bool id(u16& out, const char* what) {
    if (take("none")) return (out = QX_NONE, true);
    return u16v(out, what);
  }
  bool blob(u16& out) { return id(out, "blob id"); }
  bool alpha(u8& out) { return u8v(out, "alpha"); }
  bool string(u16& out) {
    if (!id(out, "string id")) return false;
    // An id that is not among the known strings is refused here, while none passes, so a screen
    // cannot refer to a missing text.
    if (out != QX_NONE && !strings_.count(out)) return fail("string " + std::to_string(out) + " is not in 1033.txt");
    return true;
  }
  bool font(u16& out) {
    static const std::map<std::string, u16> names = {
        {"large", 0}, {"body", 100}, {"small", 200}, {"tiny", 274}, {"counter", 294}};
    if (take("none")) return (out = QX_NONE, true);
    std::string t;
    if (!next(t, "font")) return false;
    if (const auto it = names.find(t); it != names.end()) return (out = it->second, true);
    i64 v = 0;
    // Only the numbers the names stand for are accepted, so "body" and "100" give the same id and
    // 101 is an error.
    if (!QXResParseNumber(t, 0, 0xFFFF, v) || (v != 0 && v != 100 && v != 200 && v != 274 && v != 294)) {
      return fail("'" + t + "' is no font (0, 100, 200, 274, 294 or large, body, small, tiny, counter)");
    }
    return (out = static_cast<u16>(v), true);
  }
  bool colour(FormColourDesc& out) {
    std::string t;
    if (!next(t, "colour")) return false;
    // Without the leading '#', hex stays empty and fails the length test below. The digit test
    // comes before stoul, which would otherwise throw or stop early on other characters.
    const std::string hex = t.size() > 1 && t[0] == '#' ? t.substr(1) : "";
    if ((hex.size() != 6 && hex.size() != 8) || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return fail("'" + t + "' is no colour (#RRGGBB or #AARRGGBB)");
    }
    // #80FF0010 gives alpha 0x80 and red, green, blue FF, 00, 10; the six-digit #FF0010 gives the
    // same colour with alpha 255.
    const u32 v = static_cast<u32>(std::stoul(hex, nullptr, 16));
    out.alpha = hex.size() == 8 ? static_cast<u8>(v >> 24) : 255;
    out.rgb[0] = static_cast<u8>(v >> 16);
    out.rgb[1] = static_cast<u8>(v >> 8);
    out.rgb[2] = static_cast<u8>(v);
    return true;
  }
  bool yesNo(bool& out) {
    std::string t;
    if (!next(t, "yes or no")) return false;
    if (t != "yes" && t != "no") return fail("'" + t + "' is neither yes nor no");
    return (out = t == "yes", true);
  }
  // A layout value as a table index; `none` and `auto` give 0xFFFF where allowed.
  bool layout(u16& index, bool noneAllowed = false) {
    std::string t;
    if (!next(t, "layout value")) return false;
    return layoutToken(t, index, noneAllowed);
  }
  // Resolves one token in a fixed order: a minus before a defined name, the define itself, none or
  // auto, an @index, and last a literal value that goes to the layout table. Plain negative
  // numbers such as -4 take the literal way.
  bool layoutToken(const std::string& token, u16& index, bool noneAllowed) {
    // An offset may be a defined value, and negative: -gap.
    const bool negative = token.size() > 1 && token[0] == '-' && defines_.count(token.substr(1));
    std::string t = negative ? token.substr(1) : token;
    // expand() replaces whole tokens only, so a name inside -gap or 3.right+gap arrives here
    // unexpanded. One lookup is enough because the defines held here are already expanded. A
    // define of several tokens is no layout value and is left to fail below.
    if (const auto it = defines_.find(t); it != defines_.end() && it->second.tokens.size() == 1) t = it->second.tokens[0];
    if (negative) {
      // An @index stands for a table entry whose value cannot be changed from here, and a value
      // that is negative already would get two signs.
      if (t.empty() || t[0] == '@' || t[0] == '-') return fail("'" + token + "' cannot be negated");
      const size_t slash = t.find('/');
      // Both halves change sign: with gap defined as 12/16, -gap becomes -12/-16.
      t = "-" + (slash == std::string::npos ? t : t.substr(0, slash + 1) + "-" + t.substr(slash + 1));
    }
    if (t == "none" || t == "auto") {
      if (!noneAllowed) return fail("this layout value cannot be " + t);
      return (index = QX_NONE, true);
    }
    i64 a = 0, b = 0;
    if (!t.empty() && t[0] == '@') {
      if (!QXResParseNumber(t.substr(1), 0, 0xFFFF, a)) return fail("'" + t + "' is no layout index");
      if (a >= kAssetgenLayoutEntries) {
        return fail("layout index " + t.substr(1) + " lies outside the table (0 to " +
                    std::to_string(kAssetgenLayoutEntries - 1) + ")");
      }
      // Free entries are numbered in order of first use, so their indices shift when a description
      // changes; only fixed ones can be named by number.
      if (!layout_.isFixed(static_cast<u16>(a))) {
        return fail("layout entry " + t.substr(1) + " is not one of the fixed entries: write its value instead");
      }
      return (index = static_cast<u16>(a), true);
    }
    const size_t slash = t.find('/');
    // A single number serves both screens: 12 becomes the pair 12, 12, and 12/16 becomes 12, 16.
    // Each half has to fit an i16, the type the table stores.
    const std::string first = t.substr(0, slash), second = slash == std::string::npos ? first : t.substr(slash + 1);
    if (!QXResParseNumber(first, -32768, 32767, a) || !QXResParseNumber(second, -32768, 32767, b)) {
      return fail("'" + t + "' is no layout value (12, 12/16 or @index)");
    }
    std::string message;
    if (!layout_.place(static_cast<i16>(a), static_cast<i16>(b), index, message)) return fail(message);
    return true;
  }
  bool caps(CapSkinDesc& out) { return blob(out.left) && blob(out.middle) && blob(out.right) && alpha(out.alpha); }
  bool arrows(FormScrollDesc& out) {
    for (u16& a : out.arrows) {
      if (!blob(a)) return false;
    }
    return alpha(out.arrowAlpha);
  }
  // Takes either the single word none, which leaves the alpha as it was, or eight blob ids
  // followed by one alpha.
  bool frame(u16 (&blobs)[8], u8& frameAlpha) {
    if (take("none")) {
      for (u16& b : blobs) b = QX_NONE;
      return true;
    }
    for (u16& b : blobs) {
      if (!blob(b)) return false;
    }
    return alpha(frameAlpha);
  }
  // To be called after a parser that reads a fixed number of values; without it, surplus tokens on
  // the line would go unnoticed.
  bool done() { return atEnd() || fail("'" + peek() + "' is left over"); }

  const AssetgenLine& line() const { return line_; }

  // The tokens of the define "<kind>.<field>", when there is one.
  const Define* defaultFor(const std::string& kind, const std::string& field) const {
    // The key is built from kind and field, so "button.font" is the default font of each button.
    const auto it = defines_.find(kind + "." + field);
    return it == defines_.end() ? nullptr : &it->second;
  }
  // A reader over other tokens (a default's), sharing everything else.
  Reader over(const Define& define) const {
    // The new reader starts at the first token and reports errors at the define's line. It copies
    // the line and the tokens, so the Define may be a temporary, as in menuItem().
    return Reader(define.line, define.tokens, defines_, strings_, layout_, error_);
  }

 private:
  AssetgenLine line_;
  Tokens tokens_;
  size_t pos_ = 0;
  // These are references shared by all readers of a run: a value placed or an error set through a
  // reader made by over() is seen by the others. What they refer to must outlive the reader.
  const std::map<std::string, Define>& defines_;
  const std::set<u16>& strings_;
  AssetgenLayout& layout_;
  std::string& error_;
};

// A statement's own fields: name -> the parser of its values into the thing being built.
template <typename T>
using Fields = std::map<std::string, std::function<bool(Reader&, T&)>>;

// Gives the fields their defaults: the define "<kind>.<field>" of each field that has one.
template <typename T>
bool applyDefaults(Reader& r, const std::string& kind, const Fields<T>& fields, T& target,
                   const std::set<std::string>& repeatable = {}) {
  // The defaults run in the alphabetical order of the map, not in the order of the source.
  // Repeatable fields are left out because they append items, and a default would add its items to
  // each gadget.
  for (const auto& [name, parse] : fields) {
    if (repeatable.count(name)) continue;
    if (const Define* d = r.defaultFor(kind, name)) {
      Reader dr = r.over(*d);
      // done() makes a default follow the same rule as a statement: all its tokens must be used.
      if (!parse(dr, target) || !dr.done()) return false;
    }
  }
  return true;
}

// Applies the kind's defaults, then the fields the statement names (each once, unless repeatable).
template <typename T>
bool readFields(Reader& r, const std::string& kind, const Fields<T>& fields, T& target,
                const std::set<std::string>& repeatable = {}) {
  // The defaults come first so that the statement's own values overwrite them. A field set by a
  // default is not in seen, so naming it once in the statement is no repeat.
  if (!applyDefaults(r, kind, fields, target, repeatable)) return false;
  std::set<std::string> seen;
  while (!r.atEnd()) {
    std::string name;
    // Cannot fail, since the loop has just checked that a token is left.
    r.next(name, "field");
    const auto it = fields.find(name);
    if (it == fields.end()) return r.fail("'" + name + "' is no field of " + kind);
    if (!seen.insert(name).second && !repeatable.count(name)) return r.fail("field '" + name + "' is given twice");
    // Each parser takes exactly the tokens it needs, so the next token is again a field name. The
    // loop runs to the end of the line, and callers need no done() afterwards.
    if (!it->second(r, target)) return false;
  }
  return true;
}

// A gadget on its way to the resource: the header, the body fields of every kind, and the ids it names.
struct Gadget {
  FormGadgetDesc desc;
  std::optional<GadgetBodyWriter> body;  // the fixed part, laid out by the kind's field list
  // Kept apart from the body, because the number of items goes into the fixed part and is known
  // only when the whole statement has been read.
  std::vector<std::vector<u8>> items;      // keys or columns
  // The skin in force while the statement is read; each key takes a copy of it.
  FormKeyDesc keySkin;
  std::vector<u16> namedGadgets;  // anchors and neighbours, checked once the form is read
};

// Reads one coordinate in one of three forms: half or full, a layout value, or an edge of another
// gadget with an offset, such as 12.right+4.
bool position(Reader& r, FormAxisDesc& axis, bool vertical, Gadget& g) {
  std::string t;
  if (!r.next(t, "position")) return false;
  if (t == "half" || t == "full") {
    // The axis is reset because a default position may already have attached it to another gadget.
    axis = FormAxisDesc{};
    // Both codes lie far above 391, the highest layout index, so they cannot be confused with an
    // entry of the table.
    axis.value = t == "half" ? 0xFFF1 : 0xFFF2;
    return true;
  }
  const size_t dot = t.find('.');
  if (dot == std::string::npos) {
    axis = FormAxisDesc{};
    return r.layoutToken(t, axis.value, false);
  }
  i64 anchor = 0;
  if (!QXResParseNumber(t.substr(0, dot), 0, 0xFFFE, anchor)) return r.fail("'" + t + "' names no gadget");
  const std::string rest = t.substr(dot + 1);
  // In 12.right-2/3 the anchor is 12, the rest is "right-2/3" and the sign is at 5, which leaves
  // the edge "right" and the offset "-2/3". With no sign, the edge is the whole rest and the
  // offset is 0.
  const size_t sign = rest.find_first_of("+-");
  const std::string edge = rest.substr(0, sign);
  static const std::map<std::string, u8> xEdges = {{"left", 0}, {"centre", 1}, {"right", 2}};
  // The codes are not the same on both axes: bottom is 4, where right is 2.
  static const std::map<std::string, u8> yEdges = {{"top", 0}, {"centre", 1}, {"bottom", 4}};
  const auto& edges = vertical ? yEdges : xEdges;
  const auto it = edges.find(edge);
  if (it == edges.end()) {
    return r.fail("'" + edge + "' is no edge (" + (vertical ? "top, centre or bottom" : "left, centre or right") + ")");
  }
  axis.attached = true;
  axis.anchorMode = it->second;
  axis.anchorId = static_cast<u16>(anchor);
  // Only noted here, since the anchor may be a gadget further down in the form; finish() looks it
  // up.
  g.namedGadgets.push_back(axis.anchorId);
  // A plus is dropped, while a minus stays in the text as part of the number or of a negated
  // define.
  std::string offset = sign == std::string::npos ? "0" : rest.substr(sign + (rest[sign] == '+' ? 1 : 0));
  if (offset.size() > 1 && offset[0] == '-' && offset.find('/') != std::string::npos) {
    offset.insert(offset.find('/') + 1, "-");  // -2/3 is minus on both screens
  }
  return r.layoutToken(offset, axis.value, false);
}

Fields<Gadget> commonFields() {
  Fields<Gadget> f;
  f["at"] = [](Reader& r, Gadget& g) { return position(r, g.desc.x, false, g) && position(r, g.desc.y, true, g); };
  f["align"] = [](Reader& r, Gadget& g) {
    std::string t;
    if (!r.next(t, "alignment")) return false;
    if (t == "left") g.desc.alignment = 0;
    else if (t == "centre") g.desc.alignment = 1;
    else if (t == "right") g.desc.alignment = 2;
    else return r.fail("'" + t + "' is no alignment (left, centre, right)");
    return true;
  };
  // The place of a word in this array is its index in desc.links: up 0, right 1, down 2, left 3.
  // The lambda copies i, as the loop is over by the time it runs.
  const char* sides[4] = {"up", "right", "down", "left"};
  for (int i = 0; i < 4; ++i) {
    f[sides[i]] = [i](Reader& r, Gadget& g) {
      if (!r.id(g.desc.links[i], "gadget id")) return false;
      // A link of none names no gadget and must not reach the check in finish().
      if (g.desc.links[i] != QX_NONE) g.namedGadgets.push_back(g.desc.links[i]);
      return true;
    };
  }
  return f;
}

// Describes a gadget kind to the reader: the body layout it is written with, the values that are
// set before any default from the sources, and the words a statement may use.
struct Kind {
  u8 type;
  std::span<const QXGadgetField> list;
  std::map<u8, u32> defaults;  // fields whose kind's default does not serve
  Fields<Gadget> fields;
  std::set<std::string> repeatable;
};

// Packs the colour as 0xAARRGGBB: alpha 0x80 with FF, 00, 10 gives 0x80FF0010, or 0x00FF0010
// without alpha. The casts come before the shifts because a u8 is promoted to a signed int, which
// a shift by 24 could overflow.
u32 ColourValue(const FormColourDesc& c, bool withAlpha) {
  const u32 rgb = static_cast<u32>(c.rgb[0]) << 16 | static_cast<u32>(c.rgb[1]) << 8 | c.rgb[2];
  return withAlpha ? static_cast<u32>(c.alpha) << 24 | rgb : rgb;
}

// What a number's error names, where the word alone says too little.
const char* Described(const char* word) {
  static const std::map<std::string, const char*> kWhat = {
      {"columns", "column count"}, {"rows", "row count"},         {"charset", "character-set flags"},
      {"start", "start in seconds"}, {"counting", "counting flag"}, {"highest", "highest index"}};
  const auto it = kWhat.find(word);
  return it == kWhat.end() ? word : it->second;
}

// One field of the list from the source, into the body.
bool ReadField(Reader& r, GadgetBodyWriter& body, u8 index, const QXGadgetField& field) {
  using K = QXGadgetFieldKind;
  u16 v16 = 0;
  u8 v8 = 0;
  i64 number = 0;
  FormColourDesc colour;
  bool on = false;
  // Each case parses first and stores only when that succeeded; the comma expression then makes
  // the result true. A field that fails leaves the body as it was.
  switch (field.kind) {
    case K::Text:
      return r.string(v16) && (body.set(index, v16), true);
    case K::Id:
      return r.id(v16, field.word) && (body.set(index, v16), true);
    case K::Blob:
      return r.blob(v16) && (body.set(index, v16), true);
    case K::Font:
      return r.font(v16) && (body.set(index, v16), true);
    case K::Alpha:
      return r.alpha(v8) && (body.set(index, v8), true);
    case K::Byte:
      return r.u8v(v8, Described(field.word)) && (body.set(index, v8), true);
    // Shares the byte parser but limits the value to 1.
    case K::Flag:
      return r.u8v(v8, Described(field.word), 1) && (body.set(index, v8), true);
    case K::ScrollBar:
      // yes is stored as 2, not 1.
      return r.yesNo(on) && (body.set(index, on ? 2 : 0), true);
    case K::Word:
      return r.u16v(v16, Described(field.word)) && (body.set(index, v16), true);
    case K::Long:
      return r.number(0, 0xFFFFFFFFll, number, Described(field.word)) && (body.set(index, static_cast<u32>(number)), true);
    case K::Layout:
    case K::LayoutOrNone:
      // Only LayoutOrNone lets none and auto through; for a plain Layout they are an error.
      return r.layout(v16, field.kind == K::LayoutOrNone) && (body.set(index, v16), true);
    case K::Colour:
    case K::Rgb:
      // An Rgb field accepts the eight-digit form too, but its alpha is dropped.
      return r.colour(colour) && (body.set(index, ColourValue(colour, field.kind == K::Colour)), true);
    case K::Caps: {
      CapSkinDesc skin;
      return r.caps(skin) && (body.caps(index, skin), true);
    }
    case K::Arrows: {
      FormScrollDesc scroll;
      return r.arrows(scroll) && (body.arrows(index, scroll.arrows, scroll.arrowAlpha), true);
    }
    // Counts are not read from the source: ListedKind() makes no word for them and GadgetBody()
    // fills them in.
    case K::Count:
      break;
  }
  return false;
}

// A kind whose words are its list's: each word reads the fields it names, in list order. Item counts
// are the kind's own words.
template <typename F>
Kind ListedKind(std::map<u8, u32> defaults = {}) {
  Kind kind{F::type, F::list, std::move(defaults), {}, {}};
  for (const QXGadgetField& field : F::list) {
    // Several fields of the list may share a word. The first one registers it, and the parser
    // below serves them all.
    if (field.kind == QXGadgetFieldKind::Count || kind.fields.count(field.word)) continue;
    const std::string word = field.word;
    kind.fields[word] = [word](Reader& r, Gadget& g) {
      // Goes through the whole list each time, so the values after the word must stand in list
      // order. It writes to *g.body, which has to exist by then; formStatement() creates it before
      // any field is read.
      for (u8 i = 0; i < std::size(F::list); ++i) {
        if (F::list[i].word == word && !ReadField(r, *g.body, i, F::list[i])) return false;
      }
      return true;
    };
  }
  return kind;
}

// Six tokens: three times a blob id followed by its alpha.
bool KeySkin(Reader& r, FormKeyDesc& key) {
  for (int i = 0; i < 3; ++i) {
    if (!r.blob(key.blobs[i]) || !r.alpha(key.alphas[i])) return false;
  }
  return true;
}

Kind KeyboardKind() {
  Kind kb = ListedKind<QXKeyboardFields>();
  kb.repeatable = {"keys", "key"};
  // Changes the skin for the keys that come after it on the line and leaves those before it alone.
  // A default skin is in place before the first key is read.
  kb.fields["keyskin"] = [](Reader& r, Gadget& g) { return KeySkin(r, g.keySkin); };
  kb.fields["keys"] = [](Reader& r, Gadget& g) {
    u8 row = 0, column = 0;
    std::string characters;
    if (!r.u8v(row, "row") || !r.u8v(column, "column") || !r.next(characters, "characters")) return false;
    // Makes one key for each byte of the converted text, in neighbouring columns: "keys 1 0 qwe"
    // puts q, w and e in row 1 at columns 0, 1 and 2, with Q, W and E as their shifted characters.
    for (u8 c : QXResAnsiText(characters)) {
      FormKeyDesc key = g.keySkin;
      key.column = column++;
      key.row = row;
      key.character = c;
      key.shifted = Capital(c);
      g.items.push_back(WriteKeyItem(key));
    }
    return true;
  };
  kb.fields["key"] = [](Reader& r, Gadget& g) {
    FormKeyDesc key = g.keySkin;
    // The column comes before the row here, the other way round from keys.
    if (!r.u8v(key.column, "column") || !r.u8v(key.row, "row") || !r.u8v(key.character, "character code") ||
        !r.u8v(key.shifted, "shifted character code")) {
      return false;
    }
    // The skin goes into this key's copy only; g.keySkin stays in force for the following keys.
    if (r.take("skin") && !KeySkin(r, key)) return false;
    g.items.push_back(WriteKeyItem(key));
    return true;
  };
  return kb;
}

Kind TableKind() {
  Kind t = ListedKind<QXTableFields>({{QXTableFields::Rows, kTableDefaultRowsShown}});
  t.repeatable = {"column"};
  // Assigning replaces any parser that ListedKind() may have made for this word.
  t.fields["rows"] = [](Reader& r, Gadget& g) {
    u8 rows = 0;
    return r.u8v(rows, "rows shown") && (g.body->set(QXTableFields::Rows, rows), true);
  };
  t.fields["column"] = [](Reader& r, Gadget& g) {
    FormColumnDesc c;
    std::string align;
    if (!r.u8v(c.percent, "column width in percent", 100) || !r.next(align, "column alignment")) return false;
    if (align == "left") c.alignment = 0;
    else if (align == "centre") c.alignment = 1;
    else if (align == "right") c.alignment = 2;
    else return r.fail("'" + align + "' is no alignment (left, centre, right)");
    // The optional word follows the alignment directly. Any other word there is left for
    // readFields() to take as the next field.
    if (r.take("picture")) c.flags = 1;
    g.items.push_back(WriteColumnItem(c));
    return true;
  };
  return t;
}

std::map<u8, u32> LinkDefaults() {
  std::map<u8, u32> defaults;
  // Relies on the three colour fields standing next to each other in the list, beginning at
  // Normal, in the order of the colour table. The value is packed as ColourValue() does without
  // alpha.
  for (u8 i = 0; i < 3; ++i) {
    const u8* rgb = kLinkDefaultColours[i];
    defaults[static_cast<u8>(QXLinkFields::Normal + i)] =
        static_cast<u32>(rgb[0]) << 16 | static_cast<u32>(rgb[1]) << 8 | rgb[2];
  }
  return defaults;
}

// The table is built once, at the first call, and shared by all forms. Its keys are the words that
// begin a gadget statement.
const std::map<std::string, Kind>& kinds() {
  static const std::map<std::string, Kind> table = [] {
    std::map<std::string, Kind> k;
    k["button"] = ListedKind<QXButtonFields>();
    k["slider"] = ListedKind<QXSliderbarFields>({{QXSliderbarFields::Step, kSliderDefaultStep}});
    k["label"] = ListedKind<QXLabelFields>();
    k["checkbox"] = ListedKind<QXCheckboxFields>();
    k["textentry"] = ListedKind<QXTextEntryFields>();
    k["keyboard"] = KeyboardKind();
    k["graphic"] = ListedKind<QXGraphicFields>();
    k["link"] = ListedKind<QXLinkFields>(LinkDefaults());
    k["list"] = ListedKind<QXListFields>();
    k["timer"] = ListedKind<QXTimerFields>();
    k["scrolltext"] = ListedKind<QXScrollTextFields>();
    k["table"] = TableKind();
    k["spinner"] = ListedKind<QXSpinnerFields>();
    const Fields<Gadget> common = commonFields();
    // insert() does not replace existing keys, so a kind's own parser wins over a common one with
    // the same word.
    for (auto& [name, kind] : k) kind.fields.insert(common.begin(), common.end());
    return k;
  }();
  return table;
}

// The body: the fixed part, its item count, then the items.
std::vector<u8> GadgetBody(const Kind& kind, Gadget& g) {
  // Must run after all fields of the statement are read, because the count is the number of items
  // collected by then. The items follow the fixed part in the order they were given.
  for (u8 i = 0; i < kind.list.size(); ++i) {
    if (kind.list[i].kind == QXGadgetFieldKind::Count) g.body->set(i, static_cast<u32>(g.items.size()));
  }
  std::vector<u8> body = g.body->bytes();
  for (const std::vector<u8>& item : g.items) body.insert(body.end(), item.begin(), item.end());
  return body;
}

// One form or menu being read, with the line it started on.
struct Form {
  AssetgenLine line;
  FormDesc desc;
  bool sized = false;
  // Runs parallel to desc.gadgets, as does namedGadgets: entry i of each belongs to the same
  // gadget, so all three have to grow together.
  std::vector<AssetgenLine> gadgetLines;
  std::vector<std::vector<u16>> namedGadgets;
};

Fields<Form> formFields() {
  Fields<Form> f;
  f["size"] = [](Reader& r, Form& form) {
    // A default size counts as well, because applyDefaults() calls this same parser.
    form.sized = true;
    // The width must be a real value; only the height may be none or auto.
    return r.layout(form.desc.contentWidth) && r.layout(form.desc.contentHeight, true);
  };
  f["frame"] = [](Reader& r, Form& form) { return r.frame(form.desc.frameBlobs, form.desc.frameAlpha); };
  f["strip"] = [](Reader& r, Form& form) {
    if (r.take("none")) {
      for (u16& b : form.desc.titleBlobs) b = QX_NONE;
      return true;
    }
    for (u16& b : form.desc.titleBlobs) {
      if (!r.blob(b)) return false;
    }
    return r.alpha(form.desc.titleBlobAlpha);
  };
  f["title"] = [](Reader& r, Form& form) {
    // The string may be followed by font and then alpha, in this order, as in "title 12 font body
    // alpha 200". What is left out keeps its earlier value.
    if (!r.string(form.desc.titleString)) return false;
    if (r.take("font") && !r.font(form.desc.titleFont)) return false;
    if (r.take("alpha") && !r.alpha(form.desc.titleTextAlpha)) return false;
    return true;
  };
  f["font"] = [](Reader& r, Form& form) { return r.font(form.desc.titleFont); };
  f["background"] = [](Reader& r, Form& form) {
    FormColourDesc c;
    if (!r.colour(c)) return false;
    form.desc.backgroundAlpha = c.alpha;
    for (int i = 0; i < 3; ++i) form.desc.background[i] = c.rgb[i];
    return true;
  };
  f["focus"] = [](Reader& r, Form& form) {
    FormColourDesc c;
    if (!r.colour(c)) return false;
    form.desc.focusAlpha = c.alpha;
    for (int i = 0; i < 3; ++i) form.desc.focus[i] = c.rgb[i];
    return true;
  };
  f["padding"] = [](Reader& r, Form& form) { return r.layout(form.desc.padding, true); };
  f["menu"] = [](Reader& r, Form& form) { return r.id(form.desc.menuId, "menu id"); };
  // finish() checks that the gadget exists, since the gadgets usually follow this line.
  f["first"] = [](Reader& r, Form& form) { return r.id(form.desc.focusGadget, "gadget id"); };
  return f;
}

// Holds both shapes of menu: font and keys serve the softkeys kind, and list serves the others.
// The placement is read for both and is copied into list only in finish().
struct Menu {
  AssetgenLine line;
  std::string kind;
  u8 placement = 0;
  u16 font = QX_NONE;
  SoftKeyDesc keys[2];
  MenuListDesc list;
};

bool placement(Reader& r, Menu& m) {
  // below means the same as top, and above the same as bottom. The bits add up, so "bottom right"
  // gives 2 | 4 = 6.
  static const std::map<std::string, u8> flags = {{"top", 1}, {"below", 1}, {"bottom", 2}, {"above", 2},
                                                  {"right", 4}, {"left", 8}};
  // Starting from 0 makes the statement replace a default placement instead of adding to it.
  m.placement = 0;
  if (r.atEnd()) return r.fail("place needs at least one of top, bottom, above, below, right, left");
  // Stops at the first word that is no placement, without an error of its own; the caller's done()
  // then reports that word.
  while (!r.atEnd() && flags.count(r.peek())) {
    std::string t;
    r.next(t, "placement");
    m.placement = static_cast<u8>(m.placement | flags.at(t));
  }
  return true;
}

bool softKey(Reader& r, SoftKeyDesc& key) {
  if (!r.string(key.caption) || !r.u16v(key.command, "command id")) return false;
  // The options are tried once each in this order: submenu, picture, pressed. One that is out of
  // order stays unread and is refused by done().
  if (r.take("submenu")) key.flags = 0x02;
  if (r.take("picture") && !(r.blob(key.picture) && r.alpha(key.alpha))) return false;
  if (r.take("pressed") && !(r.blob(key.pressedPicture) && r.alpha(key.pressedAlpha))) return false;
  return true;
}

Fields<Menu> softKeyFields() {
  Fields<Menu> f;
  f["place"] = placement;
  f["font"] = [](Reader& r, Menu& m) { return r.font(m.font); };
  f["picture"] = [](Reader& r, Menu& m) {
    u16 blob = 0;
    u8 alpha = 255;
    if (!r.blob(blob) || !r.alpha(alpha)) return false;
    // Sets both keys at once and overwrites a picture that left or right gave earlier, so a key's
    // own picture has to come after this line.
    for (auto& k : m.keys) k.picture = blob, k.alpha = alpha;
    return true;
  };
  f["pressed"] = [](Reader& r, Menu& m) {
    u16 blob = 0;
    u8 alpha = 255;
    if (!r.blob(blob) || !r.alpha(alpha)) return false;
    for (auto& k : m.keys) k.pressedPicture = blob, k.pressedAlpha = alpha;
    return true;
  };
  f["left"] = [](Reader& r, Menu& m) { return softKey(r, m.keys[0]); };
  f["right"] = [](Reader& r, Menu& m) { return softKey(r, m.keys[1]); };
  return f;
}

Fields<Menu> listFields() {
  Fields<Menu> f;
  f["place"] = placement;
  f["font"] = [](Reader& r, Menu& m) {
    if (!r.font(m.list.itemFont)) return false;
    // With no alpha word the alpha keeps its value; when the word is there, a number has to
    // follow.
    return !r.take("alpha") || r.alpha(m.list.itemAlpha);
  };
  f["disabled"] = [](Reader& r, Menu& m) {
    if (!r.font(m.list.disabledFont)) return false;
    return !r.take("alpha") || r.alpha(m.list.disabledAlpha);
  };
  // The place in this array is the row in list.alpha and list.colour: background 0, highlight 1,
  // band 2.
  const char* colours[3] = {"background", "highlight", "band"};
  for (int i = 0; i < 3; ++i) {
    f[colours[i]] = [i](Reader& r, Menu& m) {
      FormColourDesc c;
      if (!r.colour(c)) return false;
      m.list.alpha[i] = c.alpha;
      for (int k = 0; k < 3; ++k) m.list.colour[i][k] = c.rgb[k];
      return true;
    };
  }
  f["frame"] = [](Reader& r, Menu& m) { return r.frame(m.list.frame, m.list.frameAlpha); };
  f["arrows"] = [](Reader& r, Menu& m) { return r.blob(m.list.arrows[0]) && r.blob(m.list.arrows[1]); };
  return f;
}

bool menuItem(Reader& r, Menu& m) {
  MenuItemDesc item;
  std::string caption;
  // The caption is kept as a raw token for now, because the flags after it decide whether it is a
  // blob or a string.
  if (!r.u16v(item.id, "item id") || !r.next(caption, "caption")) return false;
  static const std::map<std::string, u16> flags = {{"nobar", 0x01}, {"picture", 0x02}, {"submenu", 0x04},
                                                   {"disabled", 0x100}, {"hidden", 0x200}};
  while (!r.atEnd()) {
    std::string t;
    r.next(t, "item flag");
    if (const auto it = flags.find(t); it != flags.end()) {
      // Flags may come in any order and add up: "submenu disabled" gives 0x04 | 0x100 = 0x104.
      item.flags = static_cast<u16>(item.flags | it->second);
    } else if (t == "icon") {
      if (!r.blob(item.icon)) return false;
      item.flags = static_cast<u16>(item.flags | 0x08);
    } else if (t == "icon2") {
      if (!r.blob(item.secondIcon)) return false;
    } else {
      return r.fail("'" + t + "' is no item flag (submenu, picture, icon, icon2, nobar, disabled, hidden)");
    }
  }
  // A picture item, and every item of a strip, names a blob where the others name their caption.
  Reader cr = r.over(Define{r.line(), {caption}});
  // Can be decided only after the loop, once the picture flag has had its chance to appear.
  const bool picture = m.kind == "strip" || (item.flags & 0x02);
  if (!(picture ? cr.blob(item.caption) : cr.string(item.caption))) return false;
  m.list.items.push_back(item);
  return true;
}

}  // namespace

namespace {

// Bounds the recursion of expand(). A define that names itself passes at depths 0 to 7 and is
// refused at 8; a longer chain without a loop fails with the same message.
constexpr int kDeepestDefine = 8;

bool expand(const Tokens& in, const std::map<std::string, Define>& defines, const AssetgenLine& line, int depth,
            Tokens& out, std::string& error) {
  for (const std::string& t : in) {
    const auto it = defines.find(t);
    // Compares whole tokens only. A name within a larger token, as in -gap, stays as written and
    // is resolved by layoutToken().
    if (it == defines.end()) {
      out.push_back(t);
      continue;
    }
    if (depth >= kDeepestDefine) return AssetgenFail(error, line, "'" + t + "' is defined through itself");
    // The line passed down remains that of the text being expanded, so errors point there and not
    // at the nested define.
    if (!expand(it->second.tokens, defines, line, depth + 1, out, error)) return false;
  }
  return true;
}

// finish() uses the number: 0 selects the soft-key writer, and the others are stored as the list
// menu's kind.
const std::map<std::string, u8> kMenuKinds = {{"softkeys", 0}, {"bar", 1}, {"popup", 2}, {"fullscreen", 3}, {"strip", 4}};

// At most one of form_ and menu_ is open at a time. The lines after its head add to it, and
// finish() closes it at the next head or at the end of the file.
class ScreenReader {
 public:
  ScreenReader(const std::set<u16>& strings, AssetgenLayout& layout, QXResDatabaseBuilder& db,
               AssetgenScreenIndex& index, std::string& error)
      : strings_(strings), layout_(layout), db_(db), index_(index), error_(error) {}

  bool run(const std::filesystem::path& dir) {
    index_.commands.clear();
    index_.forms.clear();
    index_.gadgets.clear();
    std::vector<std::vector<AssetgenStatement>> files;
    // All files are held in memory before a statement is carried out, so a form may use a define
    // from a file that comes later.
    for (const auto& path : AssetgenListFiles(dir, ".txt")) {
      files.emplace_back();
      if (!AssetgenReadStatements(path, files.back(), error_)) return false;
      for (const auto& s : files.back()) {
        // Commands are dealt with here and skipped in the second pass, so defines are not put into
        // their tokens.
        if (s.tokens[0] == "command" && !command(s)) return false;
        if (s.tokens[0] != "define") continue;
        // At least one token of content is required, so expansion cannot leave a statement empty;
        // statement() relies on tokens[0].
        if (s.tokens.size() < 3) return AssetgenFail(error_, s.line, "expected define <name> <token>...");
        // emplace keeps the first define of a name, and the iterator leads to it for the message.
        const auto [it, added] = defines_.emplace(s.tokens[1], Define{s.line, Tokens(s.tokens.begin() + 2, s.tokens.end())});
        if (!added) {
          return AssetgenFail(error_, s.line, "'" + s.tokens[1] + "' is defined already at " + it->second.line.file + ":" +
                                                  std::to_string(it->second.line.number));
        }
      }
    }
    // Defines may name later defines: each is expanded once all are known.
    for (auto& [name, define] : defines_) {
      Tokens out;
      if (!expand(define.tokens, defines_, define.line, 0, out, error_)) return false;
      // The results go into a map of their own because expand() still reads defines_ for the
      // remaining names. They contain no defined names any more.
      expanded_[name] = Define{define.line, out};
    }
    for (const auto& statements : files) {
      for (const auto& s : statements) {
        if (s.tokens[0] == "define" || s.tokens[0] == "command") continue;
        Tokens tokens;
        if (!expand(s.tokens, expanded_, s.line, 0, tokens, error_) || !statement(s.line, tokens)) return false;
      }
      // Closes what is open at the end of each file, so a form or menu cannot run on into the next
      // one.
      if (!finish()) return false;
    }
    return true;
  }

 private:
  // command <id> <MENU_NAME>: a menu command's name for the game's code, once an id.
  bool command(const AssetgenStatement& s) {
    i64 id = 0;
    std::string message;
    if (s.tokens.size() != 3 || !QXResParseNumber(s.tokens[1], 0, 0xFFFE, id)) {
      return AssetgenFail(error_, s.line, "expected command <id> <name>");
    }
    // The set is needed because AssetgenNames accepts two names for one id; it refuses only a name
    // given to two ids.
    if (!commandIds_.insert(static_cast<u16>(id)).second) {
      return AssetgenFail(error_, s.line, "command " + s.tokens[1] + " is named twice");
    }
    return index_.commands.add(s.tokens[2], static_cast<long>(id), message) || AssetgenFail(error_, s.line, message);
  }

  // The name after a form's or gadget's id, when there is one: a token beginning with APP_.
  bool name(Reader& r, AssetgenNames& names, i64 id) {
    std::string message;
    // Having no name is no error: the token stays in place for the caller, which reads it as a
    // field or reports it as left over.
    if (r.atEnd() || !r.peek().starts_with("APP_")) return true;
    std::string token;
    return (r.next(token, "name") && names.add(token, static_cast<long>(id), message)) || r.fail(message);
  }

  Reader reader(const AssetgenLine& line, Tokens tokens) {
    return Reader(line, std::move(tokens), expanded_, strings_, layout_, error_);
  }

  bool statement(const AssetgenLine& line, const Tokens& tokens) {
    Reader r = reader(line, Tokens(tokens.begin() + 1, tokens.end()));
    const std::string& head = tokens[0];
    // "menu <id>" inside a form names the form's menu; "menu <id> <kind>" begins a menu.
    const bool formMenu = head == "menu" && form_ && tokens.size() == 2;
    if (head == "form" || (head == "menu" && !formMenu)) {
      // The open form or menu has to be stored before a new one takes its place, and before
      // formId_ or menuId_ changes, because finish() still uses them.
      if (!finish()) return false;
      u16 id = 0;
      if (!r.u16v(id, head == "form" ? "form id" : "menu id")) return false;
      if (head == "form") {
        form_ = std::make_unique<Form>();
        form_->line = line;
        // Form defaults are applied as soon as the form is opened, so the lines that follow
        // overwrite them. The id is set last, when the head has proved valid.
        return name(r, index_.forms, id) && applyDefaults(r, "form", formFields_, *form_) && r.done() &&
               (formId_ = id, true);
      }
      std::string kind;
      if (!r.next(kind, "menu kind")) return false;
      if (!kMenuKinds.count(kind)) return r.fail("'" + kind + "' is no menu kind (softkeys, bar, popup, fullscreen, strip)");
      menu_ = std::make_unique<Menu>();
      menu_->line = line;
      menu_->kind = kind;
      menuId_ = id;
      // Soft-key menus have their own set of fields; the other kinds share the list fields, but
      // each takes its defaults under its own kind, such as popup.font.
      const Fields<Menu>& fields = kind == "softkeys" ? softKeyFields_ : listFields_;
      return applyDefaults(r, kind, fields, *menu_) && r.done();
    }
    if (form_) return formStatement(r, head);
    if (menu_) return menuStatement(r, head);
    return r.fail("'" + head + "' outside a form or menu (begin with form <id> or menu <id> <kind>)");
  }

  bool formStatement(Reader& r, const std::string& head) {
    if (const auto it = formFields_.find(head); it != formFields_.end()) return it->second(r, *form_) && r.done();
    const auto kind = kinds().find(head);
    if (kind == kinds().end()) {
      return r.fail("'" + head + "' is no form field or gadget kind (button, slider, label, checkbox, textentry, "
                    "keyboard, graphic, link, list, timer, scrolltext, table, spinner)");
    }
    Gadget g;
    i64 id = 0;
    // The limit of 0xFFFE keeps 0xFFFF free, the value that stands for none in links and in the
    // first gadget.
    if (!r.number(0, 0xFFFE, id, "gadget id")) return false;
    for (const auto& other : form_->desc.gadgets) {
      if (other.id == id) return r.fail("gadget " + std::to_string(id) + " is in this form already");
    }
    if (!name(r, index_.gadgets, id)) return false;
    g.desc.id = static_cast<u16>(id);
    g.desc.type = kind->second.type;
    // The values are laid down in three layers, each over the last: the kind's built-in defaults
    // here, then the defines and the statement's fields in readFields(). A slider's step is thus
    // kSliderDefaultStep, unless slider.step or the statement gives another. The body must exist
    // before the field parsers run.
    g.body.emplace(kind->second.list, QX_GADGET_RECORD_HEADER_SIZE);
    for (const auto& [field, value] : kind->second.defaults) g.body->set(field, value);
    if (!readFields(r, head, kind->second.fields, g, kind->second.repeatable)) return false;
    // The item count and the items are final only after readFields().
    g.desc.body = GadgetBody(kind->second, g);
    form_->desc.gadgets.push_back(g.desc);
    form_->gadgetLines.push_back(r.line());
    form_->namedGadgets.push_back(g.namedGadgets);
    return true;
  }

  bool menuStatement(Reader& r, const std::string& head) {
    const bool soft = menu_->kind == "softkeys";
    // Items need no done(), as menuItem() reads flags up to the end of the line and refuses an
    // unknown one.
    if (!soft && head == "item") return menuItem(r, *menu_);
    const Fields<Menu>& fields = soft ? softKeyFields_ : listFields_;
    const auto it = fields.find(head);
    if (it == fields.end()) return r.fail("'" + head + "' is no field of a " + menu_->kind + " menu");
    return it->second(r, *menu_) && r.done();
  }

  // Checks and stores the open form or menu, and does nothing when there is none, so it can be
  // called at each head and each file end.
  bool finish() {
    if (form_) {
      // Moving the pointer out leaves form_ empty whatever the outcome, so the same form is not
      // stored twice.
      std::unique_ptr<Form> form = std::move(form_);
      if (!form->sized) return AssetgenFail(error_, form->line, "the form has no size");
      std::set<u16> ids;
      for (const auto& g : form->desc.gadgets) ids.insert(g.id);
      for (size_t i = 0; i < form->gadgetLines.size(); ++i) {
        // Anchors and links are checked here, with all ids known, so a gadget may name one that
        // follows it. The error gives the line of the gadget that did the naming.
        for (u16 named : form->namedGadgets[i]) {
          if (!ids.count(named)) return AssetgenFail(error_, form->gadgetLines[i], "gadget " + std::to_string(named) + " is not in this form");
        }
      }
      if (form->desc.focusGadget != QX_NONE && !ids.count(form->desc.focusGadget)) {
        return AssetgenFail(error_, form->line, "the first gadget " + std::to_string(form->desc.focusGadget) + " is not in this form");
      }
      if (!db_.add(QXFourCC("qFRM"), formId_, WriteFormResource(form->desc))) {
        return AssetgenFail(error_, form->line, "form " + std::to_string(formId_) + " is described twice");
      }
      auto& gadgets = index_.formGadgets[formId_];
      // Entered only after the resource was accepted; the index records the type of each gadget by
      // its id.
      for (const auto& g : form->desc.gadgets) gadgets[g.id] = g.type;
    }
    if (menu_) {
      std::unique_ptr<Menu> m = std::move(menu_);
      // at() finds the kind, because statement() opened the menu only after looking it up in this
      // same table.
      const u8 kind = kMenuKinds.at(m->kind);
      std::vector<u8> bytes;
      if (kind == 0) {
        bytes = WriteSoftKeyMenu(m->placement, m->font, m->keys[0], m->keys[1]);
      } else {
        m->list.kind = kind;
        m->list.placement = m->placement;
        bytes = WriteMenuResource(m->list);
      }
      if (!db_.add(QXFourCC("qMNU"), menuId_, std::move(bytes))) {
        return AssetgenFail(error_, m->line, "menu " + std::to_string(menuId_) + " is described twice");
      }
      index_.menuKinds[menuId_] = kind;
    }
    return true;
  }

  const std::set<u16>& strings_;
  AssetgenLayout& layout_;
  QXResDatabaseBuilder& db_;
  AssetgenScreenIndex& index_;
  std::string& error_;
  // defines_ holds the text as written and expanded_ the resolved form. Readers refer to
  // expanded_, so it must be complete before the first of them is made.
  std::map<std::string, Define> defines_, expanded_;
  // The field tables are built once for the run and used for both the defaults and the statements.
  const Fields<Form> formFields_ = formFields();
  const Fields<Menu> softKeyFields_ = softKeyFields();
  const Fields<Menu> listFields_ = listFields();
  std::unique_ptr<Form> form_;
  std::unique_ptr<Menu> menu_;
  u16 formId_ = 0, menuId_ = 0;
  std::set<u16> commandIds_;
};

}  // namespace

bool AssetgenAddScreens(const std::filesystem::path& screenDir, const std::set<u16>& strings,
                        AssetgenLayout& layout, QXResDatabaseBuilder& db, AssetgenScreenIndex& index,
                        std::string& error) {
  return ScreenReader(strings, layout, db, index, error).run(screenDir);
}
