// The ADIS/ADED reader and the fixed-column record reader on arbitrary bytes: reading, then
// taking every value of every row through the formatting of each item type.
#include "exchange/adis/AdisAded.h"
#include "exchange/adis/Rdv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    adis::ElementTypen typen;
    // Items 100000..100008 and the ones the seeds use get every type in turn.
    for (std::uint32_t i = 0; i < 9; ++i)
        typen[100000 + i] = static_cast<adis::ElementTyp>(i);
    const std::uint32_t bekannte[] = {900080, 900032, 800044, 900077, 900026, 900004, 800117};
    for (std::size_t i = 0; i < sizeof bekannte / sizeof bekannte[0]; ++i)
        typen[bekannte[i]] = static_cast<adis::ElementTyp>(i % 9);
    adis::Leser leser(typen);
    leser.setOhrmarkenNormalisieren(size % 2 == 0);
    adis::Datei daten;
    leser.lesenText(text, daten);
    leser.lesenText(text.substr(size / 2), daten, true, 1);
    std::string wert;
    for (int a = 0; a < static_cast<int>(daten.abschnitte.size()); ++a) {
        const auto &abschnitt = daten.abschnitte[static_cast<std::size_t>(a)];
        for (int z = 0; z < static_cast<int>(abschnitt.zeilen()); ++z)
            for (const auto &def : abschnitt.definition)
                leser.wert(daten, a, z, def.ddnr, wert);
    }
    // The rows cut on access are exactly the rows counted while reading.
    if (daten.sortierung().size() != daten.zeilenGesamt())
        std::abort();
    for (const auto &h : daten.hinweise)
        (void)h.text();

    rdv::Datei records;
    rdv::lesen(text, records);
    for (const auto &r : records)
        for (int feld = 0; feld < 50; ++feld)
            rdv::feld(r.werte, feld, wert);
    return 0;
}
