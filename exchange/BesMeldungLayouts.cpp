/*
 * Turns the current insemination report into one export line or one printed row, in four layouts:
 * a list split by " | ", two fixed-width records and an ADIS file. Each SchreibeFelder builds the
 * file line and, alongside it, the value list stored with the sent report; the three printable
 * layouts fill a list with the same keys in SchreibeSatz. For print, InitDruck starts the first
 * page through Kopf, which calls back DruckeMeldung for the settings block and the column titles,
 * as on later pages. Titles and rows repeat the same x positions, so a column has to be moved in
 * both.
 */
#include "BesMeldungLayouts.h"

#include "DruckBesamungsmeldung.h"

#include <common/ProgVersion.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/GermanFormat.h>
#include <exchange/adis/AdisSchreiber.h>

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty number becomes 0, so a zero-filled field keeps its width: an empty KNR in a field of 3
// is written as "000".
int zahl(const std::optional<int> &wert)
{
    return wert.value_or(0);
}

// Keeps an empty number apart from a real 0, which zahl cannot: the printed column and the value
// of the pair both stay empty.
QString zahlText(const std::optional<int> &wert)
{
    return wert ? QString::number(*wert) : QString();
}

QString kurzDatum(const std::optional<QDate> &datum)
{
    return datum ? GermanFormat::date(*datum) : QString();
}

QString kuhNummer(const std::optional<int> &knr)
{
    return knr ? FormatKuhNummer(*knr) : QString();
}

// The heading block's first lines: each label at 0 and its setting (as text) at wertX.
void einstellungsZeilen(
    TBesMeldungBasis &m, const QList<std::pair<QString, QString>> &zeilen, int wertX)
{
    // The job is used without a check, so the writer must already hold one; Kopf is the caller on
    // each page.
    TDruckBesamungsmeldung &d = *m.Druck();
    d.SetzeSchrift(u"Times New Roman"_s, 10, {}, Qt::black, false);
    for (const auto &[titel, name] : zeilen) {
        d.PrintText(0, titel, false);
        d.PrintText(wertX, m.StationText(name), true);
    }
    d.NeueZeile();
}

// One cell of a printed line. x counts tenths of a millimetre from the left margin; with rechts
// set the text is right-aligned at x, which lines up the digits of number columns.
struct Spalte
{
    int x;
    QString text;
    bool rechts = false;
};

void druckeSpalten(TDruckBesamungsmeldung &d, const QList<Spalte> &spalten)
{
    // The cells share one vertical position, so the line may only advance after the last of them.
    for (const Spalte &s : spalten)
        d.PrintText(s.x, s.text, false, s.rechts ? Qt::AlignRight : Qt::AlignLeft);
    d.NeueZeile();
}

void ueberschriften(TDruckBesamungsmeldung &d, const QList<Spalte> &spalten)
{
    // The bold font stays set after this call; TDruckBesamungsmeldung::Kopf switches back to 10
    // point plain so that the rows do not inherit it.
    d.SetzeSchrift(u"Times New Roman"_s, 12, FontStyle::Bold, Qt::black, false);
    druckeSpalten(d, spalten);
}

// A printed row: page check, separator line, the columns.
void druckeZeile(TDruckBesamungsmeldung &d, const QList<Spalte> &spalten)
{
    // The check comes before the line is drawn, so that the separator and its row land on the same
    // page; a page break also repeats the heading.
    d.TesteNeueSeite();
    d.Linie();
    druckeSpalten(d, spalten);
}

