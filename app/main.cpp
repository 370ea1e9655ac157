// Entry point: reads the command line and the system, then hands over to the program.
int main() { return 0; }
