// Sanitizer settings built into every program of a GLINT_SANITIZE build, so the tests, the test
// discovery and a hand-started game all run the same way. ASAN_OPTIONS and the like still win.

#define GLINT_SANITIZER_HOOK \
    extern "C" __attribute__((visibility("default"), used, no_sanitize("address", "undefined")))

GLINT_SANITIZER_HOOK const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1";
}

// Undefined behaviour already stops the program (-fno-sanitize-recover); the stack says where.
GLINT_SANITIZER_HOOK const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

GLINT_SANITIZER_HOOK const char* __lsan_default_options() {
    return "suppressions=\"" GLINT_LSAN_SUPPRESSIONS "\":print_suppressions=0";
}

// Libraries stay loaded to the end: a leak report names the library a block came from (the
// GL driver Mesa unloads at exit, say) instead of "<unknown module>", which no suppression
// can match. Only sanitized builds define this; it replaces the C library's dlclose.
extern "C" int dlclose(void*) {
    return 0;
}