// Maps each byte to one character, so the definition lines keep their column positions.
QString latin1(const std::string &s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text list

QString TBesMeldungHoechstaedt::GetKopf()
{
    // Both values go into a single arg call, which replaces them in one pass: a "%2" typed into
    // the inseminator's name is not taken for a placeholder. A farm number that is no number shows
    // as 0.
    return u"Besamer: %1\r\nBetrieb: %2\r\n\r\nDatum        Nr  Ohrmarke               KNR   "
           "HB-Nr.     Bulle             Doppelbesamung"_s.arg(Einzeilig(StationText(u"Besamer"_s)),
               QString::number(StationZahl(u"Betriebsnummer"_s)));
}

void TBesMeldungHoechstaedt::SchreibeFelder(QString &zeile, QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    // Seven separate strings, because the formatters append to the string they get; the separator
    // is then put between them by join. The value pairs follow the order of the calls.
    QStringList felder(7);
    FeldDatum(felder[0], werte, u"BESAMUNGSDATUM"_s, s.datum, u"dd.MM.yyyy"_s);
    FeldZahl(felder[1], werte, u"BESAMUNG_NR"_s, 1, zahl(s.besNrBy));
    FeldText(felder[2], werte, u"OHRMARKE"_s, 20, s.nummer);
    FeldZahl(felder[3], werte, u"KNR"_s, 3, zahl(s.knr));
    FeldHBNR(felder[4], werte, false, u"HBNR"_s, 8, s.hbnr);
    FeldText(felder[5], werte, u"STIER"_s, 15, s.stier);
    // "No" is two blanks, as wide as "Ja", so the last column keeps its width.
    FeldJaNein(felder[6], werte, u"DOPPELBESAMUNG"_s, s.doppelbesamung, u"  "_s, u"Ja"_s);
    zeile += felder.join(u" | "_s);
}

void TBesMeldungHoechstaedt::InitDruck()
{
    TBesMeldungBasis::InitDruck();
    Druck()->Kopf();
}

void TBesMeldungHoechstaedt::DruckeMeldung()
{
    einstellungsZeilen(
        *this, {{u"Besamer"_s, u"Besamer"_s}, {u"Betrieb"_s, u"Betriebsnummer"_s}}, 200);
    ueberschriften(*Druck(),
        {{0, u"KNR"_s}, {180, u"Ohrmarke"_s}, {560, u"Datum"_s}, {840, u"Nr."_s, true},
            {920, u"Bulle"_s}, {1150, u"HB-Nr."_s}, {1380, u"Doppel"_s}});
}

void TBesMeldungHoechstaedt::SchreibeSatz(QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    AddWert(werte, u"BESAMUNGSDATUM"_s, kurzDatum(s.datum));
    AddWert(werte, u"BESAMUNG_NR"_s, zahlText(s.besNrBy));
    // The pair takes the numeric ear tag, while the row below prints the tag as text.
    AddWert(werte, u"OHRMARKE"_s, s.nummerNum ? QString::number(*s.nummerNum) : QString());
    AddWert(werte, u"KNR"_s, zahlText(s.knr));
    AddWert(werte, u"STIER"_s, s.stier.trimmed());
    AddWert(werte, u"HBNR"_s, NormalisiereHBNR(s.hbnr, false));
    AddWert(werte, u"DOPPELBESAMUNG"_s, s.doppelbesamung);
    druckeZeile(*Druck(),
        {{0, kuhNummer(s.knr)}, {180, s.nummer}, {560, kurzDatum(s.datum)},
            {840, zahlText(s.besNrBy), true}, {920, s.stier}, {1150, s.hbnr},
            {1380, s.doppelbesamung == u"T" ? u"ja"_s : QString()}});
}

// ---------------------------------------------------------------------------------------------
// Record ending "$$"

QString TBesMeldungRUW::GetDateiname(TBesamungsstation station)
{
    // An empty setting leaves just ".txt", and so does one of blanks, since trimming follows the
    // joining; both fall back to the fixed name.
    const QString name = QString(BesMeldungStationText(station, u"EBBPersNr"_s) + u".txt"_s).trimmed();
    return name == u".txt" ? u"BesMeldung.txt"_s : name;
}

void TBesMeldungRUW::SchreibeFelder(QString &zeile, QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    // Split over two fields below: 123456 gives 34 in the first (123456 / 100 = 1234, then % 100)
    // and 56 in the second. An empty number gives "00" twice.
    const int schein = zahl(s.besamungsscheinNr);
    const qint64 person = StationZahl(u"EBBPersNr"_s);
    // Certificate number and date are each spread over two fields, so their pairs are added here
    // in full and the field calls get an empty key, which adds none.
    AddWert(werte, u"BESAMUNGSSCHEIN_NR"_s, zahlText(s.besamungsscheinNr));
    AddWert(werte, u"BESAMUNGSDATUM"_s, kurzDatum(s.datum));
    FeldInt64(zeile, werte, {}, 4, person);
    FeldInt64(zeile, werte, {}, 4, person);
    // The layout carries the certificate's last four digits in two places of two digits.
    FeldZahl(zeile, werte, {}, 2, (schein / 100) % 100);
    // Month and year stand here and the day much later: 5 March 2024 gives "032024" now and "05"
    // after the insemination number.
    FeldDatum(zeile, werte, {}, s.datum, u"MMyyyy"_s);
    FeldInt64(zeile, werte, {}, 2, StationZahl(u"RegionalNr"_s));
    FeldZahl(zeile, werte, {}, 2, schein % 100);
    FeldInt64(zeile, werte, {}, 6, StationZahl(u"Betriebsnummer"_s));
    zeile += u'0';
    AddWert(werte, u"TIERART"_s, s.tierart);
    // The field needs exactly one digit, so an empty or unknown kind also ends as 3, while the
    // pair keeps the original letter.
    zeile += s.tierart == u"K" ? u'1' : s.tierart == u"R" ? u'2' : u'3';
    FeldInt64(zeile, werte, u"OHRMARKE"_s, 10, s.nummerNum.value_or(0));
    FeldZahl(zeile, werte, u"BESAMUNG_NR"_s, 1, zahl(s.besNrBy));
    FeldDatum(zeile, werte, {}, s.datum, u"dd"_s);
    FeldHBNR(zeile, werte, false, u"HBNR"_s, 8, s.hbnr);
    zeile += u"0"_s;
    zeile += u"00000"_s;
    AddWert(werte, u"PORTIONSTEILUNG"_s, s.portionsteilung);
    // One character in each case: a half goes in as it is ("1" or "2"), whereas "F", an empty
    // value or a longer text becomes "0". Anything wider would shift the filler and the "$$".
    zeile
        += s.portionsteilung.size() == 1 && s.portionsteilung != u"F" ? s.portionsteilung : u"0"_s;
    zeile += u"0000000000000"_s;
    zeile += u"$$"_s;
}

void TBesMeldungRUW::InitDruck()
{
    TBesMeldungBasis::InitDruck();
    Druck()->Kopf();
}

void TBesMeldungRUW::DruckeMeldung()
{
    einstellungsZeilen(*this,
        {{u"Personennummer"_s, u"EBBPersNr"_s}, {u"Regionalnummer"_s, u"RegionalNr"_s},
            {u"Betriebsnummer"_s, u"Betriebsnummer"_s}},
        400);
    ueberschriften(*Druck(),
        {{0, u"KNR"_s}, {150, u"Ohrmarke"_s}, {430, u"Art"_s}, {780, u"Bes-Schein"_s, true},
            {830, u"Datum"_s}, {1080, u"Nr."_s, true}, {1130, u"Bulle"_s}, {1310, u"HB-Nr."_s},
            {1490, u"Port.-Teil."_s}});
}

void TBesMeldungRUW::SchreibeSatz(QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    AddWert(werte, u"BESAMUNGSSCHEIN_NR"_s, zahlText(s.besamungsscheinNr));
    AddWert(werte, u"BESAMUNGSDATUM"_s, kurzDatum(s.datum));
    AddWert(werte, u"TIERART"_s, s.tierart);
    AddWert(werte, u"OHRMARKE"_s, s.nummerNum ? QString::number(*s.nummerNum) : QString());
    AddWert(werte, u"BESAMUNG_NR"_s, zahlText(s.besNrBy));
    AddWert(werte, u"HBNR"_s, NormalisiereHBNR(s.hbnr, false));
    AddWert(werte, u"PORTIONSTEILUNG"_s, s.portionsteilung);
    // The same three-way choice as the digit in SchreibeFelder; change both together.
    const QString art = s.tierart == u"K" ? u"Kuh"_s
        : s.tierart == u"R"               ? u"Rind"_s
                                          : u"Erstk.-Kuh"_s;
    druckeZeile(*Druck(),
        {{0, kuhNummer(s.knr)}, {150, s.nummer}, {430, art},
            {780, zahlText(s.besamungsscheinNr), true}, {830, kurzDatum(s.datum)},
            {1080, zahlText(s.besNrBy), true}, {1130, s.stier}, {1310, s.hbnr},
            {1490,
                s.portionsteilung != u"F" && !s.portionsteilung.isEmpty()
                    ? s.portionsteilung + u". Hälfte"_s
                    : QString()}});
}

// ---------------------------------------------------------------------------------------------
// Record starting "X"

void TBesMeldungTriesdorf::SchreibeFelder(QString &zeile, QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    // The fields have no separators, so a reader finds them by position alone. The literal
    // characters between them hold places too, and dropping one moves everything behind it.
    zeile += u'X';
    FeldInt64(zeile, werte, {}, 4, StationZahl(u"Computeraussenstelle"_s));
    FeldZahl(zeile, werte, u"BESAMUNGSSCHEIN_NR"_s, 7, zahl(s.besamungsscheinNr));
    FeldDatum(zeile, werte, u"BESAMUNGSDATUM"_s, s.datum, u"yyMMdd"_s);
    FeldZahl(zeile, werte, u"BESAMUNG_NR"_s, 1, zahl(s.besNrBy));
    FeldInt64(zeile, werte, {}, 4, StationZahl(u"StaendigerBesamer"_s));
    zeile += u'1';
    FeldInt64(zeile, werte, {}, 9, StationZahl(u"Betriebsnummer"_s));
    zeile += u'1';
    FeldInt64(zeile, werte, u"OHRMARKE"_s, 9, s.nummerNum.value_or(0));
    FeldZahl(zeile, werte, u"KNR"_s, 3, zahl(s.knr));
    FeldHBNR(zeile, werte, false, u"HBNR"_s, 8, s.hbnr);
    FeldZahl(zeile, werte, u"EJAKULAT_NR"_s, 5, zahl(s.ejakulatNr));
    // "No" is a blank in this field but "0" in the test bull field below.
    FeldJaNein(zeile, werte, u"DOPPELBESAMUNG"_s, s.doppelbesamung, u" "_s, u"1"_s);
    FeldInt64(zeile, werte, {}, 4, StationZahl(u"Vertragsbesamer"_s));
    FeldJaNein(zeile, werte, u"PRUEFBULLE"_s, s.pruefbulle, u"0"_s, u"1"_s);
    zeile += u"  "_s;
    FeldInt64(zeile, werte, {}, 4, StationZahl(u"TatsVertreter"_s));
    zeile += u'1';
}

void TBesMeldungTriesdorf::InitDruck()
{
    TBesMeldungBasis::InitDruck();
    // Landscape has to come between the two calls: TDruckBesamungsmeldung::InitDruck selects
    // portrait, and Kopf takes the right edge for the date and the separator lines from the page
    // as it is then.
    Druck()->Querformat();
    Druck()->Kopf();
}

void TBesMeldungTriesdorf::DruckeMeldung()
{
    einstellungsZeilen(*this,
        {{u"Betriebsnummer"_s, u"Betriebsnummer"_s},
            {u"Computer-Aussenstelle"_s, u"Computeraussenstelle"_s},
            {u"Ständiger Besamer"_s, u"StaendigerBesamer"_s},
            {u"Vertragsbesamer"_s, u"Vertragsbesamer"_s},
            {u"Tatsächlicher Vertreter"_s, u"TatsVertreter"_s}},
        400);
    ueberschriften(*Druck(),
        {{0, u"KNR"_s}, {180, u"Ohrmarke"_s}, {660, u"Bes-Schein"_s, true}, {740, u"Datum"_s},
            {1020, u"Nr."_s, true}, {1100, u"Bulle"_s}, {1330, u"HB-Nr."_s},
            {1830, u"Ejakulats-Nr."_s, true}, {1910, u"Doppel"_s}, {2140, u"Prüfbulle"_s}});
}

void TBesMeldungTriesdorf::SchreibeSatz(QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    AddWert(werte, u"BESAMUNGSSCHEIN_NR"_s, zahlText(s.besamungsscheinNr));
    AddWert(werte, u"BESAMUNGSDATUM"_s, kurzDatum(s.datum));
    AddWert(werte, u"BESAMUNG_NR"_s, zahlText(s.besNrBy));
    AddWert(werte, u"OHRMARKE"_s, s.nummerNum ? QString::number(*s.nummerNum) : QString());
    AddWert(werte, u"KNR"_s, zahlText(s.knr));
    AddWert(werte, u"HBNR"_s, NormalisiereHBNR(s.hbnr, false));
    AddWert(werte, u"EJAKULAT_NR"_s, zahlText(s.ejakulatNr));
    AddWert(werte, u"DOPPELBESAMUNG"_s, s.doppelbesamung);
    AddWert(werte, u"PRUEFBULLE"_s, s.pruefbulle);
    druckeZeile(*Druck(),
        {{0, kuhNummer(s.knr)}, {180, s.nummer}, {660, zahlText(s.besamungsscheinNr), true},
            {740, kurzDatum(s.datum)}, {1020, zahlText(s.besNrBy), true}, {1100, s.stier},
            {1330, s.hbnr}, {1830, zahlText(s.ejakulatNr), true},
            {1910, s.doppelbesamung == u"T" ? u"ja"_s : QString()},
            {2140, s.pruefbulle == u"T" ? u"ja"_s : QString()}});
}

// ---------------------------------------------------------------------------------------------
// ADIS file

int TBesMeldungADIS::StationsNummer(TBesamungsstation station)
{
    // Indexed by the station's enum value, so the order must follow that enum. A number can occur
    // twice (39 at 1 and 6) and does not lead back to one station. Out of range gives 0.
    static constexpr int kNummern[kBesamungsstationen] = {99, 39, 59, 19, 69, 9, 39, 49, 5, 98};
    return station >= 0 && station < kBesamungsstationen ? kNummern[station] : 0;
}

QString TBesMeldungADIS::LkvNummer(TBesamungsstation station)
{
    const QString lkv = BesMeldungStationText(station, u"Betriebsnummer-LKV"_s).trimmed();
    // Refused rather than cut, since rightJustified leaves a longer text at full length and the
    // record would shift.
    if (lkv.size() > 15) {
        throw BesMeldungFehler(
            u"Die LKV-Betriebsnummer \"%1\" der Station %2 hat mehr als 15 Stellen und passt "
            "nicht in die ADIS-Datei.\nBitte korrigieren Sie sie in den Grundeinstellungen "
            "unter Eigenbesamung."_s.arg(lkv, BesMeldungStationName(station))
                .toStdString());
    }
    // "276091234" becomes "000000276091234"; an empty setting gives fifteen zeros, so the result
    // is never empty.
    return lkv.rightJustified(15, u'0');
}

QString TBesMeldungADIS::GetKopf()
{
    // Read afresh for each header and kept for the report lines, so both carry the same farm
    // number.
    m_lkv = LkvNummer(Station());
    const QString jetzt = BesMeldungJetzt().toString(u"yyyyMMddhhmmss"_s);
    // Pads with blanks and also cuts at n, so a long name or version cannot push the following
    // fields along.
    const auto padded = [](const QString &s, int n) { return s.leftJustified(n, u' ', true); };

    adis::Zeilen d990001;
    adis::schreibeZeile(
        d990001, "DH", 990001, {0, 900002, 900003, 900004, 900006, 900008, 900009, 800004, 800001});
    adis::Zeilen dn;
    adis::schreibeZeile(dn, "DN", 880001, {800004, 800043, 800001});
    adis::schreibeZeile(dn, "DN", 880021, {800603, 800612, 800004, 800001});
    // These items describe the value lines that SchreibeFelder writes, in the same order; a field
    // added or moved there needs the same change here.
    adis::schreibeZeile(dn, "DN", 880013,
        {800004, 800001, 900080, 800170, 900030, 800117, 813704, 800116, 900045, 800164, 821010,
            830052});

    QStringList zeilen;
    zeilen << latin1(d990001.at(0));
    zeilen << u"VH990001DD:     1996    "_s + jetzt + padded(u"HV Bovaro"_s, 24)
            + padded(QString::fromStdString(GetProgVersion()), 8) + u"ADR20031"_s + m_lkv + u"3"_s;
    zeilen << latin1(dn.at(0));
    zeilen << u"VN880001"_s + m_lkv + u"013"_s;
    zeilen << latin1(dn.at(1));
    QString name;
    QString ort;
    // Without settings both names stay empty and are written as 50 blanks each.
    if (Einstellungen) {
        name = Einzeilig(Einstellungen->GetValueString(sBetriebName));
        ort = Einzeilig(Einstellungen->GetValueString(sBetriebOrt));
    }
    zeilen << u"VN880021"_s + padded(name, 50) + padded(ort, 50) + m_lkv + u"3"_s;
    // The definition of 880013 ends the header because its value lines, one for each report,
    // follow directly.
    zeilen << latin1(dn.at(2));
    return zeilen.join(u"\r\n"_s);
}

QString TBesMeldungADIS::GetEnde()
{
    return u"ZN"_s;
}

void TBesMeldungADIS::SchreibeFelder(QString &zeile, QString &werte)
{
    const TBesMeldungSatz &s = Satz();
    // Covers a call without GetKopf before it. Empty can only mean "not read yet", as LkvNummer
    // returns at least 15 characters.
    if (m_lkv.isEmpty())
        m_lkv = LkvNummer(Station());
    zeile += u"VN880013"_s;
    FeldText(zeile, werte, {}, 15, m_lkv);
    zeile += u'3';
    FeldInt64(zeile, werte, u"OHRMARKE"_s, 15, s.nummerNum.value_or(0));
    FeldZahl(zeile, werte, {}, 2, StationsNummer(Station()));
    FeldDatum(zeile, werte, u"BESAMUNGSDATUM"_s, s.datum, u"yyyyMMdd"_s);
    // Unlike the other layouts, this one drops the separators and keeps the whole number, not just
    // the part after the first separator.
    FeldHBNR(zeile, werte, true, u"HBNR"_s, 15, s.hbnr);
    zeile += u'2';
    // Filled from nr with two digits, where the other layouts use besNrBy.
    FeldZahl(zeile, werte, u"BESAMUNG_NR"_s, 2, zahl(s.nr));
    FeldText(zeile, werte, u"STIER"_s, 24, s.stier);
    zeile += u"04"_s;
    // Passed as text, so an empty number does not turn into 0.
    FeldText(zeile, werte, u"EJAKULAT_NR"_s, 15, zahlText(s.ejakulatNr));
    zeile += u"B00"_s;
}
