/*
 * Turns a stored list design and its rows into printed pages. InitDruck() reads the design, then
 * the rows, then the columns, because the columns look up their index among the names that come
 * with the rows; after that it fixes the orientation, the margins and each column's room.
 * PreviewPrint() measures a record before printing it, so that the page check knows its full
 * height. NeueSeite() closes a page with its vertical lines and draws the next head. Column
 * positions count in tenths of a millimetre from the left margin; code that draws straight on the
 * paper adds that margin itself.
 */
#include "ListenDruck.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"
#include "ListenGridStatus.h"
#include "ListenTools.h"

#include <controls/DisplayFormat.h>
#include <controls/ImageList.h>
#include <controls/ProgrammDatum.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <print/PrinterSetup.h>
#include <print/SharedPrinter.h>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// One print column. liesSpalten() fills it from the design; links and rechts follow in
// spaltenRaum(), posTitelY in InitDruck().
struct SpaltenInfo
{
    QString feld;
    int feldIndex = -1; // column of the data rows; -1 for special fields
    int position = 0; // left edge as designed, 1/10 mm from the left margin
    // Line within the record block, renumbered to 1, 2, ... once all columns are read.
    int zeile = 0;
    int breite = 0; // as designed; 0 when the design leaves it empty
    // The room the column's texts get: its designed box, within the printable width. A column
    // without a width reaches to the next column of its line or to the right margin.
    int links = 0;
    int rechts = 0;
    QString schrift;
    bool schriftSchmal = false;
    QString schriftTitel;
    QString titel;
    Qt::Alignment ausrichtung = Qt::AlignHCenter;
    // Distance from the top of the title block: the summed heights of the title lines above this
    // one.
    int posTitelY = 0;
    bool zeilenumbruch = false;
    // A change of this column's text from one row to the next opens a gap before the new row.
    bool leerzeile = false;
    bool spezial = false;
    // The value is a picture index, which statusBild() draws instead of text.
    bool status = false;
    QString wert;
    QString format;
};

struct SenkrechteLinie
{
    // As stored, unlike SpaltenInfo::position: the code that draws the line multiplies it by 10.
    int position = 0;
    // True starts the line above the column titles, false below them.
    bool beginnTitel = false;
    QString art;
    int breite = 0;
};

// The comparison is exact, so the code has to arrive trimmed; an empty or unknown one gives a
// solid line.
Qt::PenStyle linienArt(const QString &art)
{
    if (art == u"D")
        return Qt::DashLine;
    if (art == u"P")
        return Qt::DotLine;
    if (art == u"DP")
        return Qt::DashDotLine;
    if (art == u"DPP")
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

Qt::Alignment ausrichtung(const QString &a)
{
    if (a == u"L")
        return Qt::AlignLeft;
    if (a == u"R")
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}

} // namespace

// Everything one print run shares between reading, measuring and drawing.
struct TListenDruck::Impl
{
    int listeId = 0;
    int betriebsstaette = 0;
    QString titelExt;
    // Set only when the caller brings its own rows, and not owned; null makes liesDaten() run the
    // stored SQL.
    const db::DataSet *intern = nullptr;

    // The list row, by column name.
    QHash<QString, QVariant> liste;
    QList<SenkrechteLinie> linien;
    QList<SpaltenInfo> spalten;
    // Upper-case column names. Each row in zeilen holds one value per name in the same order, so
    // SpaltenInfo::feldIndex serves both.
    QStringList namen;
    QList<QList<QVariant>> zeilen;

    int zeilenAnzahlSatz = 0;
    int maxTitelHoehe = 0;
    bool multiLineShort = false;
    // Records printed since the last page head. Kopf() sets it to 0, which keeps a separating line
    // from appearing directly under the titles.
    int zeile = 0;
    // Span of the horizontal lines on the sheet, left margin included.
    int horLinks = 0;
    int horRechts = 0;
    // Heights at which the vertical lines of the current page start (above or below the titles)
    // and end.
    int verLinieTitel = 0;
    int verLinieUTitel = 0;
    int verLinieUnten = 0;

    QString text(const char *name) const { return liste.value(QString::fromLatin1(name)).toString(); }
    int zahl(const char *name) const { return liste.value(QString::fromLatin1(name)).toInt(); }
    // Only the stored text T counts as set; a column the row lacks reads as an empty text and so
    // as false.
    bool flag(const char *name) const { return text(name) == u"T"; }
};

