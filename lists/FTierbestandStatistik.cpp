/*
 * Asks for period, kind and forecast of the herd-size chart and draws it in an MDI window. The two
 * classes share no object: the dialog stores the choice in the settings, and the window reads it
 * from there when it opens. Zeige runs both steps, while Oeffne alone draws the choice stored
 * last. The finished chart object then serves the double click and the print preview.
 */
#include "FTierbestandStatistik.h"

#include "StatistikDaten.h"
#include "Tierbestand.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/ZeigeModal.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHilfe = 12200;
// The longest period: 24 months.
constexpr int MaxMonate = 24;
} // namespace

TfrmTierbestandAuswahl::TfrmTierbestandAuswahl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmTierbestandAuswahl"_s);
    setWindowTitle(u"Tierbestand"_s);
    SetzeHilfeKontext(this, kHilfe);
    auto *layout = new QVBoxLayout(this);
    auto *zeitraum = new QGroupBox(u"Berechnungszeitraum"_s, this);
    auto *form = new QFormLayout(zeitraum);
    m_von = new THVDateEdit(zeitraum);
    m_von->setObjectName(u"von"_s);
    m_bis = new THVDateEdit(zeitraum);
    m_bis->setObjectName(u"bis"_s);
    form->addRow(u"von:"_s, m_von);
    form->addRow(u"bis:"_s, m_bis);
    layout->addWidget(zeitraum);
    m_normal = new QRadioButton(u"Komplettbestand normal"_s, this);
    m_normal->setObjectName(u"Komplettnormal"_s);
    m_antrag = new QRadioButton(u"Komplettbestand Antrag"_s, this);
    m_antrag->setObjectName(u"komplettantrag"_s);
    m_kuehe = new QRadioButton(u"nur Kühe"_s, this);
    m_kuehe->setObjectName(u"Kuhe"_s);
    m_prognose = new QCheckBox(u"mit Prognose"_s, this);
    m_prognose->setObjectName(u"Prognose"_s);
    for (QWidget *w : {static_cast<QWidget *>(m_normal), static_cast<QWidget *>(m_antrag),
             static_cast<QWidget *>(m_kuehe), static_cast<QWidget *>(m_prognose)})
        layout->addWidget(w);
    m_normal->setChecked(true);
    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"Ok"_s);
    knoepfe->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole)->setObjectName(u"Abbrechen"_s);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, Abgesichert([this] {
        if (Pruefen())
            accept();
    }));
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Disabling the box does not clear its check mark, so the forecast choice returns when another
    // kind is picked.
    connect(
        m_kuehe, &QRadioButton::toggled, this, [this](bool an) { m_prognose->setEnabled(!an); });
    connect(m_von, &THVDateEdit::dateChanged, this, Abgesichert([this] { vonExit(); }));
    connect(m_bis, &THVDateEdit::dateChanged, this, Abgesichert([this] { bisExit(); }));
}

TfrmTierbestandAuswahl::~TfrmTierbestandAuswahl() = default;

// Restores the choice stored by Pruefen. A missing date falls back to the first or last day of the
// program date's year, and a kind other than 1 or 2 to the normal herd.
void TfrmTierbestandAuswahl::Init()
{
    const int jahr = ProgrammDatum().year();
    const QDate von = Einstellungen->GetValueDate(sTierbestandStatVon);
    const QDate bis = Einstellungen->GetValueDate(sTierbestandStatBis);
    m_von->setDate(von.isValid() ? von : QDate(jahr, 1, 1));
    m_bis->setDate(bis.isValid() ? bis : QDate(jahr, 12, 31));
    switch (Einstellungen->GetValueInt(sTierbestandStatArt)) {
    case 1:
        m_antrag->setChecked(true);
        break;
    case 2:
        m_kuehe->setChecked(true);
        break;
    default:
        m_normal->setChecked(true);
        break;
    }
    m_prognose->setChecked(Einstellungen->GetValueBool(sTierbestandStatPrognose));
    // Set directly, because toggled fires only when the button changes.
    m_prognose->setEnabled(!m_kuehe->isChecked());
}

// Keeps the period valid after a change of the start by moving the end. The start is first limited
// to the program date. An end before it is pulled up to it, and one 24 months or more later is
// cut: a start on 1 January allows 31 December of the following year at most.
void TfrmTierbestandAuswahl::vonExit()
{
    const auto von = m_von->date();
    if (!von)
        return;
    if (*von > ProgrammDatum())
        m_von->setDate(ProgrammDatum());
    // Read again, since the line above may have replaced the date.
    const QDate v = *m_von->date();
    const auto bis = m_bis->date();
    if (!bis || *bis < v)
        m_bis->setDate(v);
    else if (*bis >= v.addMonths(MaxMonate))
        m_bis->setDate(v.addMonths(MaxMonate).addDays(-1));
}

// The counterpart of vonExit: here the end stays and the start moves. An end on 31 December moves
// a start that is too early to 1 January of the year before. The end may lie in the future, the
// start set here may not, hence the minimum with the program date.
void TfrmTierbestandAuswahl::bisExit()
{
    const auto bis = m_bis->date();
    if (!bis)
        return;
    const auto von = m_von->date();
    if (!von || *von > *bis)
        m_von->setDate(std::min(*bis, ProgrammDatum()));
    else if (*von <= bis->addMonths(-MaxMonate))
        m_von->setDate(bis->addMonths(-MaxMonate).addDays(1));
}

