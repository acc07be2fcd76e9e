/*
 * Computes a cattle register by category and lays it out as a one-page form. Berechne drives one
 * forecast object, once for the reference date and once for the averaging period, turns each day's
 * herd classes into twelve rows through Kategorien, and adds up a thirteenth. The printing class
 * takes a copy of such a result and draws it at fixed coordinates. The row index is the shared
 * key: the label table, the head counts, the factors and the printed rows must all keep the same
 * order.
 */
#include "Viehverzeichnis.h"

#include <controls/ProgrammDatum.h>
#include <controls/TextTools.h>
#include <db/GermanFormat.h>
#include <print/Paper.h>
#include <print/Preview.h>

using namespace Qt::StringLiterals;

namespace {

struct Kategorie
{
    const char16_t *text;
    const char16_t *gvSpalte;
};
// Row order here must match the order of the values in Kategorien(). The printed form does not use
// these labels but has its own wrapped ones in PreviewPrint, so a changed wording has to be made
// in both places.
constexpr Kategorie kKategorien[kViehverzeichnisKategorien] = {
    {u"Bovaros", u"BOVARO"},
    {u"Kälber (Zucht/Mast) bis sechs Monate", u"KALB6M"},
    {u"Männliche Rinder über sechs Monate bis ein Jahr", u"M6M1J"},
    {u"Männliche Rinder über ein Jahr bis zwei Jahre", u"M1J2J"},
    {u"Männliche Rinder über zwei Jahre, Zuchtbullen", u"MU2J"},
    {u"Weibliche Rinder (Zucht/Mast) über sechs Monate bis ein Jahr, Eigene", u"W6M1J"},
    {u"Weibliche Rinder (Zucht/Mast) über sechs Monate bis ein Jahr, Pensionsvieh", u"P6M1J"},
    {u"Weibliche Rinder (Zucht/Mast) über ein Jahr bis zwei Jahre, Eigene", u"W1J2J"},
    {u"Weibliche Rinder (Zucht/Mast) über ein Jahr bis zwei Jahre, Pensionsvieh", u"P1J2J"},
    {u"Andere weibliche Rinder (Zucht/Mast) über zwei Jahre, Eigene", u"WU2J"},
    {u"Andere weibliche Rinder (Zucht/Mast) über zwei Jahre, Pensionsvieh", u"PU2J"},
    {u"Mutter- und Ammenkühe zur Kälbererzeugung", u"MUTTERKUH"},
};

void summiere(TViehverzeichnisSpalte &spalte)
{
    // The sum row is index 12, directly behind the categories 0 to 11, so the loop never adds the
    // sum to itself. Setting it to 0 first lets the function run again on a filled column.
    spalte[kViehverzeichnisSumme] = 0;
    for (int i = 0; i < kViehverzeichnisKategorien; ++i)
        spalte[kViehverzeichnisSumme] += spalte[i];
}

} // namespace

