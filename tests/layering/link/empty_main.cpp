// A program that calls nothing: what it links, it links whole.
int main() { return 0; }
