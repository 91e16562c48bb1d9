// Owner of the precompiled header that the test programs share; it runs
// nothing.
int main() { return 0; }