bool TfrmTierbestandAuswahl::Pruefen()
{
    const auto von = m_von->date();
    if (!von) {
        ZeigeInfo(u"Geben Sie ein gültiges 'Von'-Datum ein"_s);
        m_von->setFocus();
        return false;
    }
    const auto bis = m_bis->date();
    if (!bis) {
        ZeigeInfo(u"Geben Sie ein gültiges 'Bis'-Datum ein"_s);
        m_bis->setFocus();
        return false;
    }
    // The box can be checked yet disabled, so the kind has to be tested as well.
    const bool prognose = m_prognose->isChecked() && !m_kuehe->isChecked();
    const QDate heute = ProgrammDatum();
    // Only a hint: the choice is stored and accepted all the same.
    if (Einstellungen->AktBetriebListen() != 0 && prognose && *bis > heute) {
        ZeigeInfo(u"Eine Bestandsprognose liefert nur bei der Auswahl\r"
                  "aller Betriebsstätten sinnvolle Ergebnisse!"_s);
    }
    Einstellungen->SetValueDate(sTierbestandStatVon, *von);
    // With the forecast box unchecked, an end after the program date is cut back to it, as there
    // is nothing to count beyond that day.
    Einstellungen->SetValueDate(
        sTierbestandStatBis, !m_prognose->isChecked() && *bis > heute ? heute : *bis);
    Einstellungen->SetValueBool(sTierbestandStatPrognose, m_prognose->isChecked());
    // These numbers must match the switch in Init and the order of TTierbestandArt, into which
    // oeffnen casts them.
    Einstellungen->SetValueInt(
        sTierbestandStatArt, m_kuehe->isChecked() ? 2 : (m_antrag->isChecked() ? 1 : 0));
    return true;
}

TfrmTierbestandStatistik::TfrmTierbestandStatistik(QSize mdiGroesse, QWidget *parent)
    : TfrmStatistikMitDaten(mdiGroesse, 15, parent)
{
    setObjectName(u"frmTierbestandStatistik"_s);
    setWindowTitle(u"Tierbestand"_s);
    SetzeHilfeKontext(this, kHilfe);
}

TfrmTierbestandStatistik::~TfrmTierbestandStatistik()
{
    m_grafik.reset(); // draws on the base's bitmap: it goes first
}

// Cancelling the dialog opens no window.
void TfrmTierbestandStatistik::Zeige(QWidget *owner, const AnzahlChanged &anzahl)
{
    if (ZeigeAuswahl<TfrmTierbestandAuswahl>(
            owner, [](TfrmTierbestandAuswahl &dialog) { dialog.Init(); }))
        Oeffne(owner, anzahl);
}

TfrmTierbestandStatistik *TfrmTierbestandStatistik::Oeffne(
    QWidget *owner, const AnzahlChanged &anzahl)
{
    return OeffneStatistikFenster<TfrmTierbestandStatistik>(
        owner, [&anzahl](TfrmTierbestandStatistik &f) { f.oeffnen(anzahl); });
}

// Creates the chart on this window's drawing surface and transaction, then hands ZeigeGrafik the
// step that sets it up from the settings. If drawing throws, OeffneStatistikFenster deletes the
// window.
void TfrmTierbestandStatistik::oeffnen(const AnzahlChanged &anzahl)
{
    SetOnAnzahlChanged(anzahl);
    m_grafik = std::make_unique<TTierbestand>(Zeichenflaeche(), &Transaktion(), MDIGroesse());
    TTierbestand &g = *m_grafik;
    ZeigeGrafik(g, [&g] {
        g.SetPrognose(Einstellungen->GetValueBool(sTierbestandStatPrognose));
        // The clamp keeps a stray number in the settings inside the enumeration; a 7 becomes 2.
        g.SetArt(
            TTierbestandArt(std::clamp(Einstellungen->GetValueInt(sTierbestandStatArt), 0, 2)));
        g.SetGVLinie(Einstellungen->GetValueBool(sTierbestandStatGVLinie));
        g.Setvon(Einstellungen->GetValueDate(sTierbestandStatVon));
        g.Setbis(Einstellungen->GetValueDate(sTierbestandStatBis));
        g.SetStall(Einstellungen->AktBetriebListen());
    });
    setWindowTitle(g.Titel());
    // The callback is optional, so it is tested before the call.
    if (anzahl)
        anzahl();
}

void TfrmTierbestandStatistik::StatistikDblClick(QPoint p)
{
    // The right edge is already outside. Only the x position counts, so a click at any height in a
    // column gives the same day.
    if (!m_grafik || p.x() < m_grafik->Links() || p.x() >= m_grafik->Rechts())
        return;
    QString datum;
    QStringList werte;
    m_grafik->GetDaten(p.x(), datum, werte);
    const QList<TTierbestandSerie> &serien = TierbestandSerien(m_grafik->Art());
    QList<TStatistikDaten::Zeile> zeilen;
    // Values and series belong together by index; the shorter list ends the loop, so neither is
    // read past its end.
    for (qsizetype i = 0; i < werte.size() && i < serien.size(); ++i) {
        const TTierbestandSerie &s = serien.at(i);
        zeilen.append({s.text, werte.at(i), s.fuellung, s.schrift});
    }
    Daten()->Fuellen(datum, zeilen);
    // The panel is placed by the middle of the day's column, not by the exact click point.
    Daten()->Platzieren(int(m_grafik->GetTagMitte(p.x())), Bild().size());
}

void TfrmTierbestandStatistik::DruckVorschau()
{
    if (!m_grafik)
        return;
    // Printing uses a second chart object filled from the shown one, so the chart on the screen
    // keeps its own drawing surface.
    TTierbestand druck(&Transaktion(), true);
    druck.Copy(*m_grafik);
    druck.Drucken();
}
