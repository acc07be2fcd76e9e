/*
 * Turns a stored list and its screen design into a window with a filled grid. Init reads the
 * list's row and design, picks the SQL, opens the rows through the base class, then lets the grid
 * build itself. After that the grid's callbacks and the menu actions lead back into the window,
 * which opens animals, completes appointments, prints or exports. ZeigeListe ties it together:
 * create, load under error handling, then show modally or as an MDI child.
 */
#include "FListeNormal.h"

#include "core/data/Datenmodul.h"
#include "core/mainwindow/FHaupt.h"
#include "core/mainwindow/FHauptSymbole.h"
#include "core/start/GlobalExceptionHandler.h"
#include "ListenDruck.h"
#include "ListenExport.h"
#include "ListenGrid.h"
#include "ListenGridStatus.h"
#include "ListenTools.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Returns the design rows in the order the procedure delivers them, or an empty list if it yields
// none. The transaction must already be active.
QList<ListenDesignZeile> liesDesign(db::Transaction &ta, int listeId)
{
    db::Query q(ta,
        QStringLiteral("SELECT FELD, BREITE, AUTOBREITE, TITEL, AUSRICHTUNG, SICHTBAR, TIER_ID, "
                       "ZEILE, UEBERSCHRIFT, DISPLAY_FORMAT, WERT "
                       "FROM P_GET_LISTE_BILDSCHIRM_FELDER(:LISTE)"));
    q.setParam(QStringLiteral("LISTE"), listeId);
    q.execute();
    QList<ListenDesignZeile> design;
    // Names and codes are trimmed; TITEL and WERT are read without it, so spaces in them survive.
    auto text = [&q](const char *name) {
        return q.field(QString::fromLatin1(name)).asString().trimmed();
    };
    while (q.next()) {
        design.append({.feld = text("FELD"),
            .breite = q.field(QStringLiteral("BREITE")).toInt(),
            .autoBreite = text("AUTOBREITE"),
            .titel = q.field(QStringLiteral("TITEL")).asString(),
            .ausrichtung = text("AUSRICHTUNG"),
            .sichtbar = text("SICHTBAR"),
            .tierId = text("TIER_ID"),
            .zeile = q.field(QStringLiteral("ZEILE")).toInt(),
            .ueberschrift = text("UEBERSCHRIFT"),
            .displayFormat = text("DISPLAY_FORMAT"),
            .wert = q.field(QStringLiteral("WERT")).asString()});
    }
    return design;
}

} // namespace

struct TfrmListeNormal::Private
{
    THVDBcxGridBovaro *liste = nullptr; // child of the window
    QAction *terminErledigen = nullptr;
    int listeId = 0;
    int betriebsstaette = 0;
    bool isTierListe = false;
    bool multiLineShort = false;
    QString titelExt;
    int symbol = -1;
    int zeile = -1; // the focused row while reloading
    int tier = 0; // and its animal
    bool folgtTerminen = false; // reloads on the change events of appointments and animals
};

TfrmListeNormal::TfrmListeNormal(QWidget *parent)
    : TfrmListe(parent)
    , d(std::make_unique<Private>())
{
    d->liste = new THVDBcxGridBovaro(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->liste);
    // The data set has no SQL yet. Window and grid share this one object for good; Init only
    // changes its SQL and reopens it.
    d->liste->setDataSet(QDaten());
    d->liste->SetStatusIcon(&StatusBilder(StatusBildArt::Klein));
    d->liste->setEmptyText(QStringLiteral("< Die Liste ist leer >"));
    // Without a main window the grid keeps its default palette and gets no alternating rows from
    // here.
    if (frmHaupt) {
        QPalette p = d->liste->palette();
        p.setColor(QPalette::AlternateBase, frmHaupt->HintergrundMuster());
        d->liste->setPalette(p);
        d->liste->setAlternatingRowColors(true);
    }
    // The grid only reports the wish; ZeigeTier and TerminErledigen decide whether this window may
    // act on it, so a modal list ignores both.
    d->liste->OnTierOpen = [this](int tier) { ZeigeTier(tier); };
    d->liste->OnErledigen = [this](const QDate &termin, int terminId, int tier) {
        TerminErledigen(termin, terminId, tier);
    };

    d->terminErledigen
        = NeueAktion(QStringLiteral("actTerminErledigen"), QStringLiteral("Termin erledigen"));
    connect(
        d->terminErledigen, &QAction::triggered, this, [this] { d->liste->DoTerminErledigen(); });
    QMenu *popup = ListePopup();
    const QList<QAction *> eintraege = popup->actions();
    // At this point entry 0 is "Zu Tier gehen" and entry 1 the separator below it. Inserting
    // before entry 1 puts the new action directly under the first; a changed menu order in the
    // base class would move it.
    popup->insertAction(eintraege.value(1), d->terminErledigen);
    d->liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->liste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Checked on each request, because the MDI flag is set only after construction. A modal
        // list shows no menu.
        if (IstMdiKind())
            ListePopup()->exec(d->liste->viewport()->mapToGlobal(pos));
    });
}

TfrmListeNormal::~TfrmListeNormal() = default;

