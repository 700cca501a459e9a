// Ids written in other ways: in hex, with a digit separator, over two lines, as a sound, a layout
// entry, or a constant that does not say it holds a blob.
constexpr u16 kClock = 2250;
constexpr u16 kEggHeight = 47;
void CPlanted::spell() {
  tellPlayer(0xAA7);
  m_hint = 2'727;
  showMessage(
      2730, 0);
  AppPlaySound(app, 4015, 8);
  m_y = AppLayoutValue(47);
  m_h = AppLayoutValue(kEggHeight);
  graphics->drawBlob(kClock, x, y, 0, 255);
  m_x = AppLayoutValue(LAYOUT_EGG_TEXT_HEIGHT + 1) + 0x2F + 1'000 + 4015;
  m_c = '7' + u8'7' + sizeof(kEggHeight);
}
