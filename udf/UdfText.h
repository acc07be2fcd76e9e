#pragma once

#include <string>
#include <string_view>

// Helpers every export uses: reading arguments and writing results safely.
namespace udf {

// A text argument; a NULL argument (null pointer) reads as empty.
inline std::string_view text(const char *argument)
{
    return argument ? std::string_view(argument) : std::string_view();
}
inline int zahl(const int *argument)
{
    return argument ? *argument : 0;
}

// Writes at most groesse characters and the terminating zero; returns out.
char *schreibe(char *out, std::string_view text, int groesse) noexcept;

// Runs f (returning the result text) and writes its result; when anything throws, writes
// fehler instead. The out buffer is always written, so no earlier row's value can come back.
template <int groesse, class F>
char *textErgebnis(char *out, F &&f, std::string_view fehler = {}) noexcept
{
    static_assert(groesse > 0);
    try {
        return schreibe(out, f(), groesse);
    } catch (...) {
        return schreibe(out, fehler, groesse);
    }
}

// As textErgebnis, for a result that carries a number: a text that does not fit is not cut
// (the cut number would read as another one) but shows a fill of '#', as a spreadsheet does.
template <int groesse, class F>
char *zahlErgebnis(char *out, F &&f, std::string_view fehler = {}) noexcept
{
    return textErgebnis<groesse>(
        out,
        [&] {
            std::string text = f();
            if (text.size() > static_cast<size_t>(groesse))
                text.assign(static_cast<size_t>(groesse), '#');
            return text;
        },
        fehler);
}

} // namespace udf
