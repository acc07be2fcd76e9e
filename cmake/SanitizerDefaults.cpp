// Compiled into every program of a sanitizer build (BOVARO_SANITIZE), nowhere else.

// Allocations the Firebird client library makes for itself and keeps for the life of the
// process, which it never frees: its character-set converters (iconv) and the big-number
// library of its authentication (libtommath). Nothing of ours is hidden by these.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:iconv_open\n"
           "leak:__gconv_lookup_cache\n"
           "leak:libtommath.so\n";
}

// UBSan stops at the first finding with its stack, so a test run cannot pass over one.
// The leak check at exit reads each thread's dynamic TLS as libasan recorded it; with the
// engine's libraries loaded by dlopen, GCC 12's libasan records a bogus block for the main
// thread of a short run, and the check itself crashes ("Tracer caught signal 11"). Static TLS
// and every heap block are still checked.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
