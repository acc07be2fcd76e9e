// In sanitizer builds (BOVARO_SANITIZE) LeakSanitizer reads the suppressions of lsan.supp:
// only leaks that Firebird's client library keeps for the life of the process.
#ifdef BOVARO_LSAN_SUPPRESSIONS
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" BOVARO_LSAN_SUPPRESSIONS;
}
#endif