namespace Viehverzeichnis {

QString ZeilenText(int zeile)
{
    // Must come before the range check: 12 also fails zeile < kViehverzeichnisKategorien, so the
    // sum row would otherwise come back without a label.
    if (zeile == kViehverzeichnisSumme)
        return u"Summe"_s;
    if (zeile < 0 || zeile >= kViehverzeichnisKategorien)
        return {};
    return QString::fromUtf16(kKategorien[zeile].text);
}

QString GVSpalte(int zeile)
{
    // The sum row is rejected here as well, because a sum has no factor column of its own.
    if (zeile < 0 || zeile >= kViehverzeichnisKategorien)
        return {};
    return QString::fromUtf16(kKategorien[zeile].gvSpalte);
}

TViehverzeichnisFaktoren Kategorien(const TTierbestandTag &t)
{
    // Row 1, the calves up to six months, joins four herd classes; the other rows take one class
    // each. With 3, 4, 2 and 5 head in those four classes the row holds 14.
    return {double(t[abBovaro]), double(t[abM03] + t[abM36] + t[abW03] + t[abW36]),
        double(t[abM61]), double(t[abM12]), double(t[abMu2]), double(t[abW61]), double(t[abP61]),
        double(t[abW12]), double(t[abP12]), double(t[abWu2]), double(t[abPu2]),
        double(t[abMutterkuh])};
}

QString Zahl(double wert)
{
    // Only 0 and below become blank. A small positive value such as 0.004 still prints, rounded to
    // zero with two decimals.
    if (wert <= 0)
        return {};
    return FormatText(u"%.2f"_s, {wert});
}

TViehverzeichnisWerte Berechne(TPrognoseTierbestand &prognose, const QDate &am, const QDate &von,
    const QDate &bis, bool mitPrognose, const std::optional<TViehverzeichnisFaktoren> &faktoren)
{
    TViehverzeichnisWerte w;
    // Both blocks below use the same forecast object, and the second gives it a new range. The
    // figures of the reference date are therefore copied into w before the period is calculated.
    if (am.isValid()) {
        // A reference date after today comes from the forecast in any case.
        prognose.SetStart(am);
        prognose.SetEnde(am);
        prognose.Berechnen(0);
        const TViehverzeichnisFaktoren k = Kategorien(prognose.GetWerteTag(am));
        // Fills rows 0 to 11 only; summiere then sets row 12.
        std::copy(k.begin(), k.end(), w.bestandAm.begin());
        summiere(w.bestandAm);
    }
    if (von.isValid() && bis.isValid()) {
        const QDate heute = ProgrammDatum();
        // Without the forecast the period is cut at today, and the average is taken over the
        // shortened period, not over the one asked for.
        const QDate ende = !mitPrognose && bis > heute ? heute : bis;
        // Both end days count: 1 to 31 January gives 30 + 1 = 31 days. A period that starts after
        // its end, or after today when the forecast is off, gives 0 or less; the column then stays
        // at 0 and no division takes place.
        const qint64 tage = von.daysTo(ende) + 1;
        if (tage > 0) {
            prognose.SetStart(von);
            prognose.SetEnde(ende);
            prognose.Berechnen(0);
            for (QDate tag = von; tag <= ende; tag = tag.addDays(1)) {
                const TViehverzeichnisFaktoren k = Kategorien(prognose.GetWerteTag(tag));
                for (int i = 0; i < kViehverzeichnisKategorien; ++i)
                    w.bestandDurchschnitt[i] += k[i];
            }
            // Adds up animal days first and divides once: 10 head for 20 days and 13 head for 10
            // days give 330 / 30 = 11.
            for (int i = 0; i < kViehverzeichnisKategorien; ++i)
                w.bestandDurchschnitt[i] /= double(tage);
            // The sum is built from unrounded averages, so the printed rows can differ from it in
            // the last digit: three rows of 1/3 print as 0.33 each, their sum as 1.00.
            summiere(w.bestandDurchschnitt);
        }
    }
    if (faktoren) {
        for (int i = 0; i < kViehverzeichnisKategorien; ++i) {
            w.gvFaktor[i] = (*faktoren)[i];
            // Livestock units rest on the period average, not on the reference date. With no valid
            // period they are 0 although the factors are filled in.
            w.gve[i] = (*faktoren)[i] * w.bestandDurchschnitt[i];
        }
        summiere(w.gve);
    }
    return w;
}

} // namespace Viehverzeichnis

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kBreite = 1670; // width of the form
constexpr int kZeile = 63; // row pitch

} // namespace

// Keeps its own copy of the calculation, so a later recalculation by the caller does not alter the
// printout.
TDruckViehverzeichnis::TDruckViehverzeichnis(
    const TViehverzeichnisBerechnung &berechnung, Betrieb betrieb)
    : m_berechnung(berechnung)
    , m_betrieb(std::move(betrieb))
{
}

