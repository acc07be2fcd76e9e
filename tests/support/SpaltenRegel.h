#pragma once

// The rule of every grid with designed column widths: a column's own width holds its title (each
// line), a full date in a date column and a full ear tag in an ear-tag column, measured with the
// fonts and the style the grid draws with. A list wider than its window scrolls; it never cuts.

#include <controls/HVcxGrid.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace spaltenregel {

// The widest texts of their kind: a date of the widest digit of the font (no real date is wider),
// ear tags as the program shows them, the longest first.
inline QString breitestesDatum(const QFontMetrics &fm)
{
    QChar breiteste = u'0';
    for (char16_t z = u'0'; z <= u'9'; ++z)
        if (fm.horizontalAdvance(QChar(z)) > fm.horizontalAdvance(breiteste))
            breiteste = QChar(z);
    QString d = QStringLiteral("00.00.0000");
    for (QChar &c : d)
        if (c != u'.')
            c = breiteste;
    return d;
}

inline const QStringList &ohrmarken()
{
    static const QStringList o{QStringLiteral("DE 09 123 456 78"),
        QStringLiteral("DE 09 876 54321"), QStringLiteral("DE 0988888888")};
    return o;
}

// What a column shows, by its field: a date, an ear tag or neither.
enum class Inhalt { Sonst, Datum, Ohrmarke };

inline Inhalt inhaltVon(const GridColumn &s)
{
    const QString feld = (s.field.isEmpty() ? s.name : s.field).toUpper();
    static const QStringList daten{QStringLiteral("GEBDAT"), QStringLiteral("KALBUNG"),
        QStringLiteral("LKALBUNG"), QStringLiteral("TROCKEN"), QStringLiteral("VON"),
        QStringLiteral("BIS"), QStringLiteral("LETZTE_VERWENDUNG"),
        QStringLiteral("PRUEFBULLE_BIS")};
    if (feld.contains(u"DATUM") || daten.contains(feld))
        return Inhalt::Datum;
    const QString titel = s.caption.toLower();
    // A bull's herd-book number is written like an ear tag.
    if (feld == u"OHRMARKE" || feld == u"LOM" || feld == u"HBNR" || feld == u"VATERNR"
        || (feld == u"NUMMER"
            && (titel.startsWith(u"nummer") || titel.startsWith(u"ohrmarke")
                || titel.startsWith(u"hb"))))
        return Inhalt::Ohrmarke;
    return Inhalt::Sonst;
}

// The width a column needs for its title and contents.
inline int noetig(const THVDBcxGrid &g, const GridColumn &s)
{
    const QHeaderView *kopf = g.horizontalHeader();
    int n = 0;
    for (const QString &zeile : s.caption.split(u'\n')) {
        QStyleOptionHeader opt;
        opt.initFrom(kopf);
        opt.text = zeile;
        opt.fontMetrics = kopf->fontMetrics();
        n = std::max(n,
            kopf->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), kopf).width());
    }
    // The cell's text margins as the item views draw them, and the grid line.
    const int rand
        = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1) + 1;
    const QFontMetrics fm = g.fontMetrics();
    switch (inhaltVon(s)) {
    case Inhalt::Datum:
        n = std::max(n, fm.horizontalAdvance(breitestesDatum(fm)) + rand);
        break;
    case Inhalt::Ohrmarke:
        for (const QString &o : ohrmarken())
            n = std::max(n, fm.horizontalAdvance(o) + rand);
        break;
    case Inhalt::Sonst:
        break;
    }
    return n;
}

// Every visible column whose designed width cuts its title, date or ear tag, as
// "NAME \"title\": width < needed", and every band whose columns cut its caption.
inline QStringList geschnitten(const THVDBcxGrid &g)
{
    QStringList fehler;
    for (int c = 0; c < g.gridColumnCount(); ++c) {
        const GridColumn &s = g.gridColumn(c);
        if (!s.visible)
            continue;
        const int n = noetig(g, s);
        if (s.width < n)
            fehler << QStringLiteral("%1 \"%2\": %3 < %4")
                          .arg(s.name, QString(s.caption).replace(u'\n', u' '))
                          .arg(s.width)
                          .arg(n);
    }
    // A band's caption (bold or not, as the header draws it) over the columns of its band.
    const QList<GridBand> baender = g.bands();
    const QHeaderView *kopf = g.horizontalHeader();
    for (int b = 0; b < baender.size(); ++b) {
        int summe = 0;
        for (int c = 0; c < g.gridColumnCount(); ++c)
            if (g.gridColumn(c).visible && g.gridColumn(c).band == b)
                summe += g.gridColumn(c).width;
        QFont schrift = kopf->font();
        schrift.setBold(baender[b].bold);
        QStyleOptionHeader opt;
        opt.initFrom(kopf);
        opt.text = baender[b].caption;
        opt.fontMetrics = QFontMetrics(schrift);
        const int n = kopf->style()
                          ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), kopf)
                          .width();
        if (summe < n)
            fehler
                << QStringLiteral("band \"%1\": %2 < %3").arg(baender[b].caption).arg(summe).arg(n);
    }
    return fehler;
}

} // namespace spaltenregel
