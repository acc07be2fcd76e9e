/*
 * Asks for a period and shows the herd's insemination index for it in a window. The dialog and the
 * window share no object: OkClick stores the two dates in the settings and Oeffnen reads them
 * back, so the dialog has to be accepted first. ZeigeBesamungsindexStatistik keeps this order. The
 * printout is a second chart that takes over the period of the one on the screen.
 */
#include "FBesamungsindexStatistik.h"

#include "BesamungsindexBestand.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Help context shared by the dialog and the chart window.
constexpr int kHilfe = 12300;

QString titel(const QDate &von, const QDate &bis)
{
    return u"Besamungsindex von %1 bis %2"_s.arg(
        von.toString(u"dd.MM.yyyy"_s), bis.toString(u"dd.MM.yyyy"_s));
}

} // namespace

TfrmBesamungsindexAuswahl::TfrmBesamungsindexAuswahl(QWidget *owner)
    : QDialog(owner)
    , von(new THVDateEdit(this))
    , bis(new THVDateEdit(this))
{
    setObjectName(u"frmBesamungsindexAuswahl"_s);
    setWindowTitle(u"Besamungsindex"_s);
    SetzeHilfeKontext(this, kHilfe);
    von->setObjectName(u"von"_s);
    bis->setObjectName(u"bis"_s);
    auto *gruppe = new QGroupBox(u"Berechnungszeitraum"_s, this);
    auto *raster = new QGridLayout(gruppe);
    raster->addWidget(new QLabel(u"von"_s, gruppe), 0, 0);
    raster->addWidget(von, 0, 1);
    raster->addWidget(new QLabel(u"bis"_s, gruppe), 1, 0);
    raster->addWidget(bis, 1, 1);
    auto *knoepfe = new QDialogButtonBox(this);
    QPushButton *ok = knoepfe->addButton(u"Ok"_s, QDialogButtonBox::AcceptRole);
    knoepfe->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Leaving one end moves the other so the period never runs backwards.
    connect(von, &THVDateEdit::dateChanged, this, [this] {
        const auto a = von->date(), b = bis->date();
        if (a && b && *b < *a)
            bis->setDate(a);
    });
    // Both ends are equal after a correction, so the other handler finds nothing to change and the
    // two cannot call each other endlessly.
    connect(bis, &THVDateEdit::dateChanged, this, [this] {
        const auto a = von->date(), b = bis->date();
        if (a && b && *a > *b)
            von->setDate(b);
    });
    Init();
}

// Each end falls back on its own when no valid date is stored. With a program date in 2024 the
// defaults are 01.01.2023 and 31.12.2023.
void TfrmBesamungsindexAuswahl::Init()
{
    const int vorjahr = ProgrammDatum().year() - 1;
    QDate a = Einstellungen->GetValueDate(sBesamungsindexStatVon);
    QDate b = Einstellungen->GetValueDate(sBesamungsindexStatBis);
    von->setDate(a.isValid() ? a : QDate(vorjahr, 1, 1));
    bis->setDate(b.isValid() ? b : QDate(vorjahr, 12, 31));
}

// Missing dates keep the dialog open with the focus on the field concerned, and nothing is stored
// until both are present.
void TfrmBesamungsindexAuswahl::OkClick()
{
    const auto a = von->date();
    if (!a) {
        ZeigeInfo(u"Geben Sie ein gültiges 'Von'-Datum ein"_s);
        von->setFocus();
        return;
    }
    const auto b = bis->date();
    if (!b) {
        ZeigeInfo(u"Geben Sie ein gültiges 'Bis'-Datum ein"_s);
        bis->setFocus();
        return;
    }
    const QDate heute = ProgrammDatum();
    // Dates after the program date are cut back to it. Both ends get the same limit, so their
    // order is kept.
    Einstellungen->SetValueDate(sBesamungsindexStatVon, std::min(*a, heute));
    Einstellungen->SetValueDate(sBesamungsindexStatBis, std::min(*b, heute));
    accept();
}

TfrmBesamungsindexStatistik::TfrmBesamungsindexStatistik(QSize mdiGroesse, QWidget *parent)
    : TfrmGesamtbestandStatistik(mdiGroesse, parent)
{
    setObjectName(u"frmBesamungsindexStatistik"_s);
    SetzeHilfeKontext(this, kHilfe);
}

TfrmBesamungsindexStatistik::~TfrmBesamungsindexStatistik()
{
    m_grafik.reset(); // draws on the base's bitmap: it goes first
}

// The chart must exist before ZeigeGrafik is called, because the function passed to it sets the
// period on m_grafik.
void TfrmBesamungsindexStatistik::Oeffnen()
{
    m_grafik
        = TBesamungsindexBestand::CreateBildschirm(Zeichenflaeche(), Transaktion(), MDIGroesse());
    const QDate von = Einstellungen->GetValueDate(sBesamungsindexStatVon);
    const QDate bis = Einstellungen->GetValueDate(sBesamungsindexStatBis);
    ZeigeGrafik(*m_grafik, [&] {
        m_grafik->SetVon(von);
        m_grafik->SetBis(bis);
    });
    setWindowTitle(titel(von, bis));
}

// Does nothing until a chart has been opened. The print chart is in colour and copies only the
// period, so it reads its figures from the database again.
void TfrmBesamungsindexStatistik::DruckVorschau()
{
    if (!m_grafik)
        return;
    auto druck = TBesamungsindexBestand::CreateDruck(Transaktion(), true);
    druck->Copy(*m_grafik);
    druck->Drucken();
}

// Returns null when the period dialog is cancelled, otherwise the window that was opened.
TfrmBesamungsindexStatistik *ZeigeBesamungsindexStatistik(
    QWidget *owner, const AnzahlChanged &anzahlChanged)
{
    {
        TfrmBesamungsindexAuswahl auswahl(owner);
        if (auswahl.exec() != QDialog::Accepted)
            return nullptr;
    }
    auto *fenster = new TfrmBesamungsindexStatistik(
        TfrmGesamtbestandStatistik::MDIGroesseVon(owner), nullptr);
    // The window has no parent yet, so a failure while loading must delete it here before the
    // error is passed on.
    try {
        fenster->SetOnAnzahlChanged(anzahlChanged);
        fenster->Oeffnen();
    } catch (...) {
        delete fenster;
        throw;
    }
    fenster->Anzeigen(owner);
    // The callback may be empty and is called only after the window has been shown.
    if (anzahlChanged)
        anzahlChanged();
    return fenster;
}
