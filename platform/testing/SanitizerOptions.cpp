// Linked into every test program: points LeakSanitizer at the checked-in
// suppressions (system libraries only), so a test run straight from ctest or
// the shell reports the same leaks as scripts/test.sh.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" QV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
