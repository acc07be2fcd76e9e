#pragma once

#include <exchange/adis/AdisSchreiber.h>

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

// The data one exchange with the milking parlour carries between its phases. Amounts are held
// in hundredths (kg x 100, flow x 100) so that what the parlour sends reaches the NUMERIC(9,2)
// columns and the update files without a float on the way. Times of day are seconds since
// midnight; 0 means "not reported", as the parlour writes nothing for a missed milking.
struct TAlproCowInfo
{
    int DbID = -1; // T_STAMMDATEN.ID of the matching animal; -1 until matched
    std::uint32_t Knr = 0; // herd number shared by both systems
    int Ration = 0; // current concentrate ration, 1/100 kg
    int RationZiel = 0; // ration target, 1/100 kg
    int AbrufHeute = 0; // concentrate called today, 1/100 kg
    int AbrufGestern = 0;
    int TageBisZiel = 0;
    std::array<int, 4> MilchHeute{}; // 1/100 kg, milkings 1 to 4
    std::array<int, 4> MilchGestern{};
    std::array<int, 4> MelkplatzHeute{};
    std::array<int, 4> MelkplatzGestern{};
    std::array<int, 4> MilchflussHeute{}; // 1/100; the parlour reports no flow for yesterday
    std::array<int, 4> DauerHeute{}; // seconds
    std::array<int, 4> DauerGestern{};
    std::array<int, 4> StartHeute{}; // seconds since midnight
    std::array<int, 4> StartGestern{};
};

// What the phases of one run share: the parlour's cows (then the new cows of the herd), the
// parlour cows no active herd cow matched, and the active cows the parlour does not know.
struct TAlproBestand
{
    std::vector<TAlproCowInfo> cowInfo;
    QList<std::uint32_t> oldCows;
    QList<std::uint32_t> newCows;
};

enum class TLogType { ltLog, ltError };

// Ends a run silently after its error line was logged.
class EAlproAbbruch : public std::runtime_error
{
public:
    EAlproAbbruch()
        : std::runtime_error("Operation abgebrochen")
    {
    }
};

// What the phases of a run need of the run itself (implemented by the worker thread; tests
// pass a recording stand-in).
class IAlproLauf
{
public:
    virtual ~IAlproLauf() = default;
    virtual void Log(const QString &text) = 0;
    // Logs an error line; with abbrechen it then throws EAlproAbbruch.
    virtual void LogFehler(const QString &text, bool abbrechen) = 0;
    // Runs the parlour program on the request and archives the three files; returns the
    // archived answer. A program that fails logs its error line and throws EAlproAbbruch.
    virtual QString AlproAusfuehren(const adis::Zeilen &anfrage) = 0;
    // The delete question for a parlour cow (asked in the main thread).
    virtual bool KuhLoeschenFragen(std::uint32_t knr) = 0;
    // The program date of the run.
    [[nodiscard]] virtual QDate Heute() const = 0;
};
