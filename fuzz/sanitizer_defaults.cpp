// Defaults every fuzz target starts with; ASAN_OPTIONS given when a target runs still win.
//
// AddressSanitizer keeps every distinct allocation stack it has seen for the life of the process
// and walks stacks by frame pointers, which the system's Qt libraries do not keep: past the first
// Qt frame it reads whatever lies on the stack, so allocations made inside Qt keep recording
// stacks never seen before. With whole stacks that store grows by about a kilobyte an input until
// libFuzzer stops at its memory limit and reports out-of-memory; two frames keep it flat. A
// finding is run again with ASAN_OPTIONS=malloc_context_size=30 for whole allocation stacks (the
// stack of the fault itself is whole either way).
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}
