/*
 * Builds the main window, an MDI area below a button bar and above a status line of three panels,
 * and governs it until it closes. Panel 0 shows the current hint or, without one, information from
 * the active child window; panel 1 shows the farm site and panel 2 the date, which a timer renews.
 * Hints and child activation both end in MenuHintAnzeigen, which works from the hint kept in the
 * private data. Closing runs through closeEvent, which may first ask about unsent messages, and
 * then SchliesseFenster, which the destructor calls as well.
 */
#include "FHaupt.h"

#include "FHauptKind.h"
#include "FHauptPrivate.h"
#include "core/start/GlobalExceptionHandler.h"
#include "core/help/Hilfe.h"

#include <common/HVDebug.h>
#include <controls/DisplayFormat.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/StatusBarEx.h>
#include <db/Error.h>

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTime>
#include <QVBoxLayout>

TfrmHaupt *frmHaupt = nullptr;

THauptKind::~THauptKind() = default;

namespace {

constexpr int leistenHoehe = 39;
constexpr int panelBreite = 160;

// The position is the number hauptdaten::ListenMuster() returns, so reordering the entries changes
// the colour behind a number.
const QColor musterFarben[15] = {
    {255, 255, 255},
    {192, 192, 192},
    {0, 255, 0},
    {255, 255, 0},
    {255, 0, 255},
    {0, 255, 255},
    {255, 200, 145},
    {255, 128, 128},
    {255, 255, 128},
    {128, 255, 128},
    {0, 255, 128},
    {128, 255, 255},
    {94, 174, 255},
    {255, 128, 255},
    {255, 153, 51},
};

} // namespace

// Null when no child is active or the active one is not a THauptKind, so callers must check.
THauptKind *TfrmHaupt::Private::aktivesKind() const
{
    const QMdiSubWindow *sub = mdi->activeSubWindow();
    return sub ? qobject_cast<THauptKind *>(sub->widget()) : nullptr;
}

TfrmHaupt::TfrmHaupt(QWidget *parent)
    : QMainWindow(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("frmHaupt"));
    setWindowTitle(QStringLiteral("HV Bovaro"));
    QIcon kuh;
    for (const int groesse : {16, 32, 48, 64})
        kuh.addPixmap(ListenSymbolBild(5, groesse)); // the cow
    setWindowIcon(kuh);
    SetzeHilfeKontext(this, HilfeKontexte::Hauptfenster);

    d->imgButtonleiste = std::make_unique<ImageList>(QSize(32, 32));
    d->imgSymbole = std::make_unique<ImageList>(QSize(16, 16));
    // Both lists are filled in step, so one symbol index fits either size.
    for (int i = 0; i < ListenSymbolAnzahl(); ++i) {
        d->imgButtonleiste->add(ListenSymbolBild(i, 32));
        d->imgSymbole->add(ListenSymbolBild(i, 16));
    }

    auto *mitte = new QWidget(this);
    auto *layout = new QVBoxLayout(mitte);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->leiste = new TButtonleiste(mitte);
    d->leiste->setFixedHeight(leistenHoehe);
    d->leiste->hintergrund = !hauptdaten::VersteckeSymbolHintergrund();
    layout->addWidget(d->leiste);
    d->mdi = new QMdiArea(mitte);
    d->mdi->setObjectName(QStringLiteral("MDIArea"));
    d->mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d->mdi->setBackground(QColor(171, 171, 171));
    layout->addWidget(d->mdi, 1);
    setCentralWidget(mitte);

    erzeugeAktionen();
    erzeugeMenue();
    erzeugeStatuszeile();
    SetzeHintergrundMuster();

    // Connected only after the status line exists, because MenuHintAnzeigen writes to it.
    connect(d->mdi, &QMdiArea::subWindowActivated, this, Abgesichert([this] {
        AktionenAktualisieren();
        MenuHintAnzeigen();
    }));
    d->datumTimer.setSingleShot(true);
    connect(&d->datumTimer, &QTimer::timeout, this, Abgesichert([this] { ZeigeDatum(); }));
    // The session ends: errors are still logged but no longer shown.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
        [] { GlobalExceptionHandler::setSitzungEndet(true); });

    hauptdaten::Verbinden(*this);
    ZeigeDatum();
    AktionenAktualisieren();
    // Maximised; the available area also where no window manager maximises.
    if (const QScreen *bildschirm = screen())
        setGeometry(bildschirm->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Set last, so code that runs during construction does not reach a half-built window through
    // the global.
    frmHaupt = this;
}

