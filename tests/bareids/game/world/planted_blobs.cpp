// A blob drawn by its number, a constant copy of it, and the same number as a distance.
constexpr u16 kTimerBlob = 2250;
void CPlanted::draw() {
  graphics->drawBlob(2250, x, y, 0, 255);
  m_x += 2250;
}