void TfrmListeNormal::Init(int listeId, int betriebsstaette, const QString &titelExt,
    const QString &listenSql, const QString &tierSql, bool sqlGegeben)
{
    const Sanduhr sanduhr;
    d->titelExt = titelExt;
    d->listeId = listeId;
    d->betriebsstaette = betriebsstaette;
    db::Transaction &ta = TAListe();
    // Left active at the end of Init, so a second call finds it running and must not start it
    // again.
    if (!ta.isActive())
        ta.start();

    db::Query liste(ta,
        QStringLiteral("SELECT TITEL, SQL, SYMBOL, SQL_SW, "
                       "MULTI_LINE_SHORT_BILDSCHIRM FROM T_LISTEN "
                       "WHERE ID = :LISTE"));
    liste.setParam(QStringLiteral("LISTE"), listeId);
    liste.execute();
    // Thrown before any rows are opened; LadeListenFenster turns it into a message and the window
    // is freed.
    if (!liste.next())
        throw std::runtime_error(
            QStringLiteral("Die Liste %1 gibt es nicht.").arg(listeId).toStdString());
    const QString titel = liste.field(QStringLiteral("TITEL")).asString();
    const QString sql = liste.field(QStringLiteral("SQL")).asString();
    const QString sqlSw = liste.field(QStringLiteral("SQL_SW")).asString();
    d->symbol = liste.field(QStringLiteral("SYMBOL")).asInt(-1);
    d->multiLineShort
        = liste.field(QStringLiteral("MULTI_LINE_SHORT_BILDSCHIRM")).asString() == u"T";
    liste.close();
    // Read in the same transaction as the list, but given to the grid only after the rows are
    // open.
    const QList<ListenDesignZeile> design = liesDesign(ta, listeId);

    // The caller's SQL is used as it stands, without the farm-site filter, and the site then only
    // shows in the caption and goes along to print and export. The row in T_LISTEN is needed in
    // both cases, for title, symbol and design.
    if (sqlGegeben) {
        QDaten().setSql({.select = listenSql});
        SetTierQuery(tierSql);
    } else {
        QDaten().setSql({.select = BetriebsstaettenFilter(sql, betriebsstaette)});
        SetTierQuery(BetriebsstaettenFilter(sqlSw, betriebsstaette));
    }
    DatenOeffnen();

    if (d->symbol >= 0)
        setWindowIcon(QIcon(ListenSymbolBild(d->symbol, 16)));
    // Title "Kühe", a site named "Nord" and the extension "trocken" give "Kühe - Nord (trocken)".
    // A site of 0 or less and an empty extension are left out.
    QString caption = titel;
    if (betriebsstaette > 0)
        caption += QStringLiteral(" - ") + DM->GetBetriebsstaetteName(betriebsstaette);
    if (!titelExt.isEmpty())
        caption += QStringLiteral(" (") + titelExt + u')';
    setWindowTitle(caption);

    d->liste->SetDesign(design);
    d->liste->SetMultiLineShort(d->multiLineShort);
    d->liste->UpdateGrid();
    // Keeps transaction and rows usable after the load; UpdateListe or closeEvent ends it later.
    ta.commitRetaining();

    // What is due changes with every appointment and every event of an animal a rule counts
    // from, at this seat or another: the open appointment list shows it without reopening.
    if (d->liste->IsTerminliste() && DM && !d->folgtTerminen) {
        // Guards against a second Init connecting again, which would reload twice for each change.
        d->folgtTerminen = true;
        const auto neuLaden = Abgesichert([this] { UpdateListe(); });
        // With this as context the connection ends with the window, so the captured pointer is not
        // used after its destruction.
        connect(DM, &TDM::TermineChange, this, neuLaden);
        connect(DM, &TDM::StammdatenChange, this, neuLaden);
    }
}

THVDBcxGridBovaro *TfrmListeNormal::Liste() const
{
    return d->liste;
}

int TfrmListeNormal::ListeID() const
{
    return d->listeId;
}

int TfrmListeNormal::Betriebsstaette() const
{
    return d->betriebsstaette;
}

bool TfrmListeNormal::IsTierListe() const
{
    return d->isTierListe;
}

void TfrmListeNormal::SetIsTierListe(bool tierListe)
{
    d->isTierListe = tierListe;
}

bool TfrmListeNormal::MultiLineShort() const
{
    return d->multiLineShort;
}

int TfrmListeNormal::SymbolIndex() const
{
    return d->symbol;
}

int TfrmListeNormal::GetAnzahlZeilen() const
{
    return d->liste ? d->liste->rowCount() : -1;
}

void TfrmListeNormal::UpdateAktionen()
{
    // Three cases: no animal field in the design disables the action, a field the rows lack keeps
    // it enabled, and a field that is present enables it only for an id above 0, so a focused row
    // with animal 0 disables it.
    const QString tierFeld = d->liste->TierID();
    // A design that names an animal field the rows lack keeps the action; it does nothing.
    const bool feldDa = QDaten().isOpen() && QDaten().fieldIndex(tierFeld) >= 0;
    Aktion(QStringLiteral("actZuTierGehen"))
        ->setEnabled(!tierFeld.isEmpty() && (!feldDa || d->liste->AktTierID() > 0));
    const bool termine = d->liste->IsTerminliste();
    // Lists without appointments hide the entry altogether; appointment lists show it but enable
    // it by the focused row.
    d->terminErledigen->setVisible(termine);
    d->terminErledigen->setEnabled(termine && d->liste->IsEintragZuErledigen());
}

