/*
 * Shows the calving-interval chart and follows the mouse over it. An event filter on the base
 * window's picture widget passes each position to StatistikMausBewegung, which asks the chart for
 * the year and redraws when that changes. The chart draws on the base's surface and is created by
 * oeffnen; until then mouse moves do nothing.
 */
#include "FZwischenkalbezeitStatistik.h"

#include "FStatistikFenster.h"
#include "ZwischenkalbezeitBestand.h"

#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHilfe = 12400;
}

TfrmZwischenkalbezeitStatistik::TfrmZwischenkalbezeitStatistik(QSize mdiGroesse, QWidget *parent)
    : TfrmGesamtbestandStatistik(mdiGroesse, parent)
{
    setObjectName(u"frmZwischenkalbezeitStatistik"_s);
    setWindowTitle(u"Zwischenkalbezeit"_s);
    SetzeHilfeKontext(this, kHilfe);
    // The base constructor must already have created a widget of this name, as the pointer is used
    // at once.
    m_bild = findChild<QWidget *>(u"Statistik"_s);
    // Without tracking, Qt reports moves only while a mouse button is held.
    m_bild->setMouseTracking(true);
    m_bild->installEventFilter(this);
}

TfrmZwischenkalbezeitStatistik::~TfrmZwischenkalbezeitStatistik()
{
    m_grafik.reset(); // draws on the base's bitmap: it goes first
}

TfrmZwischenkalbezeitStatistik *TfrmZwischenkalbezeitStatistik::Zeige(
    QWidget *owner, const AnzahlChanged &anzahl)
{
    return OeffneStatistikFenster<TfrmZwischenkalbezeitStatistik>(
        owner, [&anzahl](TfrmZwischenkalbezeitStatistik &f) { f.oeffnen(anzahl); });
}

void TfrmZwischenkalbezeitStatistik::oeffnen(const AnzahlChanged &anzahl)
{
    SetOnAnzahlChanged(anzahl);
    m_grafik = std::make_unique<TZwischenkalbezeitBestand>(
        Zeichenflaeche(), &Transaktion(), MDIGroesse());
    ZeigeGrafik(*m_grafik);
    if (anzahl)
        anzahl();
}

void TfrmZwischenkalbezeitStatistik::StatistikMausBewegung(QPoint p)
{
    if (!m_grafik)
        return;
    const int jahr = m_grafik->GetJahr(p);
    // Spares a redraw for each pixel moved within one year.
    if (jahr == m_jahr)
        return;
    m_jahr = jahr;
    m_grafik->ZeigeStreuung(jahr);
    BildAktualisieren();
}

void TfrmZwischenkalbezeitStatistik::DruckVorschau()
{
    // A separate chart object, so printing leaves the window's chart alone.
    TZwischenkalbezeitBestand druck(&Transaktion(), true);
    druck.Drucken();
}

bool TfrmZwischenkalbezeitStatistik::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bild && event->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        Abgesichert([this, p] { StatistikMausBewegung(p); })();
    }
    return TfrmGesamtbestandStatistik::eventFilter(watched, event);
}
