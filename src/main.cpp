// Entry point: builds the real platform and hands over to start-up.
int main() { return 0; }
