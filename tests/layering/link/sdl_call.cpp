// Planted fault: a program above the host that calls SDL, which only the host's desktop backend links.
extern "C" unsigned SDL_GetTicks(void);

int main() { return static_cast<int>(SDL_GetTicks() & 1); }