TfrmHaupt::~TfrmHaupt()
{
    // Cleared only if it still points here; another main window may have taken it over.
    if (frmHaupt == this)
        frmHaupt = nullptr;
    // The child windows must go now: d is destroyed before the base class deletes its child
    // widgets, and the activation handler uses d.
    SchliesseFenster();
}

QSize TfrmHaupt::MDIGroesse() const
{
    return d->mdi->viewport()->size();
}

QMdiArea *TfrmHaupt::mdiArea() const
{
    return d->mdi;
}

// The frame takes ownership of fenster, and closing the frame deletes both. A caller that keeps
// the returned pointer must expect it to dangle after that.
QMdiSubWindow *TfrmHaupt::ZeigeKind(QWidget *fenster)
{
    QMdiSubWindow *sub = d->mdi->addSubWindow(fenster);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    fenster->show();
    sub->show();
    d->mdi->setActiveSubWindow(sub);
    return sub;
}

void TfrmHaupt::SchliesseFenster()
{
    // Guarded: closing one window may free another.
    QList<QPointer<QMdiSubWindow>> kinder;
    for (QMdiSubWindow *kind : d->mdi->subWindowList(QMdiArea::CreationOrder))
        kinder.append(kind);
    // Runs from the newest window to the oldest, so later windows go before the ones that were
    // there first.
    for (auto it = kinder.crbegin(); it != kinder.crend(); ++it) {
        const QPointer<QMdiSubWindow> &kind = *it;
        if (!kind)
            continue;
        kind->close();
        delete kind.data(); // also when it refused to close: the frame goes
        // Carries out pending deleteLater calls of all objects at once, so that whatever the
        // closed window released is gone, and its guard null, before the next one is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TfrmHaupt::erzeugeStatuszeile()
{
    auto *zeile = new TStatusBarEx(this, 3);
    zeile->setObjectName(QStringLiteral("Statuszeile"));
    // Scales the 160 pixels from 96 dpi: at 120 dpi the text becomes "200;200", as one argument
    // fills both places.
    const int breite = panelBreite * logicalDpiX() / 96;
    zeile->setPanelWidth(QStringLiteral("%1;%1").arg(breite));
    setStatusBar(zeile);
    d->statuszeile = zeile;
}

QString TfrmHaupt::StatusText(int panel) const
{
    return d->statuszeile->panelText(panel);
}

// Also rearms the single-shot timer. The interval is worked out anew from the clock each time, so
// deviations do not add up from day to day.
void TfrmHaupt::ZeigeDatum()
{
    d->statuszeile->setPanelText(2,
        DisplayFormat::formatDateTime(
            ProgrammDatum(), QTime(), QStringLiteral("dddd, dd.mm.yyyy")));
    d->datumTimer.stop();
    d->datumTimer.setInterval(MillisekundenBisNaechsterTag(QTime::currentTime()));
    d->datumTimer.start();
}

int TfrmHaupt::DatumTimerIntervall() const
{
    return d->datumTimer.interval();
}

// Aims ten seconds past midnight, so that the new day has begun when the date is read. At 23:59:50
// this gives 86410 - 86390 = 20 seconds, or 20000 ms.
int TfrmHaupt::MillisekundenBisNaechsterTag(const QTime &jetzt)
{
    return (86410 - jetzt.second() - jetzt.minute() * 60 - jetzt.hour() * 3600) * 1000;
}

void TfrmHaupt::AktBetriebListeChange()
{
    d->statuszeile->setPanelText(
        1, hauptdaten::BetriebsstaetteName(hauptdaten::AktBetriebListen()));
}

void TfrmHaupt::MenuHintAnzeigen()
{
    // A designed hint may carry a short and a long part: "kurz|lang".
    const qsizetype strich = d->hint.indexOf(u'|');
    // Shows the long part if there is one: "Neu|Neues Tier" gives " Neues Tier". The leading space
    // means an empty hint is not an empty string, hence the trimmed test below.
    QString text = u' ' + (strich >= 0 ? d->hint.mid(strich + 1) : d->hint);
    if (text.trimmed().isEmpty()) {
        if (const THauptKind *kind = d->aktivesKind()) {
            if (kind->IstListe()) {
                // An empty list leaves the panel blank instead of reporting 0 entries.
                if (kind->GetAnzahlZeilen() > 0)
                    text = QStringLiteral(" %1 Einträge in der Liste").arg(kind->GetAnzahlZeilen());
            } else if (!kind->StatusInfo().isEmpty()) {
                text = kind->StatusInfo();
            }
        }
    }
    d->statuszeile->setPanelText(0, text);
}

bool TfrmHaupt::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves an action, which brings the child's
        // information back. Returning true keeps QMainWindow from showing the tip as a message of
        // its own in the status bar.
        d->hint = static_cast<QStatusTipEvent *>(event)->tip();
        MenuHintAnzeigen();
        return true;
    }
    if (event->type() == QEvent::WindowActivate) {
        // The setting is read again on each activation, and the bar is repainted only if it
        // changed.
        const bool hintergrund = !hauptdaten::VersteckeSymbolHintergrund();
        if (d->leiste->hintergrund != hintergrund) {
            d->leiste->hintergrund = hintergrund;
            d->leiste->update();
        }
        AktionenAktualisieren();
    }
    return QMainWindow::event(event);
}

