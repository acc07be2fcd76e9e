/*
 * Turns a font into one short text and back, and into a phrase for the user that is built from the
 * parsed font and so shows the fallback values too.
 */
#include "SchriftSpec.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace SchriftSpec {

QFont Lesen(const QString &spec)
{
    const QStringList t = spec.split(u';');
    QFont f(t.value(0).trimmed());
    bool ok = false;
    const int groesse = t.value(1).trimmed().toInt(&ok);
    // Zero and negative sizes also fall back to 10, because setPointSize needs a value above zero.
    f.setPointSize(ok && groesse > 0 ? groesse : 10);
    // Later fields are joined again, so "Arial;12;b;u" yields "B;U" and sets both bold and
    // underline.
    const QString stile = t.mid(2).join(u';').toUpper();
    f.setBold(stile.contains(u'B'));
    f.setItalic(stile.contains(u'I'));
    f.setUnderline(stile.contains(u'U'));
    f.setStrikeOut(stile.contains(u'S'));
    return f;
}

QString Schreiben(const QFont &f)
{
    QString stile;
    if (f.bold())
        stile += u'B';
    if (f.italic())
        stile += u'I';
    if (f.underline())
        stile += u'U';
    if (f.strikeOut())
        stile += u'S';
    return u"%1;%2;%3"_s.arg(f.family()).arg(f.pointSize()).arg(stile).left(50);
}

QString Anzeige(const QString &spec)
{
    const QFont f = Lesen(spec);
    QString text = u"%1, Größe %2"_s.arg(f.family()).arg(f.pointSize());
    if (f.bold())
        text += u", fett"_s;
    if (f.italic())
        text += u", kursiv"_s;
    if (f.underline())
        text += u", unterstrichen"_s;
    if (f.strikeOut())
        text += u", durchgestrichen"_s;
    return text;
}

} // namespace SchriftSpec
