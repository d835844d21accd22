// Linked into the sanitizer build of programs that start GStreamer (see
// vantorel_whole_leak_stacks): the sanitizer's defaults, which ASAN_OPTIONS
// adds to. Eight frames reach the GLib functions the suppressions name, and
// unwinding no deeper keeps the programs fast enough for the service's
// request deadlines.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=8"; }