// While this is set, closeEvent skips the question about unsent messages.
void TfrmHaupt::SetUpdateSetupAnstehend(bool anstehend)
{
    d->updateSetupAnstehend = anstehend;
}

// True means the window may close. False comes only after a Yes: the sending action has then been
// triggered, the window stays open and has to be closed again later.
bool TfrmHaupt::FrageHITMeldungen()
{
    if (!hauptdaten::HITFrageProgEnde() || !hauptdaten::IsDBAktiv())
        return true;
    int anzahl = 0;
    try {
        anzahl = hauptdaten::WartendeHITMeldungen();
    } catch (const db::Error &e) {
        // Unable to count: never keep the farmer from closing the program over it.
        DebugMsg(std::string("FrageHITMeldungen: ") + e.what());
        return true;
    }
    if (anzahl <= 0)
        return true;
    if (ZeigeFrage(QStringLiteral("Es sind noch Meldungen an HI - Tier vorbereitet,\n"
                                  "die noch nicht gesendet wurden. Sollen\n"
                                  "diese Meldungen jetzt gesendet werden?"),
            0)
        != ModalResult::Yes)
        return true;
    aktion(QStringLiteral("actHITMeldung"))->trigger();
    return false;
}

void TfrmHaupt::closeEvent(QCloseEvent *event)
{
    // Asked before any child is closed, so a cancelled close leaves the open windows untouched.
    if (!d->updateSetupAnstehend && !FrageHITMeldungen()) {
        event->ignore();
        return;
    }
    SchliesseFenster();
    event->accept();
}

QColor TfrmHaupt::ListenMusterFarbe(int index)
{
    // An index outside 0 to 14 falls back to white, the first entry.
    return index >= 0 && index < 15 ? musterFarben[index] : musterFarben[0];
}

QColor TfrmHaupt::HintergrundMuster() const
{
    return d->hintergrundMuster;
}

void TfrmHaupt::SetzeHintergrundMuster()
{
    const QColor farbe = ListenMusterFarbe(hauptdaten::ListenMuster());
    // The signal goes out only on a real change, so calling this repeatedly costs the listeners
    // nothing.
    if (farbe == d->hintergrundMuster)
        return;
    d->hintergrundMuster = farbe;
    Q_EMIT HintergrundMusterChanged();
}

// The reference is valid only as long as the main window, which owns the list.
ImageList &TfrmHaupt::ImgButtonleiste() const
{
    return *d->imgButtonleiste;
}

ImageList &TfrmHaupt::ImgSymbole() const
{
    return *d->imgSymbole;
}

// Gives null for an unknown name.
QAction *TfrmHaupt::aktion(const QString &name) const
{
    return d->aktionen.value(name);
}

QMenu *TfrmHaupt::MenueListen() const
{
    return d->menueListen;
}

const std::vector<QWidget *> &TfrmHaupt::ButtonleisteEintraege() const
{
    return d->leiste->eintraege;
}
