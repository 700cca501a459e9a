// A tank object that writes ids bare (2727 in a comment is no fault).
constexpr u16 kClockBlob = 2727;
constexpr i16 kThresholds[] = {2727, 750, 0};
void CPlanted::greet() {
  showMessage(2727, 0);
  chomp->setAnim(211, 10, x, y, 0);
  bubble->setAnim(99, 9, x, y, 0);
  m_timer = 211 + QXRandom(1000);
  log("2727");
}
