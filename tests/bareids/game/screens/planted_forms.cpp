// Forms, gadgets and sprite sets by their numbers, and the same numbers where they count or add.
constexpr u16 kAdventureButton = 1001;
constexpr u16 kHeadingGadget = 20;
constexpr u16 kLastGadget = APP_GADGET_ADVENTURE + 20;
constexpr u16 kBonusBlobSet = 84;
i32 CPlanted::onCommand(const ControlEvent& event) {
  if (forms->pushForm(1000, new CPlantedForm(), 0) != 0) return 1000;
  if (event.gadgetId == kAdventureButton || event.gadgetId == 20) setGadgetText(20, text);
  graphics->loadBlobSet(84);
  removeGadget(static_cast<u16>(APP_GADGET_ADVENTURE + 20));
  m_timer = 1000 + 84 + 20;
  return m_count > 20 ? 1 : 0;
}
