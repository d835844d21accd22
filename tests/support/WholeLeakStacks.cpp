// Linked into the sanitizer build of programs that start GStreamer (see
// vantorel_whole_leak_stacks): the sanitizer's defaults, which ASAN_OPTIONS
// adds to.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
