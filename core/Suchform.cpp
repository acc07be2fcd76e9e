/*
 * Builds the comparison form: "Eva 12 b" gives "EVA12B", while tabs stay.
 */
#include "Suchform.h"

QString Suchform(const QString &text)
{
    QString s = text.toUpper();
    s.remove(u' ');
    return s;
}