void TfrmListeNormal::PositionMerken()
{
    // Both are noted, because the animal may be gone after the reload and the row number is then
    // the fallback.
    d->zeile = d->liste->currentSourceRow();
    d->tier = d->liste->AktTierID();
}

void TfrmListeNormal::PositionWiederherstellen()
{
    // The animal that was focused, wherever the reload put it; else the same row number.
    if (d->tier > 0) {
        // A missing field gives a negative index, which ends the loop before its first pass and
        // leaves the row number to decide.
        const int feld = QDaten().fieldIndex(d->liste->TierID());
        for (int r = 0; feld >= 0 && r < QDaten().rowCount(); ++r) {
            // The first match wins: with animal 17 in rows 2 and 5, a focus on row 5 moves to row
            // 2.
            if (db::toVariant(QDaten().value(r, feld)).toInt() == d->tier) {
                d->liste->setCurrentSourceRow(r);
                return;
            }
        }
    }
    // Row 9 of a list that now has 6 rows is not restored, nor is -1 from a list without focus;
    // the grid's own choice then stands.
    if (d->zeile >= 0 && d->zeile < d->liste->rowCount())
        d->liste->setCurrentSourceRow(d->zeile);
}

void TfrmListeNormal::ZuTierGehen()
{
    d->liste->DoTierOpen();
}

std::unique_ptr<TListenDruck> TfrmListeNormal::DruckJob() const
{
    // Only ids below 0 hand over the open data set and the animal-list flag; 0 is treated like a
    // user list.
    if (d->listeId < 0)
        return std::make_unique<TListenDruck>(
            d->listeId, d->betriebsstaette, d->titelExt, QDaten(), d->isTierListe);
    return std::make_unique<TListenDruck>(d->listeId, d->betriebsstaette, d->titelExt);
}

void TfrmListeNormal::Drucken()
{
    // The job is a temporary that is freed as soon as Druck returns.
    DruckJob()->Druck(false);
}

void TfrmListeNormal::DruckVorschau()
{
    DruckJob()->Druck(true);
}

void TfrmListeNormal::Exportieren()
{
    // Splits by id just as DruckJob does; keep the two in step, or print and export would show
    // different rows. The window title passed on includes site and extension.
    if (d->listeId < 0)
        ExportiereListe(d->listeId, d->betriebsstaette, QDaten(), windowTitle());
    else
        ExportiereListe(d->listeId, d->betriebsstaette, windowTitle());
}

void TfrmListeNormal::TerminErledigen(const QDate &termin, int terminId, int tier)
{
    const auto &oeffner = Oeffner().TerminErledigen;
    // Does nothing in a modal list or while no function is registered for it.
    if (!IstMdiKind() || !oeffner)
        return;
    // Reloads only on a true result; otherwise rows and focus stay as they are.
    if (oeffner(this, terminId, tier, termin))
        UpdateListe();
}

TfrmListeNormal *ZeigeListe(QWidget *owner, int listeId, int betriebsstaette,
    const QString &titelExt, const QString &listenSql, const QString &tierSql, bool isTierListe,
    bool modal, const TfrmListeNormalClass &klasse, bool sqlGegeben,
    const AnzahlChanged &onAnzahlChanged)
{
    // An empty klasse means the standard window. The smart pointer frees the window if loading
    // fails or SilentAbort passes through.
    std::unique_ptr<TfrmListeNormal> fenster(klasse ? klasse(owner) : new TfrmListeNormal(owner));
    fenster->SetIsTierListe(isTierListe);
    if (!LadeListenFenster(
            [&] {
                fenster->Init(listeId, betriebsstaette, titelExt, listenSql, tierSql, sqlGegeben);
            },
            QStringLiteral("Liste %1").arg(listeId)))
        return nullptr;

    // Blocks until the list is closed. onAnzahlChanged is not used here, and the null result is
    // the same as after a failed load, so callers cannot tell the two apart by it.
    if (modal) {
        ZeigeListeModal(std::move(fenster), owner);
        return nullptr;
    }

    // The pointer that comes back is the window handed in, so the downcast holds for klasse's
    // subclasses too.
    return static_cast<TfrmListeNormal *>(
        ZeigeListenKind(std::move(fenster), owner, onAnzahlChanged));
}

TfrmListeNormal *ZeigeListeNormal(QWidget *owner, int listeId, int betriebsstaette,
    const AnzahlChanged &onAnzahlChanged, bool modal, const QString &titelExt)
{
    // The two empty strings are not used as SQL: sqlGegeben is false, so Init takes the statements
    // stored with the list and applies the farm-site filter.
    return ZeigeListe(owner, listeId, betriebsstaette, titelExt, {}, {}, false, modal, {}, false,
        onAnzahlChanged);
}
