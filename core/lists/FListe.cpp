/*
 * Carries a list window through loading, reloading, showing and closing. A window has one
 * read-only transaction and one data set on it; UpdateListe runs the reload and leaves the focused
 * row to the subclass hooks. For a new window, LadeListenFenster wraps the first load, then
 * ZeigeListenKind or ZeigeListeModal takes over ownership and shows it. The count handler runs
 * after a reload, on activation, and once more, queued, when the window is destroyed.
 */
#include "FListe.h"

#include "core/data/Datenmodul.h"
#include "core/mainwindow/FHaupt.h"
#include "core/start/GlobalExceptionHandler.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>

#include <controls/Sanduhr.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace {

// Escape and Ctrl+F4 that no control of the list window used (they reach the window itself)
// close it, with its MDI frame.
class Schliesstasten final : public QObject
{
public:
    // The window is also the parent, so the filter is deleted with it and needs no other owner.
    explicit Schliesstasten(QWidget *fenster)
        : QObject(fenster)
        , m_fenster(fenster)
    {
        fenster->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_fenster || event->type() != QEvent::KeyPress)
            return false;
        const auto *taste = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, other modifiers must match exactly: Shift+Escape is left
        // alone.
        const Qt::KeyboardModifiers mods = taste->modifiers() & ~Qt::KeypadModifier;
        if (!(taste->key() == Qt::Key_Escape && mods == Qt::NoModifier)
            && !(taste->key() == Qt::Key_F4 && mods == Qt::ControlModifier))
            return false;
        // Closing the frame also closes the widget inside it, so the list's closeEvent still runs
        // and ends the transaction.
        if (auto *rahmen = qobject_cast<QMdiSubWindow *>(m_fenster->parentWidget()))
            rahmen->close();
        else
            m_fenster->close();
        return true;
    }

private:
    QWidget *m_fenster;
};

} // namespace

struct TfrmListe::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TAListe"))
        , daten(ta)
    {
    }
    // The rows are only read: whatever SQL a design holds, it cannot change data here.
    db::Transaction ta;
    // Must stay declared after ta: it is built on that transaction, and members are destroyed in
    // reverse order, so the data set goes first.
    db::DataSet daten;
    QMenu *popup = nullptr;
    QHash<QString, QAction *> aktionen;
    AnzahlChanged onAnzahlChanged;
    QPointer<QObject> ctx;
    bool mdi = false;
    QString tierQuery;
};

// The data module must exist before any list window is created, since the transaction is built on
// its database.
TfrmListe::TfrmListe(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(QStringLiteral("Liste"));
    new Schliesstasten(this);
    d->popup = new QMenu(this);
    QAction *zuTier = NeueAktion(QStringLiteral("actZuTierGehen"), QStringLiteral("Zu Tier gehen"));
    // The slots call virtual methods when triggered, so the subclass versions run although the
    // connections are made here in the base.
    connect(zuTier, &QAction::triggered, this, [this] { ZuTierGehen(); });
    QAction *aktualisieren = NeueAktion(
        QStringLiteral("actListeAktualisieren"), QStringLiteral("Liste aktualisieren"));
    connect(aktualisieren, &QAction::triggered, this, [this] { UpdateListe(); });
    QAction *exportieren
        = NeueAktion(QStringLiteral("actExportieren"), QStringLiteral("Exportieren"));
    connect(exportieren, &QAction::triggered, this, [this] { Exportieren(); });
    QAction *vorschau
        = NeueAktion(QStringLiteral("actDruckVorschau"), QStringLiteral("Druck-Vorschau"));
    connect(vorschau, &QAction::triggered, this, [this] { DruckVorschau(); });
    QAction *drucken = NeueAktion(QStringLiteral("actDrucken"), QStringLiteral("Drucken"));
    connect(drucken, &QAction::triggered, this, [this] { Drucken(); });

    d->popup->addAction(zuTier);
    d->popup->setDefaultAction(zuTier);
    d->popup->addSeparator();
    d->popup->addAction(aktualisieren);
    d->popup->addAction(exportieren);
    d->popup->addSeparator();
    d->popup->addAction(vorschau);
    d->popup->addAction(drucken);
    // The enabled states are worked out just before the menu opens; between openings they can lag
    // behind the focused row.
    connect(d->popup, &QMenu::aboutToShow, this, [this] { UpdateAktionen(); });
}

// The handler is copied into the timer, so it outlives this window's data. If ctx is destroyed
// before the timer fires, Qt drops the call.
TfrmListe::~TfrmListe()
{
    // The main window's status shows the figures of the list that is active now. Queued: this
    // window may go while its owner is being torn down.
    if (d->onAnzahlChanged && d->ctx)
        QTimer::singleShot(0, d->ctx.data(), d->onAnzahlChanged);
}

// The name is both object name and lookup key. A second action under the same name replaces the
// first in the table, while the first lives on as a child of the window.
QAction *TfrmListe::NeueAktion(const QString &name, const QString &text)
{
    auto *aktion = new QAction(text, this);
    aktion->setObjectName(name);
    d->aktionen.insert(name, aktion);
    return aktion;
}

// Returns null for a name that was not registered through NeueAktion.
QAction *TfrmListe::Aktion(const QString &name) const
{
    return d->aktionen.value(name);
}

QMenu *TfrmListe::ListePopup() const
{
    return d->popup;
}

db::Transaction &TfrmListe::TAListe() const
{
    return d->ta;
}

db::DataSet &TfrmListe::QDaten() const
{
    return d->daten;
}

