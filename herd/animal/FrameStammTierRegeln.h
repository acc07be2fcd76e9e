#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// What the animal main page shows and offers, worked out without widgets.

// One entry of a choice list: the text shown and the value stored.
struct TAuswahlEintrag
{
    QString text;
    QString wert;
    friend bool operator==(const TAuswahlEintrag &, const TAuswahlEintrag &) = default;
};

// The situation of the animal shown.
struct TStammTierLage
{
    QString geschlecht; // "W" female, anything else male
    int anzahlKalbungen = 0;
    int anzahlBesamungen = 0; // since the last calving, without pregnancy checks
    QString status;
    bool neuesTier = false;
};

// What the page enables and offers for that situation.
struct TStammTierAnzeige
{
    QList<TAuswahlEintrag> arten; // "Art:" (STATUSEXT)
    QList<TAuswahlEintrag> status; // "Status:" (STATUS)
    bool sollKalben = false; // the "soll kalben:" label
    bool trocken = false; // the dry-off date and its button
    bool kalbungMenue = false; // the calving grid's context menu pops up at all
    bool kalbungBearbeiten = false; // edit, delete, go to calf
    bool kalbungOhneBesamung = false;
    bool besamungen = false; // the insemination grid and its menu
    bool neueBesamung = false;
    bool neueKalbung = false;
    bool neueTU = false;
    bool rindern = false; // "n. Rindern:"
};

[[nodiscard]] TStammTierAnzeige StammTierAnzeige(const TStammTierLage &lage);

// The reasons of leaving in list order (text and stored value).
[[nodiscard]] const QList<TAuswahlEintrag> &Abgangsgruende();

// The next heat moved on by whole intervals of the breed until it is not before heute. An
// interval that is not positive cannot move it: the date stays as it is.
[[nodiscard]] QDate NaechstesRindern(const QDate &rindern, int intervall, const QDate &heute);

// The dam of an animal: the one animal whose name or number matches (upper-cased as the
// database does, umlauts included) and that calved on the birth date. nullopt when none or
// several animals match.
[[nodiscard]] std::optional<int> SucheMutter(
    db::Transaction &ta, const QString &name, const QString &nummer, const QDate &gebDat);
