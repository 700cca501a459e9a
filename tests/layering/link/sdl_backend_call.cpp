// Planted fault: a layer that calls the SDL backend's own function past the backend's table.
void SdlPresent();

int main() {
  SdlPresent();
  return 0;
}