double TDruckViehverzeichnis::GVha() const
{
    // Divides the unrounded sum: 45 units on 30 ha give 1.5.
    return m_betrieb.flaeche > 0 ? m_berechnung.werte.gve[kViehverzeichnisSumme] / m_betrieb.flaeche
                                 : 0.0;
}

void TDruckViehverzeichnis::InitDruck()
{
    TDrucken::InitDruck();
    SetSeitenrandLinks(200);
    SetSeitenrandRechts(200);
    SetSeitenrandOben(200);
    SetSeitenrandUnten(200);
    Paper().PrinterSetup().SetOrientation(QPageLayout::Portrait);
    Preview().SetTitle(u"HV Bovaro - Viehverzeichnis"_s);
    // Positions are in tenths of a millimetre, so a margin of 200 is 20 mm. The paper width is
    // read after the orientation and the margins are set because the result depends on both: 2100
    // - 200 = 1900 on A4 portrait.
    m_posRechterRand = int(Paper().PrinterSetup().PaperWidth_MM() * 10.0) - SeitenrandRechts();
}

void TDruckViehverzeichnis::Kopf()
{
    TDrucken::Kopf();
    SetPosition(SeitenrandOben());
    SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
    PrintText(GetPosRandRechts() / 2, u"Viehverzeichnis"_s, false, Qt::AlignHCenter, VAlignTop);
}

