// Built-in sanitizer options of every program of the sanitizer build. A
// program that another starts with a cleaned environment (the install
// service starts its programs so) sees no ASAN_OPTIONS or UBSAN_OPTIONS and
// runs with these; options of the environment still come after them and win,
// as in the tests. Linked into each executable of that build only.
#ifdef CUSTRA_SANITIZE_BUILD

extern "C" {

// Heap damage stops the program with a report and its summary line.
__attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "abort_on_error=0:print_summary=1";
}

// Undefined behaviour stops the program too, with the stack that led there.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks that LeakSanitizer reports at the end of every program that set up
// its fonts: fontconfig's own bookkeeping of the configuration's
// application fonts, kept until the process ends. Our own code stays
// checked.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

} // extern "C"

#endif
