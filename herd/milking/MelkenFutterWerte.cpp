/*
 * Works out which days of a lactation the milk and feed chart shows and cuts each curve into
 * unbroken runs. Both functions depend on their arguments alone; even today's date is passed in.
 */
#include "MelkenFutterWerte.h"

#include <algorithm>

TMelkenFenster MelkenFensterBerechnen(const QDate &kalbung, const std::optional<QDate> &nkalbung,
    const std::optional<QDate> &ende, int tage, const QDate &heute)
{
    TMelkenFenster f;
    f.ende = ende;
    if (nkalbung && f.ende && *nkalbung <= *f.ende)
        f.ende = nkalbung->addDays(-1);
    if (tage <= 0)
        return f;
    if (!f.ende || *f.ende > heute)
        f.ende = heute;
    // With the end 200 days after the calving and tage 90 the offset is 110; a lactation shorter
    // than tage starts at 0.
    if (kalbung.isValid())
        f.lakOffset = std::max(0, int(kalbung.daysTo(*f.ende)) - tage);
    return f;
}

QList<QList<TKurvenPunkt>> KurvenSegmente(const QList<TKurvenTag> &tage)
{
    QList<QList<TKurvenPunkt>> segmente;
    QList<TKurvenPunkt> segment;
    const auto beenden = [&] {
        if (!segment.isEmpty())
            segmente.append(segment);
        segment.clear();
    };
    QDate vorher;
    for (const TKurvenTag &tag : tage) {
        if (vorher.isValid() && vorher.daysTo(tag.datum) > 1)
            beenden();
        if (!tag.wert || *tag.wert < 0.001)
            beenden();
        else
            segment.append({tag.datum, *tag.wert});
        vorher = tag.datum;
    }
    beenden();
    return segmente;
}