void TDruckViehverzeichnis::PreviewPrint()
{
    // Margins and heading come first; everything after them is placed at absolute positions.
    InitDruck();
    Kopf();
    const TViehverzeichnisWerte &w = m_berechnung.werte;
    const auto text = [this](int x, int y, const QString &s, Qt::Alignment align = Qt::AlignLeft,
                          quint32 vAlign = VAlignTop) { PrintText(x, y, s, false, align, vAlign); };
    const auto schrift
        = [this](int groesse) { SetzeSchrift(u"Arial"_s, groesse, {}, Qt::black, false); };

    schrift(12);
    // The three address lines below pass no y of their own, so they depend on this starting
    // position.
    SetPosition(300);
    PrintText(0, m_betrieb.name, true, Qt::AlignLeft, VAlignTop);
    PrintText(0, m_betrieb.adresse, true, Qt::AlignLeft, VAlignTop);
    PrintText(0, m_betrieb.plz + u" "_s + m_betrieb.ort, true, Qt::AlignLeft, VAlignTop);
    text(800, 300, FormatText(u"Landw. Nutzfläche: %.2f ha"_s, {m_betrieb.flaeche}));

    schrift(14);
    text(300, 570, u"Tierart"_s);
    text(1460, 570, u"GVE"_s);
    text(10, 1490, u"Summe"_s);

    schrift(8);
    text(1050, 550, u"Bestand"_s);
    text(880, 600,
        u"am "_s + (m_berechnung.am.isValid() ? GermanFormat::date(m_berechnung.am) : QString()));
    text(1140, 590, u"Im Durchschnitt"_s);
    const auto kurz
        = [](const QDate &d) { return d.isValid() ? d.toString(u"dd.MM.yy"_s) : QString(); };
    text(1120, 620, kurz(m_berechnung.von) + u" - "_s + kurz(m_berechnung.bis));
    text(1380, 670, u"je Tier"_s);
    text(1500, 670, u"im Betrieb"_s);
    // Row i sits at 670 + 63 * i, from 733 for the first category to 1426 for the last. Factors
    // are formatted directly, not through Zahl, so a factor of 0 is shown instead of left blank.
    for (int i = 1; i <= kViehverzeichnisKategorien; ++i)
        text(1450, 670 + kZeile * i, FormatText(u"%.2f"_s, {w.gvFaktor[i - 1]}), Qt::AlignRight);

    schrift(9);
    struct Beschriftung
    {
        const char16_t *text;
        int y;
    };
    // Single-row labels use the same 63-unit pitch. From 1038 to 1363 each group of three lines is
    // one label spanning two rows, its own animals and the boarded ones.
    static constexpr Beschriftung kBeschriftungen[] = {
        {u"Bovaros", 733},
        {u"Kälber (Zucht/Mast) bis sechs Monate", 796},
        {u"Männliche Rinder über sechs Monate bis ein Jahr", 859},
        {u"Männliche Rinder über ein Jahr bis zwei Jahre", 922},
        {u"Männliche Rinder über zwei Jahre, Zuchtbullen", 985},
        {u"Weibliche Rinder", 1038},
        {u"(Zucht/Mast) über sechs", 1074},
        {u"Monate bis ein Jahr", 1111},
        {u"Weibliche Rinder", 1164},
        {u"(Zucht/Mast) über ein", 1200},
        {u"Jahr bis zwei Jahre", 1237},
        {u"Andere weibliche", 1290},
        {u"Rinder (Zucht/Mast)", 1326},
        {u"über zwei Jahre", 1363},
        {u"Mutter- und Ammenkühe zur Kälbererzeugung", 1426},
    };
    for (const Beschriftung &b : kBeschriftungen)
        text(10, b.y, QString::fromUtf16(b.text));
    for (const int y : {1048, 1174, 1300})
        text(430, y, u"Eigene"_s);
    for (const int y : {1115, 1237, 1363})
        text(430, y, u"Pensionsvieh"_s);
    for (int i = 1; i <= kViehverzeichnisKategorien; ++i) {
        const int y = 667 + kZeile * i;
        text(1030, y, Viehverzeichnis::Zahl(w.bestandAm[i - 1]), Qt::AlignRight);
        text(1300, y, Viehverzeichnis::Zahl(w.bestandDurchschnitt[i - 1]), Qt::AlignRight);
        text(1620, y, Viehverzeichnis::Zahl(w.gve[i - 1]), Qt::AlignRight);
    }

    schrift(14);
    text(1620, 1650, FormatText(u"GVE/ha: %.2f"_s, {GVha()}), Qt::AlignRight, VAlignBaseline);
    text(1030, 1490, Viehverzeichnis::Zahl(w.bestandAm[kViehverzeichnisSumme]), Qt::AlignRight);
    text(1300, 1490, Viehverzeichnis::Zahl(w.bestandDurchschnitt[kViehverzeichnisSumme]),
        Qt::AlignRight);
    text(1620, 1490, Viehverzeichnis::Zahl(w.gve[kViehverzeichnisSumme]), Qt::AlignRight);
    schrift(9);
    text(10, 1650, u"GV Schlüssel: "_s + m_berechnung.gvSchluessel, Qt::AlignLeft, VAlignBaseline);

    Paper().SetPen(Qt::SolidLine, Qt::black, 4);
    Linie(0, 550, kBreite, 550);
    Linie(830, 580, 1370, 580);
    Linie(0, 650, kBreite, 650);
    Linie(1370, 1466, 1470, 1466);
    Linie(0, 1570, kBreite, 1570);
    // Horizontal grid lines at 710 to 1466, leaving out x 1370 to 1470, the column of the factors
    // per animal.
    for (int k = 0; k <= 12; ++k) {
        const int y = 710 + kZeile * k;
        // The lines between "Eigene" and "Pensionsvieh" start at the sub-label column.
        Linie(k == 6 || k == 8 || k == 10 ? 415 : 0, y, 1370, y);
        Linie(1470, y, kBreite, y);
    }
    for (const int x : {0, 830, 1370, kBreite})
        Linie(x, 550, x, 1570);
    Linie(1100, 580, 1100, 1570);
    // The sub-label column covers only the six split rows: 710 + 63 * 5 = 1025 to 710 + 63 * 11 =
    // 1403.
    Linie(415, 1025, 415, 1403);
    Linie(1470, 650, 1470, 1466);

    Preview().SetMaxPage(AktSeite());
}
