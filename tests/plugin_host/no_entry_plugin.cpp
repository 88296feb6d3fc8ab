// A library that loads but exports no entry point.
extern "C" __attribute__((visibility("default"))) int not_the_entry_point() { return 1; }
