// A native module that has its first entry and nothing else.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t lime_init(void) { return 0; }
extern "C" __attribute__((visibility("default"))) void lime_quit(void) {}
