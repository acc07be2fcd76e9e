/*
 * Reads the environment on each call; an unparsable or impossible date such as 2024-02-30 falls
 * back to the system date.
 */
#include "ProgrammDatum.h"

#include <QDate>

QDate ProgrammDatum()
{
    const QByteArray fixed = qgetenv("HV_BOVARO_HEUTE");
    if (!fixed.isEmpty()) {
        const QDate d = QDate::fromString(QString::fromLatin1(fixed), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return QDate::currentDate();
}
