/*
 * Collects the parts first and joins them last, so a missing number or blank name leaves no stray
 * separator.
 */
#include "TierKenner.h"

#include <core/data/Datenmodul.h>

#include <QStringList>

QString TierKenner(int knr, const QString &name, const QString &nummer)
{
    QStringList teile;
    if (knr > 0)
        teile.append(FormatKuhNummer(knr));
    for (const QString &wert : {name.trimmed(), nummer.trimmed()}) {
        if (!wert.isEmpty())
            teile.append(wert);
    }
    return teile.join(QStringLiteral(" - "));
}
