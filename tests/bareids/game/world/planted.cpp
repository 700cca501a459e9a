// A tank object that writes ids bare (2727 in a comment is no fault).
constexpr u16 kClockBlob = 2727;
constexpr i16 kThresholds[] = {2727, 750, 0};
constexpr u16 kGoldCoins = 2727;
constexpr u16 kGoldHint = 2727;
constexpr i32 kSwimAnimation = 25;
constexpr i32 kGuppies[2] = {1, 7};
void CPlanted::greet() {
  showMessage(2727, 0);
  showMessage(2727u, 0);
  tellPlayer(kGoldCoins);
  showMessage(2730, 0);
  chomp->setAnim(211, 10, x, y, 0);
  bubble->setAnim(99, 9, x, y, 0);
  m_anim = 99;
  if (swimAnimation == 25) setFade(189);
  animation = kGuppies[R(2)];
  m_timer = 211 + QXRandom(1000);
  m_anim = 0;
  for (u16 row = 0; row < 25; ++row) draw(row, 2730);
  log("2727");
}
