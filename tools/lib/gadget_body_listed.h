// Writing a record body from a description by naming, in list order, the member that holds each field
// of the kind's list: a member of a composite type (a colour, a scroll bar, a colour set, the items)
// stands for the fields it fills.
#pragma once

#include <type_traits>
#include <vector>

#include "tools/lib/form_list_bodies.h"
#include "tools/lib/gadget_record_writer.h"

namespace gadget_body {

template <typename T>
constexpr size_t kFieldsOf = 1;
template <>
inline constexpr size_t kFieldsOf<FormScrollDesc> = 3;  // arrows, track, thumb
template <>
inline constexpr size_t kFieldsOf<u8[3][3]> = 3;  // three colours without alpha

inline u32 ColourValue(const FormColourDesc& c) { return GadgetColourValue(c.alpha, c.rgb); }

struct Body {
  GadgetBodyWriter fields;
  std::vector<u8> items;
  u8 next = 0;

  template <typename T>
    requires std::is_integral_v<T>
  void put(T value) {
    fields.set(next++, static_cast<u32>(value));
  }
  void put(const CapSkinDesc& skin) { fields.caps(next++, skin); }
  void put(const FormColourDesc& colour) { fields.set(next++, ColourValue(colour)); }
  void put(const FormScrollDesc& scroll) {
    fields.arrows(next++, scroll.arrows, scroll.arrowAlpha);
    put(scroll.track);
    put(scroll.thumb);
  }
  void put(const u8 (&colours)[3][3]) {
    for (const auto& rgb : colours) fields.set(next++, static_cast<u32>(rgb[0]) << 16 | static_cast<u32>(rgb[1]) << 8 | rgb[2]);
  }
  template <typename Item>
  void put(const std::vector<Item>& list) {
    fields.set(next++, static_cast<u32>(list.size()));
    for (const Item& item : list) {
      const std::vector<u8> bytes = WriteItem(item);
      items.insert(items.end(), bytes.begin(), bytes.end());
    }
  }
  static std::vector<u8> WriteItem(const FormKeyDesc& key) { return WriteKeyItem(key); }
  static std::vector<u8> WriteItem(const FormColumnDesc& column) { return WriteColumnItem(column); }
};

}  // namespace gadget_body

// The body of `desc` laid out by `List`, its fields starting at `Start`.
template <const auto& List, u16 Start = QX_GADGET_RECORD_HEADER_SIZE, typename Desc, typename... M>
std::vector<u8> WriteListed(const Desc& desc, M Desc::*... members) {
  static_assert((gadget_body::kFieldsOf<M> + ...) == std::size(List), "one member for each field of the list");
  gadget_body::Body body{GadgetBodyWriter(List, Start), {}, 0};
  (body.put(desc.*members), ...);
  std::vector<u8> out = body.fields.bytes();
  out.insert(out.end(), body.items.begin(), body.items.end());
  return out;
}
