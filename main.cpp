// Process entry: hands over to the platform. Replaced by the platform's entry once it lands.
int main() { return 0; }
