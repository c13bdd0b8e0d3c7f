// Mesa's drivers keep allocations for the life of the process (shader caches,
// the llvmpipe JIT); LeakSanitizer would report them at exit. Our own leaks
// are still reported: only frames inside these libraries are excused.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n";
}