void TfrmListe::SetOnAnzahlChanged(const AnzahlChanged &handler, QObject *ctx)
{
    d->onAnzahlChanged = handler;
    // Kept as a guarded pointer that turns null when the owner dies; the destructor then queues no
    // last report.
    d->ctx = ctx;
}

void TfrmListe::SetMdiKind(bool mdi)
{
    d->mdi = mdi;
}

bool TfrmListe::IstMdiKind() const
{
    return d->mdi;
}

void TfrmListe::SetTierQuery(const QString &sql)
{
    d->tierQuery = sql;
}

const QString &TfrmListe::TierQuery() const
{
    return d->tierQuery;
}

void TfrmListe::DoAnzahlChanged()
{
    if (d->onAnzahlChanged)
        d->onAnzahlChanged();
}

void TfrmListe::DatenOeffnen()
{
    if (d->daten.isOpen())
        d->daten.close();
    // Lists the database computes for "today" (the due appointments) count from the program
    // date, not the server's.
    db::Query heute(d->ta,
        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', :HEUTE) "
                       "FROM RDB$DATABASE"));
    // Set on each open, so a changed program date takes effect with the next reload. It has to
    // precede the open, because the list's SQL may read it while running.
    heute.setParam(QStringLiteral("HEUTE"), ProgrammDatum().toString(Qt::ISODate));
    static_cast<void>(heute.scalar()); // the function runs when the row is fetched
    d->daten.open();
}

void TfrmListe::UpdateListe()
{
    const Sanduhr sanduhr;
    // The focus must be noted while the old rows are still there; closing the data set loses them.
    PositionMerken();
    // The previous load ended with commitRetaining, which leaves the transaction active, so it is
    // normally ended here before a new one starts.
    if (d->ta.isActive())
        d->ta.commit();
    d->ta.start();
    DatenOeffnen();
    PositionWiederherstellen();
    // Commits but keeps the transaction and its open data set usable, so the grid can go on
    // reading rows.
    d->ta.commitRetaining();
    DoAnzahlChanged();
}

void TfrmListe::ZeigeTier(int tierId)
{
    if (!IstMdiKind() || !Oeffner().ZeigeStammdaten)
        return;
    Oeffner().ZeigeStammdaten(this, tierId, saEdit, d->tierQuery);
    // Reloads whatever the animal window did, as its result is not looked at here.
    UpdateListe();
}

void TfrmListe::closeEvent(QCloseEvent *event)
{
    // Ends the transaction at closing time, not only when the object is deleted later.
    if (d->ta.isActive())
        d->ta.commit();
    QWidget::closeEvent(event);
}

void TfrmListe::changeEvent(QEvent *event)
{
    // The event comes on gaining and on losing activation; only the gain is reported.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        DoAnzahlChanged();
    QWidget::changeEvent(event);
}

bool LadeListenFenster(const std::function<void()> &laden, const QString &was)
{
    try {
        laden();
        return true;
    } catch (const SilentAbort &) {
        // Caught ahead of the general handler so that it passes on without log entry or message.
        throw;
    } catch (const std::exception &e) {
        // The engine's text goes to the log; the user reads the German sentence.
        DebugMsg(QStringLiteral("%1 nicht angezeigt: %2")
                     .arg(was, QString::fromUtf8(e.what()))
                     .toLatin1()
                     .toStdString());
        // current_exception sees the error only while it is being handled, so this must stay
        // inside the catch block.
        const QString text = GlobalExceptionHandler::text(std::current_exception());
        ZeigeFehler(
            QStringLiteral("Es ist ein Fehler bei der Anzeige der Liste aufgetreten\n\n") + text);
        return false;
    }
}

TfrmListe *ZeigeListenKind(
    std::unique_ptr<TfrmListe> fenster, QWidget *owner, const AnzahlChanged &onAnzahlChanged)
{
    fenster->SetMdiKind(true);
    fenster->SetOnAnzahlChanged(onAnzahlChanged, owner);
    // From here no smart pointer holds the window; Qt's parent and delete-on-close rules decide
    // its lifetime.
    TfrmListe *kind = fenster.release();
    if (auto *haupt = qobject_cast<TfrmHaupt *>(owner)) {
        haupt->ZeigeKind(kind)->showMaximized();
    } else if (auto *bereich = qobject_cast<QMdiArea *>(owner)) {
        QMdiSubWindow *sub = bereich->addSubWindow(kind);
        // Set on the frame, which owns the list: closing the frame frees both.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
    } else {
        // Qt::Window keeps it a top-level window although it has a parent; without the flag it
        // would be embedded in the owner.
        kind->setParent(owner, Qt::Window);
        kind->setAttribute(Qt::WA_DeleteOnClose);
        kind->showMaximized();
    }
    // The first load makes no report itself, so the row count is announced here once the window is
    // shown.
    kind->DoAnzahlChanged();
    return kind;
}

void ZeigeListeModal(std::unique_ptr<TfrmListe> fenster, QWidget *owner)
{
    // No count handler is set on this path, so a modal list reports nothing to the owner.
    fenster->SetMdiKind(false);
    fenster->setParent(owner, Qt::Window);
    fenster->setWindowModality(Qt::ApplicationModal);
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop schleife;
    // Waits for the destruction of the window, not just its closing: close schedules the delete,
    // the delete emits destroyed, and that ends the loop. Without WA_DeleteOnClose this function
    // would not return.
    QObject::connect(fenster.get(), &QObject::destroyed, &schleife, &QEventLoop::quit);
    // Ownership is given up because the window deletes itself on closing; a pointer still holding
    // it would delete it a second time.
    fenster.release()->showMaximized();
    schleife.exec();
}
