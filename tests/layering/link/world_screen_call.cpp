// Planted fault: a world file that no test reaches, calling up to the screens.
class CQXFApplication;
CQXFApplication* AppCreateApplication();

void PlantedWorldFileOpensTheGame() { AppCreateApplication(); }