TListenDruck::TListenDruck(int listeId, int betriebsstaette, const QString &titelExt)
    : d(std::make_unique<Impl>())
{
    d->listeId = listeId;
    d->betriebsstaette = betriebsstaette;
    d->titelExt = titelExt;
    // Has to come first, because the SQL text used below is part of the list row.
    liesListe();
    // Only the flag set by the filter call is kept; liesDaten() builds the filtered SQL again when
    // it runs it.
    bool ersetzt = false;
    (void)BetriebsstaettenFilter(d->text("SQL"), betriebsstaette, ersetzt);
    m_isTierListe = ersetzt;
}

TListenDruck::TListenDruck(int listeId, int betriebsstaette, const QString &titelExt,
                           const db::DataSet &daten, bool isTierListe)
    : d(std::make_unique<Impl>())
{
    d->listeId = listeId;
    d->betriebsstaette = betriebsstaette;
    d->titelExt = titelExt;
    d->intern = &daten;
    // Taken from the caller, since the stored SQL plays no part when the rows are given.
    m_isTierListe = isTierListe;
    liesListe();
}

TListenDruck::~TListenDruck() = default;

void TListenDruck::DruckeListe(int listeId, int betriebsstaette, const QString &titelExt,
                               bool vorschau)
{
    TListenDruck job(listeId, betriebsstaette, titelExt);
    job.Druck(vorschau);
}

void TListenDruck::DruckeListeIntern(int listeId, int betriebsstaette, const QString &titelExt,
                                     bool isTierListe, bool vorschau, const db::DataSet &daten)
{
    TListenDruck job(listeId, betriebsstaette, titelExt, daten, isTierListe);
    job.Druck(vorschau);
}

