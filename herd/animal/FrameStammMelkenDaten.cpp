/*
 * Holds the calculations behind the milking page as plain functions without widgets or database
 * access. MelkenLaktationsFenster turns the calvings into a date range, whose start then serves
 * MelkenTagWerte for the lactation day. The day total exists twice, in C++ and as SQL text, and
 * both must follow the same rule, or the percentage would compare unlike amounts.
 */
#include "FrameStammMelkenDaten.h"

#include <algorithm>
#include <cmath>

MelkLaktation MelkenLaktationsFenster(
    const QList<MelkKalbung> &kalbungen, int laktation, const QDate &heute)
{
    // Works on a sorted copy; the caller's list keeps its order.
    QList<MelkKalbung> k = kalbungen;
    std::stable_sort(
        k.begin(), k.end(), [](const MelkKalbung &a, const MelkKalbung &b) { return a.nr < b.nr; });
    MelkLaktation fenster;
    // The nearest calving at or before this lactation that has a date ...
    for (const MelkKalbung &kalbung : std::as_const(k)) {
        // No break here: in ascending order the last match is the nearest. With calvings 1 and 3
        // dated and 2 undated, lactation 2 starts at calving 1 and ends at calving 3.
        if (kalbung.nr <= laktation && kalbung.datum)
            fenster.von = kalbung.datum;
    }
    // ... and the nearest one after it.
    for (const MelkKalbung &kalbung : std::as_const(k)) {
        if (kalbung.nr >= laktation + 1 && kalbung.datum) {
            fenster.bis = *kalbung.datum;
            break;
        }
    }
    if (!fenster.bis.isValid())
        fenster.bis = heute.addDays(1000);
    return fenster;
}

std::optional<int> ProzentGerundet(std::optional<double> teil, std::optional<double> ganz)
{
    // Rules out a division by zero too. For 1 of 8 the result below is 13, from 12.5.
    if (!teil || !ganz || *teil <= 0 || *ganz <= 0)
        return std::nullopt;
    // The small allowance keeps 24.5 % from becoming 24 by binary fractions.
    return int(std::floor(*teil / *ganz * 100.0 + 0.5 + 1e-9));
}

std::optional<double> MelkTagesSumme(std::optional<double> menge1, std::optional<double> menge2)
{
    // Distinguishes no milking from a measured 0: two empty amounts give no total, 0 and empty
    // give 0.
    if (!menge1 && !menge2)
        return std::nullopt;
    return menge1.value_or(0) + menge2.value_or(0);
}

QString MelkTagesSummeSql(const QString &alias)
{
    // The SQL twin of MelkTagesSumme; change both together. The alias is inserted at every %1.
    return QStringLiteral("CASE WHEN %1.MENGE1 IS NULL AND %1.MENGE2 IS NULL THEN NULL "
                          "ELSE COALESCE(%1.MENGE1, 0) + COALESCE(%1.MENGE2, 0) END")
        .arg(alias);
}

MelkTagWerte MelkenTagWerte(std::optional<double> menge1, std::optional<double> menge2,
    std::optional<double> schnitt, const QDate &datum, const std::optional<QDate> &kalbung)
{
    MelkTagWerte werte;
    werte.gesamt = MelkTagesSumme(menge1, menge2);
    werte.prozent = ProzentGerundet(werte.gesamt, schnitt);
    // Can be negative when the day lies before the calving.
    if (kalbung && kalbung->isValid() && datum.isValid())
        werte.laktationsTage = int(kalbung->daysTo(datum));
    return werte;
}

QString MelkenInfoText(const std::array<bool, 10> &gesetzt, const QStringList &erinnerungen)
{
    // Indexed by flag position minus 4, so the order must match MelkInfoFelder from NICHT_MELKEN
    // on.
    static const char *const feste[] = {"Nicht melken", "Nicht in Tank", "Behandeln Morgen",
        "Behandeln Abend", "Separieren Morgen", "Separieren Abend"};
    QStringList texte;
    for (size_t i = 0; i < gesetzt.size(); ++i) {
        if (!gesetzt[i])
            continue;
        // A reminder list that is too short yields a numbered caption: flag index 3 without an
        // entry reads "Erinnerung 4".
        if (i < 4)
            texte.append(erinnerungen.value(int(i), QStringLiteral("Erinnerung %1").arg(i + 1)));
        else
            texte.append(QString::fromUtf8(feste[i - 4]));
    }
    return texte.join(QStringLiteral(", "));
}
