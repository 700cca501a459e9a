/*
 * Parses the music folder into a MusicSource: channels, instruments, drums and shared phrases from
 * instruments.txt, then one tune from each other .txt file. Reader::readFile splits a line into
 * words and passes them to instrumentLine or tuneLine; a channel's line in a tune goes through
 * expand, which yields atoms, and parseCell, which makes each atom a cell. instruments.txt has to
 * be read first, because tunes refer to its entries by name and store their indices. A fault sets
 * Reader's error and travels up as false, with readFile adding the file and line.
 */
#include "tools/assetgen/music_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "tools/lib/resbuild.h"

namespace {

// The text of one cell after expansion, with the sum of the semitone shifts of the phrase
// references around it. Only pitched notes use the shift; drums and the marks ".", "^" and "="
// ignore it.
struct Atom {
  std::string text;
  i32 transpose = 0;
};

using Phrases = std::map<std::string, std::string>;

// Parser state that lasts over all files of one reading. It writes straight into the caller's
// source, and global keeps the phrases of instruments.txt for every tune, while a tune's own
// phrases and the unfinished tune live in readFile.
struct Reader {
  MusicSource& source;
  Phrases global;
  std::string error;

  // Answers false so that a parser can set the message and leave in one statement.
  bool fail(const std::string& message) {
    error = message;
    return false;
  }

  // The index also selects the channel's entry in source.pans and in every pattern's channels, so
  // these lists must keep the same order.
  i32 findChannel(const std::string& name) const {
    const auto it = std::find(source.channels.begin(), source.channels.end(), name);
    return it == source.channels.end() ? -1 : static_cast<i32>(it - source.channels.begin());
  }
  i32 findInstrument(const std::string& name) const {
    for (size_t i = 0; i < source.instruments.size(); ++i) {
      if (source.instruments[i].name == name) return static_cast<i32>(i);
    }
    return -1;
  }

