#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The controls of the animal page that a failed check points at; the page maps them to its
// widgets.
enum class TierFeld {
    Nummer,
    Gebdat,
    Gekauft,
    Verkauft,
    Maennlich, // the "m" button of the sex
    Art,       // STATUSEXT
    Rindern,
    Trocken,
    Status,
};

// What the checks read of one animal. Empty dates are invalid QDates; the counts are those of
// the database at the moment of the check.
struct TierPruefDaten
{
    QString nummer;
    QDate gebdat;
    QDate gekauft;
    QDate verkauft;
    QDate rindern;
    QDate trocken;
    QString geschlecht; // "W" or "M"
    QString status;     // one letter
    QString statusExt;  // "N", "P", "M"
    int anzahlKalbungen = 0;
    int anzahlBesamungen = 0; // current inseminations
    QDate heute;
};

struct TierPruefFehler
{
    int nummer = 0; // 1 to 22, in the order the checks run
    TierFeld feld = TierFeld::Nummer;
    QString text; // German, lines separated by "\n"
};

// The plausibility checks of an animal's master record, without any database or widget: the
// record asks them before every post.
class TierPruefungen final
{
public:
    // A dry animal cannot have been dried off after today: status "R" with a later dry-off
    // date takes today. Runs before the checks. True when the date was changed.
    static bool klemmeTrocken(TierPruefDaten &daten);
    // The first check that fails, in their fixed order; nullopt when all pass. An empty date
    // never fails a comparison.
    [[nodiscard]] static std::optional<TierPruefFehler> pruefe(const TierPruefDaten &daten);
    // klemmeTrocken, then pruefe: the order of a save.
    [[nodiscard]] static std::optional<TierPruefFehler> klemmeUndPruefe(TierPruefDaten &daten);
};
