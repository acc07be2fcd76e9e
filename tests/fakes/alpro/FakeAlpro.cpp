// FakeAlpro: stands in for the milking parlour's command-line program in tests.
//
//   FakeAlpro -f <request file> -o <answer file> -l <log file>
//
// What it does, steered by the environment:
//   FAKE_ALPRO_ANFRAGEN  a folder: each request is copied there as anfrage-1.ads, anfrage-2.ads,
//                        ... (the first free number), so a test sees what was sent.
//   FAKE_ALPRO_ANTWORT   a file: copied to the answer file for a request that asks for data
//                        (holds an "RN" line); any other request, or none set, gets an empty
//                        answer.
//   FAKE_ALPRO_SCHLAFEN  seconds to sleep before answering (a hung program).
//   FAKE_ALPRO_ABSTURZ   set: ends by a signal after writing the log (a crash).
//   FAKE_ALPRO_EXIT      the exit code (default 0).
// It always writes one log line, "FakeAlpro: <n> Zeilen erhalten", into the log file.
// Without -f, -o and -l it writes a usage line to standard error and exits with 2.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char *umgebung(const char *name)
{
    const char *wert = std::getenv(name);
    return wert && *wert ? wert : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    std::string anfrage;
    std::string antwort;
    std::string log;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "-f")
            anfrage = argv[i + 1];
        else if (option == "-o")
            antwort = argv[i + 1];
        else if (option == "-l")
            log = argv[i + 1];
    }
    if (anfrage.empty() || antwort.empty() || log.empty()) {
        std::cerr << "usage: FakeAlpro -f <request> -o <answer> -l <log>\n";
        return 2;
    }

    if (const char *s = umgebung("FAKE_ALPRO_SCHLAFEN"))
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(s)));

    std::ifstream ein(anfrage, std::ios::binary);
    int zeilen = 0;
    bool fragt = false;
    for (std::string zeile; std::getline(ein, zeile);) {
        ++zeilen;
        fragt = fragt || zeile.rfind("RN", 0) == 0;
    }

    if (const char *ordner = umgebung("FAKE_ALPRO_ANFRAGEN")) {
        fs::create_directories(ordner);
        for (int n = 1;; ++n) {
            const fs::path ziel = fs::path(ordner) / ("anfrage-" + std::to_string(n) + ".ads");
            if (!fs::exists(ziel)) {
                fs::copy_file(anfrage, ziel);
                break;
            }
        }
    }

    const char *kanon = umgebung("FAKE_ALPRO_ANTWORT");
    if (fragt && kanon)
        fs::copy_file(kanon, antwort, fs::copy_options::overwrite_existing);
    else
        std::ofstream(antwort, std::ios::binary | std::ios::trunc);

    std::ofstream(log, std::ios::binary | std::ios::trunc)
        << "FakeAlpro: " << zeilen << " Zeilen erhalten\r\n";

    if (umgebung("FAKE_ALPRO_ABSTURZ"))
        std::raise(SIGTERM);
    const char *code = umgebung("FAKE_ALPRO_EXIT");
    return code ? std::atoi(code) : 0;
}
