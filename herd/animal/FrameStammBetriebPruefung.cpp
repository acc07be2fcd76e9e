/*
 * Checks farm-site periods by their dates alone, without database or widgets. PruefeZeitraum
 * judges one period before it is stored; PruefeZeitraeume judges a finished chain against itself
 * and the animal's dates. Both stop at the first problem and return nullopt when there is none, so
 * the order of the tests decides which message the user sees.
 */
#include "FrameStammBetriebPruefung.h"

#include <controls/TextTools.h>
#include <db/GermanFormat.h>

namespace {

// The texts with %s get the animal's date filled in by fehler(); the two without it are used as
// they stand.
const QString kGekauft
    = QStringLiteral("Die Zeiträume stimmen nicht mit dem \"Gekauft\"-Datum überein.\n\n"
                     "Das \"Gekauft\"-Datum lautet: %s");
const QString kVerkauft
    = QStringLiteral("Die Zeiträume stimmen nicht mit dem \"Verkauft\"-Datum überein.\n\n"
                     "Das \"Verkauft\"-Datum lautet: %s");
const QString kGeburt
    = QStringLiteral("Die Zeiträume stimmen nicht mit dem Geburtsdatum überein.\n\n"
                     "Das Geburtsdatum lautet: %s");
const QString kEndeLeer = QStringLiteral("Das Zeitraum-Ende darf nicht leer sein.");
const QString kLuecke
    = QStringLiteral("Das Zeitraum-Ende muß mit dem folgenden Beginn übereinstimmen.");
const QString kLetzter
    = QStringLiteral("Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum "
                     "übereinstimmen.\n\nDas \"Verkauft\"-Datum lautet: %s");

// datum: the animal's date the message names (an unset date shows as empty).
TZeitraumFehler fehler(const QList<TZeitraum> &zeitraeume, int index, const QString &text,
    const std::optional<QDate> &datum)
{
    return {index, zeitraeume.at(index).id,
        datum ? FormatText(text, {GermanFormat::date(*datum)}) : text, datum.has_value()};
}

} // namespace

std::optional<TZeitraumFehler> PruefeZeitraeume(
    const QList<TZeitraum> &zeitraeume, const TZeitraumTier &tier)
{
    for (int i = 0; i < zeitraeume.size(); ++i) {
        const TZeitraum &z = zeitraeume.at(i);
        // A period may end on the day of purchase but not before it: bought on 10.04., an end on
        // 10.04. passes and one on 09.04. is reported. Unset dates skip the test.
        if (z.bis.isValid() && tier.gekauft.isValid() && tier.gekauft > z.bis)
            return fehler(zeitraeume, i, kGekauft, tier.gekauft);
        if (tier.verkauft.isValid() && z.von.isValid() && tier.verkauft < z.von)
            return fehler(zeitraeume, i, kVerkauft, tier.verkauft);
        if (z.bis.isValid() && tier.gebDat.isValid() && z.bis < tier.gebDat)
            return fehler(zeitraeume, i, kGeburt, tier.gebDat);
        if (i > 0) {
            const TZeitraum &vorher = zeitraeume.at(i - 1);
            // A period that has a successor must be closed, and the successor starts on the very
            // day it ends. An end on 10.05. followed by a start on 11.05. is a gap. Both results
            // carry the later period of the pair.
            if (!vorher.bis.isValid())
                return fehler(zeitraeume, i, kEndeLeer, std::nullopt);
            if (z.von != vorher.bis)
                return fehler(zeitraeume, i, kLuecke, std::nullopt);
        }
    }
    // An empty chain has no last entry, and the index below would be -1.
    if (zeitraeume.isEmpty())
        return std::nullopt;
    const int letzter = int(zeitraeume.size()) - 1;
    const QDate &bis = zeitraeume.at(letzter).bis;
    // The last period is open exactly as long as the animal is unsold. An open end with a sale
    // date, an end without one, and two different dates are all reported.
    if (bis.isValid() != tier.verkauft.isValid() || (bis.isValid() && bis != tier.verkauft))
        return fehler(zeitraeume, letzter, kLetzter, tier.verkauft);
    return std::nullopt;
}

std::optional<QString> PruefeZeitraum(
    const std::optional<QDate> &von, const std::optional<QDate> &bis, const QDate &heute)
{
    if (!von || !von->isValid())
        return QStringLiteral("Sie müssen ein Von-Datum eingeben.");
    if (*von > heute)
        return QStringLiteral("Das Von-Datum darf nicht in der Zukunft sein.");
    // A missing end date is allowed and means the period is still running. An end on the start day
    // passes too.
    if (bis && bis->isValid()) {
        if (*bis > heute)
            return QStringLiteral("Das Bis-Datum darf nicht in der Zukunft sein.");
        if (*bis < *von)
            return QStringLiteral("Das Bis-Datum darf nicht vor dem Von-Datum sein.");
    }
    return std::nullopt;
}
