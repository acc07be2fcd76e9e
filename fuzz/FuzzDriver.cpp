// Runs a fuzz target (LLVMFuzzerTestOneInput) without libFuzzer: the seed inputs given on the
// command line, then random mutations of them for a bounded time. Built with every compiler, so
// the parsers are fuzzed in every test run; a crash or a sanitizer report fails the test.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Eingabe = std::vector<uint8_t>;

Eingabe lies(const char *pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return Eingabe(std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>());
}

// Byte flips, inserted and removed runs, splices of two seeds and the interesting bytes of
// line-based formats (line ends, separators, digits, signs, high bytes).
Eingabe mutiere(const std::vector<Eingabe> &saat, std::mt19937_64 &zufall)
{
    static const uint8_t besondere[] = {'\r', '\n', '\\', '/', '|', ';', ',', '.', ' ', '-', '+',
        '0', '9', 'E', 0x00, 0x7f, 0x80, 0xc3, 0xe4, 0xff};
    Eingabe e = saat[zufall() % saat.size()];
    const int schritte = 1 + static_cast<int>(zufall() % 8);
    for (int i = 0; i < schritte; ++i) {
        const size_t pos = e.empty() ? 0 : zufall() % (e.size() + 1);
        switch (zufall() % 6) {
        case 0:
            if (pos < e.size())
                e[pos] ^= static_cast<uint8_t>(1u << (zufall() % 8));
            break;
        case 1:
            e.insert(e.begin() + static_cast<std::ptrdiff_t>(pos),
                besondere[zufall() % sizeof besondere]);
            break;
        case 2:
            if (pos < e.size())
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(pos),
                    e.begin()
                        + static_cast<std::ptrdiff_t>(std::min(e.size(), pos + 1 + zufall() % 16)));
            break;
        case 3:
            if (pos < e.size())
                e[pos] = besondere[zufall() % sizeof besondere];
            break;
        case 4: {
            const Eingabe &andere = saat[zufall() % saat.size()];
            if (!andere.empty()) {
                const size_t von = zufall() % andere.size();
                const size_t bis = std::min(andere.size(), von + 1 + zufall() % 64);
                e.insert(e.begin() + static_cast<std::ptrdiff_t>(pos),
                    andere.begin() + static_cast<std::ptrdiff_t>(von),
                    andere.begin() + static_cast<std::ptrdiff_t>(bis));
            }
            break;
        }
        default:
            e.resize(pos);
            break;
        }
    }
    return e;
}

} // namespace

// fuzz_X [-seconds=N] [-seed=N] seed-file...
int main(int argc, char **argv)
{
    double sekunden = 10;
    uint64_t startwert = 1;
    std::vector<Eingabe> saat;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-seconds=", 0) == 0)
            sekunden = std::atof(arg.c_str() + 9);
        else if (arg.rfind("-seed=", 0) == 0)
            startwert = std::strtoull(arg.c_str() + 6, nullptr, 10);
        else
            saat.push_back(lies(argv[i]));
    }
    if (saat.empty())
        saat.emplace_back();
    for (const Eingabe &e : saat)
        LLVMFuzzerTestOneInput(e.data(), e.size());

    std::mt19937_64 zufall(startwert);
    const auto ende = std::chrono::steady_clock::now()
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(sekunden));
    long laeufe = 0;
    while (std::chrono::steady_clock::now() < ende) {
        for (int i = 0; i < 256; ++i, ++laeufe) {
            const Eingabe e = mutiere(saat, zufall);
            LLVMFuzzerTestOneInput(e.data(), e.size());
        }
    }
    std::printf("%ld Eingaben ohne Fehler\n", laeufe);
    return 0;
}
