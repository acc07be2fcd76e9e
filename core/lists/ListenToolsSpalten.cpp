/*
 * Turns a list's screen design and the result columns of its query into a column plan, without
 * touching a widget or the database. BaueListenSpalten first finds the appointment fields, then
 * walks the design in order, where each row opens a column, adds a line to an earlier one or is
 * skipped. After that it appends the query columns the design does not name, and only then settles
 * the done column and the automatic widths, which depend on the finished list. ListenZellenText
 * later joins the lines of one cell.
 */
#include "ListenToolsSpalten.h"

#include "ListenTools.h"

#include <QSet>

#include <algorithm>

namespace {

// The column name behind the two-character source alias ("Q1.KNR" and "Q1KNR" give "KNR").
QString spaltenName(const QString &feld)
{
    return FeldOhnePunkt(feld).mid(2);
}

constexpr int kMaxZeile = 99;
constexpr int kMaxBreite = 999;

int skaliert(int breite, int pixelProZoll)
{
    // Multiplies before dividing to keep the precision in whole numbers: 80 at 120 dpi gives 100.
    return breite * pixelProZoll / 96;
}

// Special references keep their dot, while a real field loses it to match the name of its result
// column.
ListenZellenZeile inhalt(const ListenDesignZeile &zeile)
{
    if (IstLaufendeNummer(zeile.feld))
        return {ListenZellenZeile::Art::LaufendeNummer, zeile.feld, {}};
    if (IstFesterWert(zeile.feld))
        return {ListenZellenZeile::Art::FesterWert, zeile.feld, zeile.wert};
    return {ListenZellenZeile::Art::Feld, FeldOhnePunkt(zeile.feld), {}};
}

Qt::Alignment ausrichtung(const QString &code)
{
    if (code == QLatin1String("C"))
        return Qt::AlignHCenter;
    if (code == QLatin1String("R"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

ListenGridAufbau BaueListenSpalten(const QList<ListenDesignZeile> &design,
                                   const QStringList &abfrageFelder, int pixelProZoll,
                                   int clientBreite)
{
    ListenGridAufbau aufbau;
    // Held in upper case, so the check against the query ignores the case of a field name.
    QSet<QString> vorhanden;
    for (const QString &f : abfrageFelder)
        vorhanden.insert(f.toUpper());

    // Appointment lists are recognised by their three columns.
    for (const ListenDesignZeile &z : design) {
        const QString name = spaltenName(z.feld);
        if (name == QLatin1String("ERLEDIGEN"))
            aufbau.erledigenFeld = FeldOhnePunkt(z.feld);
        else if (name == QLatin1String("TERMIN_ID"))
            aufbau.terminIdFeld = FeldOhnePunkt(z.feld);
        else if (name == QLatin1String("TERMIN"))
            aufbau.terminFeld = FeldOhnePunkt(z.feld);
    }
    aufbau.terminliste = !aufbau.erledigenFeld.isEmpty() && !aufbau.terminIdFeld.isEmpty()
                         && !aufbau.terminFeld.isEmpty();

    QSet<QString> verbraucht;
    int laufendeZeile = 1;
    int vorherige = -1;
    for (const ListenDesignZeile &z : design) {
        const bool spezial = IstSpezialfeld(z.feld);
        const QString feld = spezial ? z.feld : FeldOhnePunkt(z.feld);
        if (z.tierId == QLatin1String("T"))
            aufbau.tierId = feld; // the last marked row wins, also a hidden one
        // Special columns are exempt: the query does not deliver them, and the same one may appear
        // more than once. Of several rows with the same real field the first one counts.
        if (!spezial && (!vorhanden.contains(feld.toUpper()) || verbraucht.contains(feld)))
            continue;
        // Entered before the check for hidden rows; otherwise a hidden field would come back as a
        // plain column at the end.
        verbraucht.insert(feld);

        ListenSpalte spalte;
        spalte.name = feld;
        spalte.zeilen = {inhalt(z)};

        if (!spezial && spaltenName(z.feld) == QLatin1String("STATUSIDX")) {
            spalte.status = true;
            spalte.breite = skaliert(20, pixelProZoll);
            spalte.groesseAenderbar = false;
            spalte.sortierbar = true;
            aufbau.spalten.append(spalte);
            laufendeZeile = 1;
            continue;
        }
        if (z.ueberschrift == QLatin1String("T")) {
            spalte.sichtbar = false;
            spalte.titel = z.titel;
            // Taken before the append, so the size is the index the heading column is about to
            // get.
            aufbau.ueberschrift = int(aufbau.spalten.size());
            aufbau.spalten.append(spalte);
            continue;
        }
        if (z.sichtbar == QLatin1String("F"))
            continue;

        // The design dialogs allow lines 1 to 99 and widths up to 999; a stored design
        // outside them must not make the grid build a cell of millions of lines.
        const int zeile = std::clamp(z.zeile.value_or(1), 1, kMaxZeile);
        const bool neu = laufendeZeile >= zeile || vorherige < 0;
        ListenSpalte *ziel = nullptr;
        if (neu) {
            laufendeZeile = 1;
            aufbau.spalten.append(spalte);
            vorherige = int(aufbau.spalten.size()) - 1;
            // Fetched only after the append, which may move the elements and leave an older
            // pointer dangling.
            ziel = &aufbau.spalten[vorherige];
            if (z.breite)
                ziel->breite = skaliert(std::clamp(*z.breite, 0, kMaxBreite), pixelProZoll);
        } else {
            ziel = &aufbau.spalten[vorherige];
            while (ziel->zeilen.size() < zeile)
                ziel->zeilen.append(ListenZellenZeile{});
            ziel->zeilen[zeile - 1] = inhalt(z);
            ziel->sortierbar = false;
            aufbau.gestapelt = true;
            // The widest line sets the width. A first line without a width counts with the default
            // of 80.
            if (z.breite)
                ziel->breite = std::max(
                    ziel->breite, skaliert(std::clamp(*z.breite, 0, kMaxBreite), pixelProZoll));
        }
        // Each line's title stands on its own header line.
        while (laufendeZeile < zeile) {
            ziel->titel += QLatin1Char('\n');
            ++laufendeZeile;
        }
        ziel->titel += z.titel;
        // In a stacked cell the line added last decides the alignment and whether the column takes
        // part in automatic widths.
        ziel->ausrichtung = ausrichtung(z.ausrichtung);
        ziel->groesseAenderbar = z.autoBreite == QLatin1String("T");
        if (!z.displayFormat.trimmed().isEmpty())
            aufbau.displayFormate.append(std::make_pair(FeldOhnePunkt(z.feld), z.displayFormat));
        // With a client width of 800 no designed column exceeds 750; below 50 the limit is 0, not
        // negative.
        if (clientBreite > 0 && ziel->breite > clientBreite - 50)
            ziel->breite = std::max(0, clientBreite - 50);
        laufendeZeile = zeile;
    }

    // Query columns that no design row names keep a plain column.
    for (const QString &f : abfrageFelder) {
        if (verbraucht.contains(f))
            continue;
        ListenSpalte spalte;
        spalte.name = f;
        spalte.titel = f;
        spalte.zeilen = {{ListenZellenZeile::Art::Feld, f, {}}};
        aufbau.spalten.append(spalte);
    }

    // Done last because the index is final only now. A hidden or stacked done field gets no check
    // box, and erledigenSpalte then stays -1.
    if (aufbau.terminliste) {
        for (int i = 0; i < aufbau.spalten.size(); ++i) {
            ListenSpalte &s = aufbau.spalten[i];
            if (s.sichtbar && !s.gestapelt() && spaltenName(s.name) == QLatin1String("ERLEDIGEN")) {
                s.erledigen = true;
                aufbau.erledigenSpalte = i;
                break;
            }
        }
    }

    for (const ListenSpalte &s : aufbau.spalten)
        aufbau.autoBreite = aufbau.autoBreite || (s.sichtbar && s.groesseAenderbar);
    // If no visible column asks for automatic width, all but the status column become resizable,
    // while autoBreite stays false to tell the two cases apart.
    if (!aufbau.autoBreite) {
        for (ListenSpalte &s : aufbau.spalten)
            if (!s.status)
                s.groesseAenderbar = true;
    }
    return aufbau;
}

QString ListenZellenText(const QStringList &zeilen, bool kurz)
{
    QStringList teile = zeilen;
    if (kurz) {
        // Only the end is trimmed, so the lines above keep their place: "A", "", "B", "" becomes
        // "A", a blank line and "B".
        while (!teile.isEmpty() && teile.last().trimmed().isEmpty())
            teile.removeLast();
    }
    return teile.join(QLatin1Char('\n'));
}
