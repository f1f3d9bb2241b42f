// Compiles the GoogleTest headers once, with the options of the suites' own files, for every suite
// to reuse (trv_test): a suite's file then compiles without parsing them again.
int main() { return 0; }
