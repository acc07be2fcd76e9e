#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

// The herd classes of one day, in this order (the order indexes every day record).
enum TAlterBereich : int {
    abM03, // male, 0-90 days
    abM36, // male, 91-181 days
    abM61, // male, 182-364 days
    abM12, // male, 365-729 days
    abMu2, // male, 730 days and more
    abW03, // female not yet calved, 0-90 days
    abW36, // female not yet calved, 91-181 days
    abW61, // own female not yet calved, 182-364 days
    abW12, // own female not yet calved, 365-729 days
    abWu2, // own female not yet calved, 730 days and more
    abP61, // boarded female not yet calved, 182-364 days
    abP12, // boarded female not yet calved, 365-729 days
    abPu2, // boarded female not yet calved, 730 days and more
    abBovaro, // dairy cow (calved at least once)
    abMutterkuh, // suckler cow
    abLak7, // cow in her 7th or a later lactation
    abLak6,
    abLak5,
    abLak4,
    abLak3,
    abLak2,
    abLak1,
    abLaktierend, // cow in milk that day (also counted in abBovaro or abLak*)
};
inline constexpr int kAnzahlAlterBereiche = abLaktierend + 1;
// Classes 0..14 partition the animals of a day and carry livestock-unit factors.
inline constexpr int kAnzahlGVBereiche = abMutterkuh + 1;

using TTierbestandTag = std::array<qint32, kAnzahlAlterBereiche>;
using TGVFaktoren = std::array<double, kAnzahlGVBereiche>;

// What the forecast needs of one animal. Days are whole day numbers (QDate::toJulianDay);
// 0 stands for an empty date.
struct TPrognoseTier
{
    struct Zeitraum
    {
        int von = 0;
        int bis = 0; // 0: still there
    };
    struct Kalbung
    {
        int nr = 0;
        int datum = 0;
        int trocken = 0; // the day she was dried off before this calving
    };

    int id = 0;
    int gebDat = 0;
    QString geschlecht; // "M" or "W"
    QString status; // STATUS letter
    QString statusExt; // "N", "P" (boarded) or "M" (suckler cow)
    int ersteKalbung = 0;
    int letzteKalbung = 0;
    int letzteBesamung = 0; // last insemination since the last calving
    int sollKalben = 0; // expected calving
    int trocken = 0; // current dry-off date
    int tragzeit = 0; // gestation length of the breed; 0 when the breed is unknown
    int kauf = 0; // the (last) purchase; 0 for none
    int zugang = 0; // arrival: birth or purchase
    int abgang = 0; // departure; 0 while still there
    // Periods on farm sites that count for livestock units, in date order.
    std::vector<Zeitraum> zeitraeume;
    // Recorded calvings in order of their number.
    std::vector<Kalbung> kalbungen;
};

// The forecast settings.
struct TPrognoseEinstellungen
{
    int mKalbVerkaufen = 42; // age at which a male calf (status "J") leaves
    int kalbBesamen = 600; // age at which a heifer without insemination is inseminated
    int mastVerkaufen = 500; // age at which a fattening animal (status "M") leaves
    int kuhBesamen = 42; // days after a calving at which a cow is inseminated again
    int maxKuhzahl = 10; // upper limit of projected cows and lactating cows per day
    int gvSchluessel = -1; // the livestock-unit key of GetGVTag
};

// Where the forecast gets its data from: the database, or a test.
class IPrognoseDaten
{
public:
    virtual ~IPrognoseDaten() = default;
    virtual TPrognoseEinstellungen Einstellungen() = 0;
    // The factors of classes 0..14 of one livestock-unit key; nullopt when there is no such key.
    virtual std::optional<TGVFaktoren> GVFaktoren(int schluessel) = 0;
    // Every animal born by `bis` that was in the herd at some time between `von` and `bis`
    // (bought by `bis`, not sold before `von`), with its periods on the sites that count for
    // livestock units (stall 0: all such sites, else that one site) and its calvings.
    virtual std::vector<TPrognoseTier> Tiere(int von, int bis, int stall) = 0;
};

// The database's side: a few set-based statements for the whole herd (not one per animal), in
// the caller's transaction; settings from the settings object.
class TPrognoseDatenDB final : public IPrognoseDaten
{
public:
    explicit TPrognoseDatenDB(db::Transaction &transaktion);

    TPrognoseEinstellungen Einstellungen() override;
    std::optional<TGVFaktoren> GVFaktoren(int schluessel) override;
    std::vector<TPrognoseTier> Tiere(int von, int bis, int stall) override;

    // Statements run so far (for the check that a herd costs no statement per animal).
    [[nodiscard]] int AnzahlAbfragen() const { return m_abfragen; }

private:
    db::Transaction &m_transaktion;
    int m_abfragen = 0;
};

// Counts, for every day of a period, the animals of the herd in each class and the livestock
// units they make. Past days come from the records; days after today are projected from each
// animal's state and the forecast settings.
class TPrognoseTierbestand
{
public:
    // Reads through the database in the given transaction.
    explicit TPrognoseTierbestand(db::Transaction &transaktion);
    // Reads through the given source (not owned).
    explicit TPrognoseTierbestand(IPrognoseDaten &daten);
    ~TPrognoseTierbestand();
    TPrognoseTierbestand(const TPrognoseTierbestand &) = delete;
    TPrognoseTierbestand &operator=(const TPrognoseTierbestand &) = delete;

    [[nodiscard]] static int Tag(const QDate &datum) { return int(datum.toJulianDay()); }
    [[nodiscard]] static QDate Datum(int tag) { return QDate::fromJulianDay(tag); }

    // First day of the range.
    [[nodiscard]] QDate Start() const { return Datum(m_start); }
    void SetStart(const QDate &datum) { m_start = Tag(datum); }
    // Last day of the range (inclusive).
    [[nodiscard]] QDate Ende() const { return Datum(m_ende - 1); }
    void SetEnde(const QDate &datum) { m_ende = Tag(datum) + 1; }

    // The herd over Start..Ende (classes 0-14 and abLaktierend); stall 0 counts every site
    // that counts for livestock units, another value that one site.
    void Berechnen(int stall);
    // Cows by lactation over Start..Ende, never beyond today (classes 15-22); Ende becomes
    // today at the latest.
    void BerechnenKuehe(int stall);

    // The counts of one day; zeros outside the range.
    [[nodiscard]] TTierbestandTag GetWerteTag(int tag) const;
    [[nodiscard]] TTierbestandTag GetWerteTag(const QDate &datum) const
    {
        return GetWerteTag(Tag(datum));
    }
    // Livestock units of one day (classes 0-14 by the factors of the last Berechnen).
    [[nodiscard]] double GetGVTag(int tag) const;
    [[nodiscard]] double GetGVTag(const QDate &datum) const { return GetGVTag(Tag(datum)); }
    // The largest day total (classes 0-21) of the range; 0 for an empty range.
    [[nodiscard]] int GetMaxTiere() const;
    [[nodiscard]] const TGVFaktoren &GV() const { return m_gv; }

private:
    struct Lauf;

    std::unique_ptr<IPrognoseDaten> m_eigeneDaten;
    IPrognoseDaten &m_daten;
    int m_start = 0;
    int m_ende = 0;
    int m_tageStart = 0; // first day of m_tiere (Start of the last calculation)
    std::vector<TTierbestandTag> m_tiere;
    TGVFaktoren m_gv{};
};