// Runs in the constructor and again in InitDruck(), so a print run uses the design as stored at
// that moment. That is why the containers are cleared before they are filled.
void TListenDruck::liesListe()
{
    db::Transaction ta(DM->Datenbank(),
                       {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
                       QStringLiteral("TAListe"));
    ta.start();
    db::Query q(ta, QStringLiteral("SELECT * FROM T_LISTEN WHERE ID = :LISTE"));
    q.setParam(QStringLiteral("LISTE"), d->listeId);
    q.execute();
    if (!q.next())
        throw std::runtime_error(
            QStringLiteral("Die Liste %1 gibt es nicht.").arg(d->listeId).toStdString());
    d->liste.clear();
    // The keys are upper case, so text(), zahl() and flag() must be asked with upper-case names.
    for (int c = 0; c < q.columnCount(); ++c)
        d->liste.insert(q.columnName(c).toUpper(), q.field(c).toVariant());
    q.close();

    d->linien.clear();
    db::Query l(ta, QStringLiteral("SELECT L_POSITION, BEGINN_TITEL, ART, BREITE FROM "
                                   "T_LISTEN_LINIEN WHERE LISTE = :LISTE ORDER BY L_POSITION"));
    l.setParam(QStringLiteral("LISTE"), d->listeId);
    l.execute();
    while (l.next())
        d->linien.append({l.field(0).asInt(0), l.field(1).asString() == u"T",
                          l.field(2).asString().trimmed(), l.field(3).asInt(0)});
    ta.commit();
    Preview().SetTitle(QStringLiteral("HV Bovaro - ") + d->text("TITEL"));
}

// Brings both sources into the same form, so later steps need not know whether the rows came from
// the caller or from the stored SQL.
void TListenDruck::liesDaten()
{
    d->namen.clear();
    d->zeilen.clear();
    if (d->intern) {
        for (int c = 0; c < d->intern->fieldCount(); ++c)
            d->namen << d->intern->fieldName(c).toUpper();
        for (int r = 0; r < d->intern->rowCount(); ++r) {
            QList<QVariant> zeile;
            for (int c = 0; c < d->intern->fieldCount(); ++c)
                zeile << db::toVariant(d->intern->value(r, c));
            d->zeilen << zeile;
        }
        return;
    }
    // The stored SQL of a design runs read-only: whatever it says, it cannot change data.
    db::Transaction ta(DM->Datenbank(),
                       {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
                       QStringLiteral("TAListe"));
    ta.start();
    db::Query q(ta, BetriebsstaettenFilter(d->text("SQL"), d->betriebsstaette));
    q.execute();
    for (int c = 0; c < q.columnCount(); ++c)
        d->namen << q.columnName(c).toUpper();
    while (q.next()) {
        QList<QVariant> zeile;
        for (int c = 0; c < q.columnCount(); ++c)
            zeile << q.field(c).toVariant();
        d->zeilen << zeile;
    }
    ta.commit();
}

// Needs the names read by liesDaten(); run earlier, it would find no data column and each
// feldIndex would be -1.
void TListenDruck::liesSpalten()
{
    d->spalten.clear();
    db::Transaction ta(DM->Datenbank(),
                       {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
                       QStringLiteral("TAListe"));
    ta.start();
    db::Query q(ta, QStringLiteral("SELECT * FROM P_GET_LISTEN_DRUCK_SICHTBAR(:LISTE)"));
    q.setParam(QStringLiteral("LISTE"), d->listeId);
    q.execute();
    while (q.next()) {
        SpaltenInfo s;
        const QString feld = q.field(QStringLiteral("FELD")).asString().trimmed();
        s.titel = q.field(QStringLiteral("TITEL")).asString();
        s.spezial = IstSpezialfeld(feld);
        // A special field keeps feldIndex -1 and takes its text from zellenText() instead of from
        // a row.
        if (s.spezial) {
            s.feld = feld;
        } else {
            s.feld = FeldOhnePunkt(feld).toUpper();
            // The first two characters are skipped, so whatever that prefix is, the rest must be
            // exactly STATUSIDX. Such a column gets no title.
            if (s.feld.mid(2) == u"STATUSIDX") {
                s.status = true;
                s.titel.clear();
            }
            // -1 for a column the rows do not have: PreviewPrint() then leaves its values out,
            // while Kopf() still prints its title.
            s.feldIndex = int(d->namen.indexOf(s.feld));
            s.format = q.field(QStringLiteral("DISPLAY_FORMAT")).asString();
        }
        s.zeile = q.field(QStringLiteral("ZEILE")).asInt(1);
        // The factor 10 turns stored millimetres into the tenths used for the layout: 25 becomes
        // 250.
        s.breite = q.field(QStringLiteral("BREITE")).asInt(0) * 10;
        s.ausrichtung = ausrichtung(q.field(QStringLiteral("AUSRICHTUNG")).asString());
        s.position = q.field(QStringLiteral("L_POSITION")).asInt(0) * 10;
        s.breite = std::max(0, s.breite);
        s.schrift = q.field(QStringLiteral("SCHRIFT")).asString();
        s.schriftSchmal = q.field(QStringLiteral("SCHRIFTSCHMAL")).asString() == u"T";
        s.schriftTitel = q.field(QStringLiteral("TITEL_SCHRIFT")).asString();
        s.zeilenumbruch = q.field(QStringLiteral("ZEILENUMBRUCH")).asString() == u"T";
        s.leerzeile = q.field(QStringLiteral("LEERZEILE")).asString() == u"T";
        s.wert = q.field(QStringLiteral("WERT")).asString();
        d->spalten << s;
    }
    ta.commit();

    // The printed lines, whatever their stored numbers, become 1, 2, ...
    std::map<int, int> nummern;
    for (const SpaltenInfo &s : d->spalten)
        nummern.emplace(s.zeile, 0);
    int n = 0;
    for (auto &[alt, neu] : nummern)
        neu = ++n;
    for (SpaltenInfo &s : d->spalten)
        s.zeile = nummern[s.zeile];
    d->zeilenAnzahlSatz = n;
}

QSizeF TListenDruck::Blatt(bool quer)
{
    // The page size is first put upright, shorter side as width, whichever way the printer reports
    // it. A4 thus gives 210 x 297, and 297 x 210 for quer.
    const QSizeF hoch = SharedPrinter().pageLayout().pageSize().size(QPageSize::Millimeter);
    const QSizeF a(std::min(hoch.width(), hoch.height()), std::max(hoch.width(), hoch.height()));
    return quer ? a.transposed() : a;
}

QString TListenDruck::RaenderFehler(bool quer, int links, int rechts, int oben, int unten)
{
    // For upright A4, margins of 80 mm left and right leave 210 - 160 = 50 mm, which just passes;
    // one more millimetre on either side leaves 49 and returns the message.
    const QSizeF blatt = Blatt(quer);
    const int breite = int(blatt.width()) - links - rechts;
    const int hoehe = int(blatt.height()) - oben - unten;
    if (breite >= kMinDruckflaeche && hoehe >= kMinDruckflaeche)
        return {};
    return QStringLiteral("Die Ränder lassen vom Blatt (%1 x %2 mm, %3) zu wenig zum Drucken: "
                          "%4 x %5 mm. Es müssen mindestens %6 mm in der Breite und in der Höhe "
                          "bleiben.")
        .arg(int(blatt.width()))
        .arg(int(blatt.height()))
        .arg(quer ? QStringLiteral("Querformat") : QStringLiteral("Hochformat"))
        .arg(breite)
        .arg(hoehe)
        .arg(kMinDruckflaeche);
}

// Each column's room on the paper: its designed box cut at both edges of the printable width.
void TListenDruck::spaltenRaum()
{
    // Depends on the margins, so InitDruck() calls this only after raenderBegrenzen().
    const int breite = GetPosRandRechts();
    for (SpaltenInfo &s : d->spalten) {
        int rechts = s.position + s.breite;
        // Example: a column at 500 without a width, with others of its line at 900 and 1200, ends
        // at 900. Columns at the same position or further left do not limit it.
        if (s.breite == 0) {
            rechts = breite;
            for (const SpaltenInfo &t : std::as_const(d->spalten)) {
                if (t.zeile == s.zeile && t.position > s.position)
                    rechts = std::min(rechts, t.position);
            }
        }
        // Using links as the lower bound for rechts keeps the room from turning negative: on a
        // width of 1900, a column designed from 2100 to 2400 gets 1900 to 1900, a room of zero.
        s.links = std::clamp(s.position, 0, breite);
        s.rechts = std::clamp(rechts, s.links, breite);
    }
}

// Margins a stored design may have from before they were bounded leave at least the printable
// area the designer asks for; each pair shrinks in its proportion.
void TListenDruck::raenderBegrenzen()
{
    const QSizeF blatt(Paper().PrinterSetup().PaperWidth_MM(),
        Paper().PrinterSetup().PaperHeight_MM());
    // Example for a side of 210 mm: frei is 2100 - 500 = 1600. Margins of 1500 and 500 add up to
    // 2000, so the factor 0.8 makes them 1200 and 400. Negative margins count as 0.
    const auto paar = [](int a, int b, double seite) {
        const int frei = std::max(0, int(seite * 10) - kMinDruckflaeche * 10);
        a = std::max(0, a);
        b = std::max(0, b);
        if (a + b <= frei)
            return std::pair(a, b);
        // No division by zero: a + b is greater than frei here, and frei is at least 0.
        const double f = double(frei) / double(a + b);
        return std::pair(int(a * f), int(b * f));
    };
    const auto [links, rechts]
        = paar(d->zahl("RAND_LINKS") * 10, d->zahl("RAND_RECHTS") * 10, blatt.width());
    const auto [oben, unten]
        = paar(d->zahl("RAND_OBEN") * 10, d->zahl("RAND_UNTEN") * 10, blatt.height());
    SetSeitenrandLinks(links);
    SetSeitenrandRechts(rechts);
    SetSeitenrandOben(oben);
    SetSeitenrandUnten(unten);
}

void TListenDruck::druckeInSpalte(
    int links, int rechts, const QString &text, Qt::Alignment ausrichtung)
{
    // The caller selects the font beforehand; it is not a parameter here.
    const QString passend = Kuerzen(text, rechts - links);
    if (passend.isEmpty())
        return;
    // The x handed to PrintText is the point the alignment refers to: the right edge, the middle
    // or the left edge of the room.
    if (ausrichtung == Qt::AlignRight)
        PrintText(rechts, passend, false, Qt::AlignRight);
    else if (ausrichtung == Qt::AlignHCenter)
        PrintText((links + rechts) / 2, passend, false, Qt::AlignHCenter);
    else
        PrintText(links, passend, false, Qt::AlignLeft);
}

void TListenDruck::SetzeSchriftDB(const QString &schrift, bool schmal)
{
    // "Times New Roman;12;BI" gives size 12 in bold italics; an empty text gives Arial 10 without
    // styles. value() returns an empty string for a part that is not there, so short texts need no
    // check of their own.
    const QStringList teile = schrift.split(u';');
    QString name = teile.value(0).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Arial");
    bool ok = false;
    int groesse = teile.value(1).trimmed().toInt(&ok);
    if (!ok || groesse <= 0)
        groesse = 10;
    const QString stile = teile.value(2).toUpper();
    FontStyles stil;
    if (stile.contains(u'B'))
        stil |= FontStyle::Bold;
    if (stile.contains(u'I'))
        stil |= FontStyle::Italic;
    if (stile.contains(u'U'))
        stil |= FontStyle::Underline;
    if (stile.contains(u'S'))
        stil |= FontStyle::StrikeOut;
    SetzeSchrift(name, groesse, stil, Qt::black, schmal);
}

// Follows the selected font, so callers set the font of the text in question before they ask for
// the height.
int TListenDruck::Zeilenhoehe() const
{
    return TDrucken::Zeilenhoehe() + 5;
}

void TListenDruck::InitDruck()
{
    TDrucken::InitDruck();
    liesListe();
    liesDaten();
    liesSpalten();
    // Set before the margins are bounded, because raenderBegrenzen() reads the paper's width and
    // height.
    Paper().PrinterSetup().SetOrientation(d->text("PAPIER_AUSRICHTUNG") == u"Q"
                                              ? QPageLayout::Landscape
                                              : QPageLayout::Portrait);
    raenderBegrenzen();
    SetPosition(SeitenrandOben());
    d->multiLineShort = d->flag("MULTI_LINE_SHORT_DRUCK");
    spaltenRaum();

    // Title lines stack: each is as high as its tallest title font.
    int summe = 0;
    for (int z = 1; z <= d->zeilenAnzahlSatz; ++z) {
        int hoehe = 0;
        for (SpaltenInfo &s : d->spalten) {
            if (s.zeile != z)
                continue;
            s.posTitelY = summe;
            SetzeSchriftDB(s.schriftTitel, false);
            hoehe = std::max(hoehe, Zeilenhoehe());
        }
        summe += hoehe;
    }
    d->maxTitelHoehe = summe;

    const int links = SeitenrandLinks();
    if (d->linien.isEmpty()) {
        d->horLinks = links;
        d->horRechts = links + GetPosRandRechts(); // the right margin in the sheet's units
    } else {
        // With vertical lines in the design, the horizontal ones reach from the left margin just
        // far enough to cover the columns and the vertical lines, instead of running across the
        // full width.
        d->horLinks = d->horRechts = links;
        auto decke = [&](int x) {
            d->horLinks = std::min(d->horLinks, x);
            d->horRechts = std::max(d->horRechts, x);
        };
        for (const SpaltenInfo &s : d->spalten) {
            decke(links + s.links);
            decke(links + s.rechts);
        }
        for (const SenkrechteLinie &l : d->linien)
            decke(links + l.position * 10);
    }
}

// An empty flag name draws without asking the design, for a caller that has already tested its own
// condition. A line that is switched off takes no height either.
void TListenDruck::linieWaagerecht(const QString &flag, const QString &art, int breite)
{
    if (!flag.isEmpty() && d->text(flag.toLatin1().constData()) != u"T")
        return;
    Paper().SetPen(linienArt(art.trimmed()), Qt::black, breite / 10.0);
    Paper().Line(d->horLinks, Position(), d->horRechts, Position());
    // The feed is at least 10: a breite of 300 gives 15, one of 100 gives 10 instead of 5.
    // PreviewPrint() reserves the same amount in its page check, so the two formulas must stay
    // equal.
    IncPos(std::max(breite / 20, 10));
}

void TListenDruck::Kopf()
{
    TDrucken::Kopf();
    const int breite = GetPosRandRechts();
    constexpr int kAbstand = 30; // 3 mm between texts of one line
    if (m_isTierListe && DM) {
        // Left of the page number the base puts at 40 % of the width.
        SetzeSchrift(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
        // Example: with a width of 1900 and a page text 160 wide, the site name may reach to 760 -
        // 80 - 30 = 650.
        const int seite = Paper().TextWidth(QStringLiteral("Seite ") + QString::number(AktSeite()));
        SetPosition(GetPosRandUnten() + 10);
        druckeInSpalte(0, int(0.4 * breite) - seite / 2 - kAbstand,
            DM->GetBetriebsstaetteName(d->betriebsstaette), Qt::AlignLeft);
    }

    // The date stamp keeps its place; the title takes the rest of the line beside it.
    SetPosition(SeitenrandOben());
    SetzeSchriftDB(d->text("SCHRIFT"), false);
    QString titel = d->text("TITEL");
    if (!d->titelExt.isEmpty())
        titel += QStringLiteral(" (") + d->titelExt + u')';
    const QString stand =
        QStringLiteral("Stand: ") + ProgrammDatum().toString(QStringLiteral("dd.MM.yyyy"));
    // links and rechts enclose the room left for the title. A stamp 400 wide on the right of a
    // 1900 line moves rechts to 1900 - 400 - 30 = 1470.
    int links = 0;
    int rechts = breite;
    if (d->text("STAND") == u"L") {
        druckeInSpalte(0, breite, stand, Qt::AlignLeft);
        links = std::min(breite, Paper().TextWidth(stand) + kAbstand);
    } else if (d->text("STAND") == u"R") {
        druckeInSpalte(0, breite, stand, Qt::AlignRight);
        rechts = std::max(0, breite - Paper().TextWidth(stand) - kAbstand);
    }
    // Cut before it is measured, so that w below is the width of the text that really prints.
    titel = Kuerzen(titel, rechts - links);
    const QString ausrichtungTitel = d->text("AUSRICHTUNG");
    if (ausrichtungTitel == u"L") {
        druckeInSpalte(links, rechts, titel, Qt::AlignLeft);
    } else if (ausrichtungTitel == u"R") {
        druckeInSpalte(links, rechts, titel, Qt::AlignRight);
    } else {
        // Centred on the sheet while that leaves the stamp free, else as near to it as fits.
        const int w = Paper().TextWidth(titel);
        // Example: a room from 430 to 1900 and a title 1200 wide allow middles from 1030 to 1300;
        // the sheet's middle 950 is too far left, so 1030 is used and the title starts at 430. The
        // inner max keeps the upper bound from dropping below the lower one, as std::clamp
        // requires.
        const int mitte = std::clamp(breite / 2, links + w / 2, std::max(links + w / 2, rechts - w / 2));
        // The box is two units wider than the title (103 for a w of 101), so halving an odd width
        // does not make it too narrow.
        druckeInSpalte(mitte - w / 2 - 1, mitte + (w + 1) / 2 + 1, titel, Qt::AlignHCenter);
    }

    IncPos(int(Zeilenhoehe() * 1.5));
    // Noted before the horizontal line moves the position on, so vertical lines that include the
    // titles start at that line.
    d->verLinieTitel = Position();
    linieWaagerecht(QStringLiteral("LINIE_UEBER_TITEL"), d->text("LINIE_UEBER_TITEL_ART"),
                    d->zahl("LINIE_UEBER_TITEL_BREITE"));
    const int titelY = Position();
    for (const SpaltenInfo &s : d->spalten) {
        SetzeSchriftDB(s.schriftTitel, false);
        // Each title is placed from the top of the block, so the order in which the columns come
        // does not matter.
        SetPosition(titelY + s.posTitelY);
        druckeInSpalte(s.links, s.rechts, s.titel, s.ausrichtung);
    }
    SetPosition(titelY + d->maxTitelHoehe);
    d->verLinieUTitel = Position();
    linieWaagerecht(QStringLiteral("LINIE_UNTER_TITEL"), d->text("LINIE_UNTER_TITEL_ART"),
                    d->zahl("LINIE_UNTER_TITEL_BREITE"));
    d->zeile = 0;
}

// Runs when a page is finished, because only then is the length of the vertical lines known.
void TListenDruck::senkrechteLinien()
{
    d->verLinieUnten = Position();
    linieWaagerecht(QStringLiteral("LINIE_UNTEN"), d->text("LINIE_UNTEN_ART"),
                    d->zahl("LINIE_UNTEN_BREITE"));
    for (const SenkrechteLinie &l : d->linien) {
        // Paper().Line works in sheet coordinates, hence the added left margin.
        const int x = SeitenrandLinks() + l.position * 10;
        Paper().SetPen(linienArt(l.art), Qt::black, l.breite / 10.0);
        Paper().Line(x, l.beginnTitel ? d->verLinieTitel : d->verLinieUTitel, x,
                     d->verLinieUnten);
    }
}

// The vertical lines come first, as they need the end position of the page being left; the new
// head then sets their start for the next page.
void TListenDruck::NeueSeite()
{
    senkrechteLinien();
    TDrucken::NeueSeite();
    Kopf();
}

namespace {

// Text of a column in one row: the running number, the fixed value or the formatted data. It is
// empty for other special fields and for columns the rows do not have.
QString zellenText(const SpaltenInfo &s, const QList<QVariant> &zeile, int nummer)
{
    if (s.spezial) {
        if (IstLaufendeNummer(s.feld))
            return QString::number(nummer);
        return IstFesterWert(s.feld) ? s.wert : QString();
    }
    if (s.feldIndex < 0)
        return {};
    // feldIndex comes from namen, and each row has one value per name, so the index lies inside
    // the row.
    return DisplayFormat::formatField(zeile.at(s.feldIndex), s.format);
}

// An empty date counts as due.
bool faellig(const QVariant &wert)
{
    QDate datum;
    if (wert.typeId() == QMetaType::QDateTime)
        datum = wert.toDateTime().date();
    else if (wert.typeId() == QMetaType::QDate)
        datum = wert.toDate();
    // The current program date itself already counts as due, and so does a value that is not of a
    // date type, since it leaves datum invalid.
    return !datum.isValid() || datum <= ProgrammDatum();
}

} // namespace

void TListenDruck::statusBild(int x, int breite, const QString &wert)
{
    // A text that is not a whole number, an empty one included, draws nothing.
    bool ok = false;
    const int index = wert.trimmed().toInt(&ok);
    if (!ok)
        return;
    // Without settings the black-and-white pictures are used.
    const bool schwarzWeiss = !Einstellungen || Einstellungen->GetValueBool(sStatusIconSW);
    const QPixmap bild =
        StatusBilder(schwarzWeiss ? StatusBildArt::GrossSW : StatusBildArt::Gross).image(index);
    if (bild.isNull())
        return;
    // The picture is square, its side being the line height or the column width, whichever is
    // smaller.
    const int h = std::min(Zeilenhoehe(), breite);
    if (h <= 0)
        return;
    Paper().StretchDraw(QRect(SeitenrandLinks() + x, Position(), h, h), bild.toImage());
}

void TListenDruck::PreviewPrint()
{
    try {
        InitDruck();
        Kopf();
        // A separating line follows after this many records; the minimum of 1 keeps the modulo
        // below from dividing by zero.
        const int n = std::max(1, d->zahl("LINIE_ZWISCHEN_ZEILEN"));
        const bool linieZwischen = d->flag("LINIE_ZWISCHEN");
        const int linieBreite = d->zahl("LINIE_ZWISCHEN_BREITE");
        bool gruppen = false;
        // The gap before a new group is 35 or three quarters of the tallest line among the
        // grouping columns: a line height of 60 gives 45.
        int gruppenAbstand = 35;
        for (const SpaltenInfo &s : d->spalten) {
            if (!s.leerzeile)
                continue;
            gruppen = true;
            SetzeSchriftDB(s.schrift, s.schriftSchmal);
            gruppenAbstand = std::max(gruppenAbstand, Zeilenhoehe() * 3 / 4);
        }
        const QString fettFeld = d->text("DATUM_VERGANGEN_FETT").trimmed().toUpper();
        // -1 switches the bold rule off, for an empty field name as well as for one the rows do
        // not have.
        const int fettIndex = fettFeld.isEmpty() ? -1 : int(d->namen.indexOf(fettFeld));

        QString alterSchluessel;
        for (int r = 0; r < d->zeilen.size(); ++r) {
            const QList<QVariant> &zeile = d->zeilen.at(r);
            const int nummer = r + 1;
            if (gruppen) {
                QString schluessel;
                for (const SpaltenInfo &s : d->spalten) {
                    // The separator keeps neighbouring values apart: without it, "a" and "bc"
                    // would give the same key as "ab" and "c". Special fields stay out, otherwise
                    // a running number would start a new group with each row.
                    if (s.leerzeile && !s.spezial && s.feldIndex >= 0)
                        schluessel += zellenText(s, zeile, nummer) + QChar(0x1f);
                }
                if (r > 0 && schluessel != alterSchluessel)
                    IncPos(gruppenAbstand);
                alterSchluessel = schluessel;
            }
            const bool fett = fettIndex >= 0 && faellig(zeile.at(fettIndex));
            // Used for measuring and for printing alike: bold can change the width of a text and
            // with it the number of wrapped lines.
            auto schrift = [&](const SpaltenInfo &s) {
                SetzeSchriftDB(s.schrift, s.schriftSchmal);
                if (fett)
                    SetzeSchriftStil(SchrStil() | FontStyle::Bold);
            };
            // Both passes ask the same question, so the measured height fits what is printed. With
            // multiLineShort, a line whose texts are all blank gets height 0 and disappears from
            // the record.
            auto auslassen = [&](const SpaltenInfo &s, const QString &text) {
                if (!s.spezial && s.feldIndex < 0)
                    return true;
                return d->multiLineShort && text.trimmed().isEmpty();
            };

            // Measure the record block.
            QList<int> hoehen(d->zeilenAnzahlSatz + 1, 0);
            // oben is the top of the current line inside the block, unten the lowest point reached
            // by a text so far.
            int oben = 0;
            int unten = 0;
            for (int z = 1; z <= d->zeilenAnzahlSatz; ++z) {
                for (const SpaltenInfo &s : d->spalten) {
                    const QString text = zellenText(s, zeile, nummer);
                    if (s.zeile != z || auslassen(s, text))
                        continue;
                    schrift(s);
                    const int h = Zeilenhoehe();
                    hoehen[z] = std::max(hoehen[z], h);
                    int zeilen = 1;
                    if (s.zeilenumbruch && !s.spezial && !s.status)
                        zeilen = int(Umbrechen(text, s.rechts - s.links).size());
                    unten = std::max(unten, oben + zeilen * h);
                }
                oben += hoehen[z];
            }
            const int linie = std::max(linieBreite / 20, 10);
            // Has to be known before the page check, which must count the height of the separating
            // line too.
            const bool mitLinie = linieZwischen && d->zeile > 0 && d->zeile % n == 0;
            CheckNeueSeite(unten + (mitLinie ? linie : 0));
            // Tested again instead of using mitLinie: if the check has started a new page, Kopf()
            // has set d->zeile to 0 and the line must not be drawn.
            if (linieZwischen && d->zeile > 0 && d->zeile % n == 0)
                linieWaagerecht({}, d->text("LINIE_ZWISCHEN_ART"), linieBreite);
            ++d->zeile;

            const int blockOben = Position();
            for (int z = 1; z <= d->zeilenAnzahlSatz; ++z) {
                const int zeileOben = Position();
                for (const SpaltenInfo &s : d->spalten) {
                    const QString text = zellenText(s, zeile, nummer);
                    if (s.zeile != z || auslassen(s, text))
                        continue;
                    schrift(s);
                    if (s.status) {
                        statusBild(s.links, s.rechts - s.links, text);
                        continue;
                    }
                    // Every value stays in its column: wrapped (also inside a word) or cut.
                    if (s.zeilenumbruch && !s.spezial)
                        PrintBlock(s.links, s.rechts,
                            Umbrechen(text, s.rechts - s.links).join(u'\n'), false);
                    else
                        druckeInSpalte(s.links, s.rechts, text, s.ausrichtung);
                    // Back to the top of the line, so that the next column starts at the same
                    // height whatever this one has printed.
                    SetPosition(zeileOben);
                }
                SetPosition(zeileOben + hoehen[z]);
            }
            // Moves below the lowest text of the record, which may be a wrapped one reaching past
            // the last line.
            SetPosition(blockOben + unten);
        }
        // The last page is not followed by a NeueSeite(), so its vertical lines are drawn here.
        senkrechteLinien();
    } catch (...) {
        // The preview learns the number of pages reached even when the run breaks off; the
        // exception then goes on to the caller.
        Preview().SetMaxPage(AktSeite());
        throw;
    }
    Preview().SetMaxPage(AktSeite());
}
