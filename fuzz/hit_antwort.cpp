// The reply lines of the animal-tracing service: any bytes, split into lines, go through the
// reader; escaping must read back what it wrote.
#include <exchange/HITProtokoll.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    hit::AntwortLeser leser(8);
    std::string_view rest = text;
    while (!rest.empty() && !leser.ende()) {
        const std::size_t p = rest.find_first_of("\r\n");
        leser.zeile(rest.substr(0, p));
        rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
    }
    for (const THITPAntwort &a : leser.antworten()) {
        if (a.TextListe.empty())
            std::abort(); // every line has at least one value
    }
    if (HITDekodieren(HITKodieren(text)) != text)
        std::abort();
    return 0;
}