  // Expands groups, repeats and phrases of text into atoms, each with the transposition it carries.
  bool expand(const std::string& text, i32 transpose, const Phrases& local, i32 depth, std::vector<Atom>& out) {
    // Groups and phrase references both count as a level. The limit also ends a phrase that refers
    // to itself, which would otherwise recurse without end.
    if (depth > 8) return fail("phrases nest too deep");
    size_t i = 0;
    // Reads an optional *count at position i and moves i past it. The star must touch its item: in
    // "c4 *2" the blank ends the item, and the star then fails as unexpected.
    const auto repeatCount = [&](i32& count) {
      count = 1;
      if (i < text.size() && text[i] == '*') {
        size_t j = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        i64 n = 0;
        if (!QXResParseNumber(text.substr(j, i - j), 1, 256, n)) return fail("bad repeat in " + text);
        count = static_cast<i32>(n);
      }
      return true;
    };
    while (i < text.size()) {
      const char c = text[i];
      if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
        ++i;
        continue;
      }
      // Collects what one item expands to, so that a repeat copies the whole of it: (c4 e4)*2
      // gives c4 e4 c4 e4.
      std::vector<Atom> piece;
      if (c == '(') {
        // Counting levels finds the bracket that closes this group and not an inner one; the text
        // between is expanded by the recursive call.
        i32 level = 0;
        const size_t from = i;
        for (; i < text.size(); ++i) {
          if (text[i] == '(') ++level;
          if (text[i] == ')' && --level == 0) break;
        }
        if (i >= text.size()) return fail("unclosed ( in " + text);
        if (!expand(text.substr(from + 1, i - from - 1), transpose, local, depth + 1, piece)) return false;
        ++i;
      } else {
        const size_t from = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '*' &&
               text[i] != '(' && text[i] != ')' && text[i] != '|') {
          ++i;
        }
        const std::string word = text.substr(from, i - from);
        // Only a stray '*' or ')' leaves the word empty. Nothing would step over a ')', so going
        // on would loop forever.
        if (word.empty()) return fail("unexpected " + std::string(1, c) + " in " + text);
        if (word[0] == '@') {
          // The name ends at the first + or -, so a phrase with either sign in its name cannot be
          // referred to. @riff-12 means phrase riff, twelve semitones down.
          const size_t sign = word.find_first_of("+-");
          const std::string name = word.substr(1, sign == std::string::npos ? std::string::npos : sign - 1);
          i64 shift = 0;
          if (sign != std::string::npos) {
            const std::string amount = word.substr(sign + 1);
            if (!QXResParseNumber(amount, 0, 48, shift)) return fail("bad transposition in " + word);
            if (word[sign] == '-') shift = -shift;
          }
          // A tune's own phrase hides a global one of the same name.
          const Phrases* from = local.count(name) ? &local : global.count(name) ? &global : nullptr;
          if (!from) return fail("no phrase " + name);
          // Shifts add up through nested references: +12 inside a phrase called with +3 gives 15.
          // The tune's phrases are passed on, so even a global phrase can refer to them.
          if (!expand(from->at(name), transpose + static_cast<i32>(shift), local, depth + 1, piece)) return false;
        } else {
          piece.push_back(Atom{word, transpose});
        }
      }
      i32 count = 1;
      if (!repeatCount(count)) return false;
      for (i32 r = 0; r < count; ++r) out.insert(out.end(), piece.begin(), piece.end());
    }
    return true;
  }

  // Numbers a note as 12 times the octave plus the semitone above c: c5 is 60, a4 is 57, and bb3
  // is 11 - 1 + 36 = 46. The octave is a single digit and must end the text.
  bool parseNote(const std::string& text, i32 transpose, i16& note) {
    static const i32 kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a..g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') return fail("bad note " + text);
    i32 n = kSemitone[text[0] - 'a'];
    size_t i = 1;
    if (text[i] == '#') ++n, ++i;
    else if (text[i] == 'b' && i + 1 < text.size()) --n, ++i;
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return fail("bad note " + text);
    n += 12 * (text[i] - '0') + transpose;
    // Tested after the transposition, so cb0, which is -1, fails by itself but passes when shifted
    // up by one.
    if (n < 0 || n > 119) return fail("note out of range: " + text);
    note = static_cast<i16>(n);
    return true;
  }

  bool parseCell(const Atom& atom, bool drums, i32 instrument, MusicCell& cell) {
    std::string text = atom.text;
    const size_t colon = text.find(':');
    // The volume is cut off before the rest is looked at, so every kind of cell can carry one;
    // ".:32" sets a volume without a note.
    if (colon != std::string::npos) {
      i64 v = 0;
      if (!QXResParseNumber(text.substr(colon + 1), 0, 64, v)) return fail("bad volume in " + atom.text);
      cell.volume = static_cast<i16>(v);
      text.resize(colon);
    }
    if (text == ".") return true;
    // 255 and 254 lie above 119, the highest note parseNote gives, so they cannot be mistaken for
    // pitches.
    if (text == "^") return cell.note = 255, true;
    if (text == "=") return cell.note = 254, true;
    if (drums) {
      if (text.size() != 1 || !source.drums.count(text[0])) return fail("no drum " + text);
      // A drum is played at c5 whatever phrase it comes from; its letter selects the instrument
      // instead of a pitch.
      cell.note = 60;
      cell.instrument = source.drums.at(text[0]);
      return true;
    }
    cell.instrument = instrument;
    return parseNote(text, atom.transpose, cell.note);
  }

  // Replaces the instrument's envelope as a whole. A node is written tick/value but stored as
  // value first, tick second.
  bool readEnvelope(const std::vector<std::string>& words, MusicInstrument& ins) {
    ins.envelope.clear();
    ins.sustain = -1;
    for (size_t i = 1; i < words.size(); ++i) {
      if (words[i] == "sustain") {
        // Holds the index of the node that comes next, so the word stands before its node: "0/64
        // sustain 10/32" gives 1.
        ins.sustain = static_cast<i32>(ins.envelope.size());
        continue;
      }
      const size_t slash = words[i].find('/');
      i64 tick = 0, value = 0;
      if (slash == std::string::npos || !QXResParseNumber(words[i].substr(0, slash), 0, 9999, tick) ||
          !QXResParseNumber(words[i].substr(slash + 1), 0, 64, value)) {
        return fail("expected <tick>/<value>: " + words[i]);
      }
      if (!ins.envelope.empty() && tick <= ins.envelope.back().second) return fail("envelope ticks must rise");
      ins.envelope.emplace_back(static_cast<u8>(value), static_cast<u16>(tick));
    }
    if (ins.envelope.empty() || ins.envelope.size() > 25 || ins.envelope.front().second != 0) {
      return fail("an envelope has 1 to 25 nodes from tick 0");
    }
    // Catches a "sustain" at the end of the line, whose index equals the number of nodes.
    if (ins.sustain >= static_cast<i32>(ins.envelope.size())) return fail("sustain names no node");
    return true;
  }

  // Handles one line of instruments.txt. Lines for channels, instruments, drums and phrases stand
  // alone; the others change the instrument declared last, so they must follow its "instrument"
  // line.
  bool instrumentLine(const std::vector<std::string>& w) {
    if (w[0] == "channel") {
      i64 pan = 0;
      if (w.size() != 3 || !QXResParseNumber(w[2], 0, 64, pan)) return fail("expected: channel <name> <pan>");
      if (findChannel(w[1]) >= 0) return fail("channel given twice: " + w[1]);
      source.channels.push_back(w[1]);
      source.pans.push_back(static_cast<u8>(pan));
      return true;
    }
    if (w[0] == "instrument") {
      if (w.size() != 2 || findInstrument(w[1]) >= 0) return fail("expected: instrument <new name>");
      MusicInstrument ins;
      ins.name = w[1];
      // One node at full value is the default; MusicBuildModule writes no envelope for a single
      // node without a sustain.
      ins.envelope = {{64, 0}};
      source.instruments.push_back(ins);
      return true;
    }
    if (w[0] == "drum") {
      // A wrong word count gives -1 as well, so both faults share one message. The instrument must
      // be declared above; a letter given again takes the later instrument.
      const i32 ins = w.size() == 3 ? findInstrument(w[2]) : -1;
      if (ins < 0 || w[1].size() != 1) return fail("expected: drum <letter> <instrument>");
      source.drums[w[1][0]] = ins;
      return true;
    }
    if (w[0] == "phrase") return phraseLine(w, global);
    if (source.instruments.empty()) return fail("unknown line: " + w[0]);
    MusicInstrument& ins = source.instruments.back();
    // "cycles=" is accepted only for a loop and "pitch=" only for a one-shot.
    if (w[0] == "loop" || w[0] == "once") {
      ins.loop = w[0] == "loop";
      for (size_t i = 1; i < w.size(); ++i) {
        i64 n = 0;
        if (ins.loop && w[i].rfind("cycles=", 0) == 0 && QXResParseNumber(w[i].substr(7), 1, 16, n)) {
          ins.cycles = static_cast<i32>(n);
        } else if (!ins.loop && w[i].rfind("pitch=", 0) == 0) {
          try {
            ins.pitch = std::stod(w[i].substr(6));
          } catch (...) {
            return fail("bad " + w[i]);
          }
        } else {
          return fail("bad " + w[i]);
        }
      }
      return true;
    }
    if (w[0] == "voice") {
      SoundVoice v;
      // A loop's voices last one period; its length is set when it is rendered.
      std::vector<std::string> words(w.begin() + 1, w.end());
      // The flag is looked at when the voice is read, so a "loop" line has to come before the
      // voices of its instrument.
      if (ins.loop) words.push_back("length=1");
      if (!SoundParseVoice(words, v, error)) return false;
      ins.voices.push_back(v);
      return true;
    }
    if (w[0] == "envelope") return readEnvelope(w, ins);
    if (w[0] == "level") {
      try {
        // The "x" makes std::stod throw when the word count is wrong, which leads to the same
        // message as a bad number.
        ins.level = std::stod(w.size() == 2 ? w[1] : "x");
      } catch (...) {
        return fail("expected: level <0..1>");
      }
      if (ins.level <= 0 || ins.level > 1) return fail("expected: level <0..1>");
      return true;
    }
    return fail("unknown line: " + w[0]);
  }

  // The body is kept as text and expanded at each use, so it may name phrases defined further
  // down, and a mistake in it shows only at a line that uses it. A later phrase of the same name
  // replaces the earlier one.
  bool phraseLine(const std::vector<std::string>& w, Phrases& phrases) {
    if (w.size() < 3) return fail("expected: phrase <name> <cells>");
    std::string body;
    for (size_t i = 2; i < w.size(); ++i) body += w[i] + " ";
    phrases[w[1]] = body;
    return true;
  }

  // Handles one line of a tune file. The keywords are tried before the channel names, so a channel
  // named like a keyword could not be written to.
  bool tuneLine(const std::vector<std::string>& w, MusicTune& tune, Phrases& local) {
    i64 n = 0;
    if (w[0] == "tune") {
      if (w.size() != 3 || !QXResParseNumber(w[1], 0, 255, n)) return fail("expected: tune <start order> <name>");
      tune.start = static_cast<i32>(n);
      tune.name = w[2];
      return true;
    }
    if (w[0] == "tempo" || w[0] == "speed") {
      if (w.size() != 2 || !QXResParseNumber(w[1], w[0] == "tempo" ? 32 : 1, 255, n)) return fail("bad " + w[0]);
      (w[0] == "tempo" ? tune.tempo : tune.speed) = static_cast<i32>(n);
      return true;
    }
    if (w[0] == "volume") {
      if (w.size() != 2 || !QXResParseNumber(w[1], 0, 64, n)) return fail("expected: volume <0..64>");
      tune.volume = static_cast<i32>(n);
      return true;
    }
    if (w[0] == "phrase") return phraseLine(w, local);
    if (w[0] == "pattern") {
      if (w.size() != 3 || !QXResParseNumber(w[2], 1, 200, n)) return fail("expected: pattern <name> <rows>");
      MusicPattern p;
      p.name = w[1];
      p.rows = static_cast<i32>(n);
      // Every channel starts empty, and those the pattern never mentions stay so.
      p.channels.resize(source.channels.size());
      tune.patterns.push_back(p);
      return true;
    }
    if (w[0] == "play") {
      for (size_t i = 1; i < w.size(); ++i) {
        i32 found = -1;
        for (size_t p = 0; p < tune.patterns.size(); ++p) {
          // Patterns must be defined above the play line. The search runs on to the end, so of two
          // patterns with one name the later is played.
          if (tune.patterns[p].name == w[i]) found = static_cast<i32>(p);
        }
        if (found < 0) return fail("no pattern " + w[i]);
        tune.play.push_back(found);
      }
      return true;
    }
    const i32 channel = findChannel(w[0]);
    if (channel < 0) return fail("unknown line: " + w[0]);
    if (tune.patterns.empty() || w.size() < 3) return fail("expected a pattern, then: <channel> <instrument> <cells>");
    // "drums" stands in place of an instrument name, and each cell then brings its own instrument
    // from the drum table.
    const bool drums = w[1] == "drums";
    const i32 instrument = drums ? -1 : findInstrument(w[1]);
    if (!drums && instrument < 0) return fail("no instrument " + w[1]);
    std::string text;
    for (size_t i = 2; i < w.size(); ++i) text += w[i] + " ";
    std::vector<Atom> atoms;
    if (!expand(text, 0, local, 0, atoms)) return false;
    // Cells go to the pattern opened last and are appended, so a channel's rows may be spread over
    // several lines.
    MusicPattern& p = tune.patterns.back();
    for (const Atom& a : atoms) {
      MusicCell cell;
      if (!parseCell(a, drums, instrument, cell)) return false;
      p.channels[channel].push_back(cell);
    }
    // Too many rows are reported at the line that adds them; too few can only be known at the end
    // of the file, in readFile.
    if (static_cast<i32>(p.channels[channel].size()) > p.rows) return fail(w[0] + " runs past the pattern's rows");
    return true;
  }

  bool readFile(const std::filesystem::path& file, bool instruments) {
    std::ifstream in(file);
    if (!in) return fail("cannot read " + file.string());
    MusicTune tune;
    Phrases local;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::vector<std::string> w = SoundSplitWords(line);
      if (w.empty()) continue;
      if (!(instruments ? instrumentLine(w) : tuneLine(w, tune, local))) {
        // The parsers' messages carry no position; it is put in front here.
        error = file.filename().string() + " line " + std::to_string(number) + ": " + error;
        return false;
      }
    }
    if (instruments) return true;
    const std::string where = file.filename().string() + ": ";
    if (tune.name.empty() || tune.play.empty()) return fail(where + "a tune needs a tune and a play line");
    for (const MusicPattern& p : tune.patterns) {
      for (size_t c = 0; c < p.channels.size(); ++c) {
        // An empty channel is allowed and adds no cells, but one that was begun must fill every
        // row.
        if (!p.channels[c].empty() && static_cast<i32>(p.channels[c].size()) != p.rows) {
          return fail(where + "pattern " + p.name + " channel " + source.channels[c] + " has " +
                      std::to_string(p.channels[c].size()) + " of " + std::to_string(p.rows) + " rows");
        }
      }
    }
    source.tunes.push_back(tune);
    return true;
  }
};

}  // namespace

