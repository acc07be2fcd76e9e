/*
 * Starts one worker thread per click and shows what it reports in a list. StartClick builds the
 * thread, connects its log and question handlers, sets its phases and starts it; ThreadBeendet
 * makes the dialog ready for the next run. Two flags hold the state: one says whether a run is
 * active, the other whether the dialog is closing and waiting for it. Closing and destruction both
 * go through aufEndeWarten, which must finish before the thread object is freed.
 */
#include "FAlproSync.h"

#include "AlproErgebnisse.h"
#include "AlproSync.h"
#include "AlproUebertragung.h"

#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>

#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Every line as high as the text plus 3 pixels, so umlauts are never clipped.
class TZeilenHoehe final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width of the base class and replaces just the height; a font 16 pixels high gives
    // a line of 19.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize groesse = QStyledItemDelegate::sizeHint(option, index);
        groesse.setHeight(option.fontMetrics.height() + 3);
        return groesse;
    }
};

} // namespace

struct TfrmAlproSync::Private
{
    QListWidget *protokoll = nullptr;
    QPushButton *start = nullptr;
    QPushButton *schliessen = nullptr;
    // Grows over several runs; neither a new start nor the end of a run empties it.
    QStringList log;
    std::unique_ptr<TAlproSync> thread;
    // True while no run is active, hence also before the first one. StartClick, laeuft() and the
    // waiting code rely on it rather than on the pointer, which stays set after a run has ended.
    bool threadTerminated = true;
    // Set once the dialog begins to close or is destroyed. It keeps done() from running twice and
    // suppresses the line "Fertig".
    bool warteAufThread = false;
    Vorbereitung vorbereitung;
};

TfrmAlproSync::TfrmAlproSync(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("ALPRO Sync"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    d->protokoll = new QListWidget(this);
    d->protokoll->setUniformItemSizes(true);
    d->protokoll->setItemDelegate(new TZeilenHoehe(d->protokoll));
    d->protokoll->setMinimumSize(520, 320);
    d->start = new QPushButton(QStringLiteral("Start"), this);
    d->schliessen = new QPushButton(
        style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(d->start);
    knoepfe->addWidget(d->schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(d->protokoll);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(d->start, &QPushButton::clicked, this, Abgesichert([this] { StartClick(); }));
    connect(d->schliessen, &QPushButton::clicked, this, [this] { accept(); });
}

TfrmAlproSync::~TfrmAlproSync()
{
    // A dialog freed without closing still must not leave a run behind.
    d->warteAufThread = true;
    aufEndeWarten();
}

void TfrmAlproSync::setVorbereitung(Vorbereitung vorbereitung)
{
    d->vorbereitung = std::move(vorbereitung);
}

void TfrmAlproSync::StartClick()
{
    // A call while a run is active does nothing, so there is at most one thread.
    if (!d->threadTerminated)
        return;
    d->start->setEnabled(false);
    // The thread object of the previous run is kept until here or until closing.
    d->thread.reset();
    d->warteAufThread = false;
    d->threadTerminated = false;
    try {
        d->thread = std::make_unique<TAlproSync>(DM->Datenbank());
        TAlproSync::Ereignisse &e = d->thread->ereignisse();
        e.OnLog = [this](const QString &text, TLogType art) { ProtokollZeile(text, art); };
        e.OnDeleteCow = [this](const QString &kuh) { return KuhLoeschen(kuh); };
        d->thread->PhaseSpeichern = AlproDatenSpeichern;
        // The run reads no settings of its own: they are taken here, in the main thread.
        const TAlproUebertragungEinstellungen einstellungen = Einstellungen
            ? AlproUebertragungEinstellungenLesen(*Einstellungen)
            : TAlproUebertragungEinstellungen{};
        d->thread->PhaseUebertragen
            = [einstellungen](db::Transaction &ta, TAlproBestand &b, IAlproLauf &lauf) {
                  DatenUebertragen(lauf, b, ta, einstellungen);
              };
        // The dialog lives in the main thread, so Qt queues this call from the worker and
        // ThreadBeendet may touch the widgets.
        connect(d->thread.get(), &QThread::finished, this, [this] { ThreadBeendet(); });
        // Runs after handlers and phases are set and before the start, so the hook can replace any
        // of them.
        if (d->vorbereitung)
            d->vorbereitung(*d->thread);
        d->thread->start();
    } catch (...) {
        // Back to the idle state, otherwise the start button would stay disabled. The exception
        // goes on to the wrapper around the click handler.
        d->thread.reset();
        d->threadTerminated = true;
        d->start->setEnabled(true);
        throw;
    }
}

bool TfrmAlproSync::laeuft() const
{
    return !d->threadTerminated;
}

void TfrmAlproSync::ProtokollZeile(const QString &text, TLogType art)
{
    const bool fehler = art == TLogType::ltError;
    // The prefix keeps the kind of line readable without colour: an error "abc" is stored as
    // "Eabc", a normal line as "Labc".
    d->log.append((fehler ? QStringLiteral("E") : QStringLiteral("L")) + text);
    auto *zeile = new QListWidgetItem(text, d->protokoll);
    // Selected lines are drawn in the highlight colours, so an error is red until selected.
    zeile->setForeground(fehler ? QColor(Qt::red) : QColor(Qt::black));
    // Making the new line current scrolls the list to it.
    d->protokoll->setCurrentItem(zeile);
}

// Anything other than an explicit yes, such as closing the question, keeps the cow.
bool TfrmAlproSync::KuhLoeschen(const QString &kuh)
{
    return ZeigeFrage(QStringLiteral("Soll die Kuh\n\n") + kuh
                   + QStringLiteral("\n\nvom Alpro gelöscht werden?"),
               1)
        == ModalResult::Yes;
}

void TfrmAlproSync::ThreadBeendet()
{
    // After aufEndeWarten() has already recorded the end, a notification that arrives late has
    // nothing left to do.
    if (d->threadTerminated)
        return;
    d->threadTerminated = true;
    d->start->setEnabled(true);
    if (!d->warteAufThread)
        ProtokollZeile(QStringLiteral("Fertig"), TLogType::ltLog);
}

// accept(), reject() and the window's close button end up here. The wait runs an event loop, so
// the user can trigger a second close meanwhile; the flag turns that one away.
void TfrmAlproSync::done(int result)
{
    if (d->warteAufThread)
        return; // already closing and waiting for the run
    d->warteAufThread = true;
    aufEndeWarten();
    d->thread.reset();
    QDialog::done(result);
}

void TfrmAlproSync::aufEndeWarten()
{
    if (!d->thread || d->threadTerminated)
        return;
    ProtokollZeile(QStringLiteral("Warte auf Ende der Verarbeitung..."), TLogType::ltLog);
    // This is merely a request; the run ends when its own code reacts to it, hence the wait below.
    d->thread->requestInterruption();
    // The run's log lines and its delete question are served in this thread: block here and
    // the run would never end.
    QEventLoop schleife;
    // Connected before the check: an end that falls between the two is still delivered as a queued
    // quit. Checking first could miss it and leave the loop waiting forever.
    connect(d->thread.get(), &QThread::finished, &schleife, &QEventLoop::quit);
    if (!d->thread->isFinished())
        schleife.exec();
    d->threadTerminated = true;
}

QListWidget *TfrmAlproSync::Protokoll() const
{
    return d->protokoll;
}
QPushButton *TfrmAlproSync::Start() const
{
    return d->start;
}
QPushButton *TfrmAlproSync::Schliessen() const
{
    return d->schliessen;
}
const QStringList &TfrmAlproSync::FLog() const
{
    return d->log;
}
