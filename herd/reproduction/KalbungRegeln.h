#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

// What the calving dialogs work out and write without widgets.

// One calf of a new calving as entered.
struct TKalb
{
    QString nummer;
    bool maennlich = true;
    bool datensatz = true; // create the calf as an animal
};

// The course texts in list order; the position is the course code of the birth report.
[[nodiscard]] const QStringList &KalbungVerlaeufe();
// The course code of a text (compared without regard to case); 0 for any other text.
[[nodiscard]] int VerlaufIndex(const QString &text);

// GESCHLECHT of the calving: the calves' sexes, males first ("MW" for a bull and a heifer).
[[nodiscard]] QString KalbungGeschlecht(const QList<TKalb> &kaelber);
// NUMMER of the calving: the calf's number for one calf, else "ZWILLINGE", "ZWICKE" (twins of
// different sex) or "DRILLINGE".
[[nodiscard]] QString KalbungNummer(const QList<TKalb> &kaelber);

// The ear tag after nummer: the next number that the ear-tag codecs read back as itself (a
// number with check digits skips the numbers whose check digit is wrong); "" when the text is
// no ear tag or no such number follows closely.
[[nodiscard]] QString NaechsteNummer(const QString &nummer);

// The earliest date of a new calving: the last calving, else the birth, kept between the birth
// and today.
[[nodiscard]] QDate MinKalbungDatum(
    const std::optional<QDate> &letzteKalbung, const QDate &geburt, const QDate &heute);

// The checks of a new calving in order; nullopt when it may be saved. kalb is the calf (0-based)
// whose number is missing, -1 for a date error.
struct TKalbungFehler
{
    QString text;
    int kalb = -1;
};
[[nodiscard]] std::optional<TKalbungFehler> PruefeNeueKalbung(const std::optional<QDate> &datum,
    const QList<TKalb> &kaelber, const QDate &heute, const QDate &geburt, const QDate &minDatum);
// The first calf marked for a record whose ear tag another animal has (the same number
// written another way counts, as the database counts it); nullopt when all are free. Asked
// before any question about birth reports and before anything is written.
[[nodiscard]] std::optional<TKalbungFehler> PruefeKalbNummernFrei(
    db::Transaction &ta, const QList<TKalb> &kaelber);
// The checks of an edited calving (date only).
[[nodiscard]] std::optional<QString> PruefeKalbungDatum(
    const std::optional<QDate> &datum, const QDate &heute, const QDate &geburt);

// A new calving with what goes with it.
struct TNeueKalbung
{
    int id = 0; // 0: the database numbers it; else the id of a try that is known not stored
    int tier = 0;
    QDate datum;
    QString verlauf;
    QString bemerkung;
    std::optional<QDate> trocken;
    QList<TKalb> kaelber;
};
// Asked per created calf (its number) whether to queue a birth report.
using TGeburtsmeldungFrage = std::function<bool(const QString &nummer)>;
// Writes the calving, creates the calves marked for it and queues the birth reports the
// question agrees to, all or nothing: a failure undoes exactly this work in ta (what ta held
// before stays) and passes on. Nothing is committed. Returns the calving's id.
int SpeichereNeueKalbung(
    db::Transaction &ta, const TNeueKalbung &kalbung, const TGeburtsmeldungFrage &fragen);