bool MusicReadSource(const std::filesystem::path& musicDir, MusicSource& source, std::string& error) {
  source = MusicSource();
  Reader reader{source, {}, {}};
  std::vector<std::filesystem::path> tunes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(musicDir, ec)) {
    if (entry.path().extension() == ".txt" && entry.path().filename() != "instruments.txt") tunes.push_back(entry.path());
  }
  // A failed listing leaves the loop above without entries, so it has to be told apart from a
  // folder without tunes.
  if (ec) return (error = "cannot list " + musicDir.string(), false);
  // Makes the order of reading, and so which fault is reported first, independent of the file
  // system.
  std::sort(tunes.begin(), tunes.end());
  bool ok = reader.readFile(musicDir / "instruments.txt", true);
  for (size_t i = 0; ok && i < tunes.size(); ++i) ok = reader.readFile(tunes[i], false);
  if (!ok) return (error = reader.error, false);
  // MusicBuildModule puts its speed, tempo and jump commands on channels 0, 1 and 2.
  if (source.channels.size() < 3) return (error = "instruments.txt: at least 3 channels", false);
  // MusicBuildModule takes the module's initial speed and tempo from the first tune, which after
  // this is the one with the lowest start order.
  std::sort(source.tunes.begin(), source.tunes.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return true;
}
