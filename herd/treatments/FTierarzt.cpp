/*
 * Shows the treatments of one animal, or those just entered for a group, and lets the user add,
 * edit, book, cancel or delete them. The list reads through its own read-only transaction, while
 * changes go through the data module's shared TATierarztEdit and are committed there before laden
 * reads the list again. The BESTANDSBUCH letter of the current row decides which buttons work: J
 * and N are open, B is booked, S is cancelled. Init comes first and chooses the mode; InitTier
 * then supplies the animal when there is no group.
 */
#include "FTierarzt.h"

#include "BehandlungRegeln.h"
#include "herd/DialogHilfen.h"
#include "FBehandlungEdit.h"

#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/LongWordList.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHauptSymbole.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// These values pick a case in listenWert; they are not positions of grid columns.
enum Liste { STANDORTKATEGORIE, GRUNDANWENDER, ARZNEIMITTELBELEGNUMMER, WARTEZEIT };

const QColor storniertFarbe(255, 160, 160); // colour value 10526975

} // namespace

struct TframeTierarzt::Private
{
    explicit Private(db::Database &datenbank)
        : TATierarzt(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            u"TATierarzt"_s)
        , QListe(TATierarzt)
    {
    }

    // Declared before QListe, which is built on it: members are destroyed in reverse order, so the
    // data set goes before its transaction.
    db::Transaction TATierarzt;
    db::DataSet QListe;
    IniFile ini;
    // Borrowed from the caller of Init and read again on each load and save, so it must stay alive
    // as long as the frame uses it.
    const TLongWordList *tiere = nullptr;
    int tierId = 0;
    bool initialisiert = false;
    // Ids of the treatments saved in group mode since the last Init; the list filter in laden
    // shows only these.
    std::set<int> gruppenBehandlungen;
    THVDBcxGrid *liste = nullptr;
    QPushButton *neu = nullptr;
    QPushButton *bearbeiten = nullptr;
    QPushButton *buchen = nullptr;
    QPushButton *loeschen = nullptr;

    // An empty list counts as no group, so the frame then works with tierId alone.
    [[nodiscard]] bool gruppenModus() const { return tiere && tiere->Count() > 0; }
};

TframeTierarzt::TframeTierarzt(QWidget *parent)
    : QFrame(parent)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    // A replaceable step: whatever is assigned here must return the dialog's result, since
    // BehandlungBearbeiten compares it with Accepted.
    DialogZeigen = [](TfrmBehandlungEdit &dialog) { return dialog.exec(); };
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(4, 4, 4, 4);
    auto *knoepfe = new QHBoxLayout;
    d->neu = new QPushButton(u"Neu"_s, this);
    d->bearbeiten = new QPushButton(u"Bearbeiten"_s, this);
    d->buchen = new QPushButton(u"Buchen"_s, this);
    d->loeschen = new QPushButton(u"Löschen"_s, this);
    for (QPushButton *b : {d->neu, d->bearbeiten, d->buchen, d->loeschen}) {
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    haupt->addLayout(knoepfe);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(u"Behandlungen"_s);
    haupt->addWidget(d->liste, 1);
    baueListe();

    connect(d->neu, &QPushButton::clicked, this,
        [this] { Sicher([this] { BehandlungBearbeiten(true); }); });
    connect(d->bearbeiten, &QPushButton::clicked, this,
        [this] { Sicher([this] { BehandlungBearbeiten(false); }); });
    connect(d->buchen, &QPushButton::clicked, this, [this] { Sicher([this] { BuchenClick(); }); });
    connect(
        d->loeschen, &QPushButton::clicked, this, [this] { Sicher([this] { LoeschenClick(); }); });
    connect(d->liste, &THVDBcxGrid::rowOpened, this, [this] {
        // Opening a row follows the button's state, so a booked or cancelled treatment cannot be
        // edited this way either.
        if (d->bearbeiten->isEnabled())
            Sicher([this] { BehandlungBearbeiten(false); });
    });
    connect(&d->QListe, &db::DataSet::currentRowChanged, this, [this] { zeileGeaendert(); });
    // A reload or an emptied list changes the current row's state as well, so the buttons are
    // recomputed on reset too.
    connect(&d->QListe, &db::DataSet::reset, this, [this] { zeileGeaendert(); });
    zeileGeaendert();
}

TframeTierarzt::~TframeTierarzt()
{
    // The data set is closed first because it reads inside the transaction that is committed next.
    d->QListe.close();
    try {
        if (d->TATierarzt.isActive())
            d->TATierarzt.commit();
    } catch (...) { // a destructor never throws; the transaction only read
    }
}

void TframeTierarzt::baueListe()
{
    THVDBcxGrid &g = *d->liste;
    // Binds one of the Liste values to a column; the text is computed from the row at display
    // time, so no such field is needed in the query.
    const auto rechne = [this](int spalte) {
        return [this, spalte](int row) { return listenWert(row, spalte); };
    };
    g.addColumn(
        {.name = "BESTANDSBUCH", .caption = "", .width = 30, .resizable = false, .lines = 2});
    g.addColumn({.name = "DATUMLISTE",
        .field = "DATUM",
        .caption = "Datum",
        .width = 85, // a full date
        .resizable = false,
        .lines = 2,
        .sortKey = [this](int row) {
            // Sorts by DATUMSORT instead of the displayed DATUM, the same field the queries in
            // laden order by.
            return db::toVariant(d->QListe.value(row, d->QListe.fieldIndex(u"DATUMSORT"_s)));
        }});
    g.addColumn({.name = "VERABREICHUNGLISTE",
        .field = "VERABREICHUNG",
        .caption = "Verabr.",
        .width = 60,
        .lines = 2});
    g.addColumn(
        {.name = "MENGELISTE", .field = "MENGE", .caption = "Menge", .width = 60, .lines = 2});
    g.addColumn({.name = "STANDORTKATEGORIELISTE",
        .caption = "Standort\nKategorie",
        .width = 130,
        .lines = 2,
        .value = rechne(STANDORTKATEGORIE)});
    g.addColumn({.name = "GRUNDANWENDERLISTE",
        .caption = "Grund\nAnwender",
        .width = 130,
        .lines = 2,
        .value = rechne(GRUNDANWENDER)});
    g.addColumn({.name = "ARZNEIMITTELBELEGNUMMERLISTE",
        .caption = "Arzneimittelbezeichnung\nBelegnummer",
        .width = 170,
        .lines = 2,
        .value = rechne(ARZNEIMITTELBELEGNUMMER)});
    g.addColumn({.name = "WMILCHWFLEISCHLISTE",
        .caption = "M.\nF.",
        .width = 45,
        .alignment = Qt::AlignRight | Qt::AlignVCenter,
        .lines = 2,
        .value = rechne(WARTEZEIT)});
    g.addColumn({.name = "GRUPPE", .visible = false, .value = [this](int row) {
                     return QVariant(gruppe(row));
                 }});
    g.setEmptyText(u"< Keine Behandlungen vorhanden >"_s);
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
    g.setSelectionMode(QAbstractItemView::SingleSelection);
    g.setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.setCellStyler([this](int row, int, GridCellStyle &stil) {
        const int f = d->QListe.fieldIndex(u"BESTANDSBUCH"_s);
        // The index is negative while the field is unknown, and the row then keeps its normal
        // look.
        if (f >= 0 && db::toVariant(d->QListe.value(row, f)).toString().trimmed() == u"S") {
            stil.strikeOut = true;
            stil.background = storniertFarbe;
        }
    });
    g.setCellPainter([this](QPainter *p, const QStyleOptionViewItem &zelle, int row, int spalte) {
        if (d->liste->gridColumn(spalte).name != u"BESTANDSBUCH")
            return false;
        const QString s
            = db::toVariant(d->QListe.value(row, d->QListe.fieldIndex(u"BESTANDSBUCH"_s)))
                  .toString()
                  .trimmed();
        const GridCellStyle stil = d->liste->cellStyle(row, spalte);
        // The cancelled colour wins over the selection colour, so a cancelled row stays
        // recognisable when it is selected.
        p->fillRect(zelle.rect,
            stil.background.isValid() ? stil.background
                : zelle.state.testFlag(QStyle::State_Selected)
                ? zelle.palette.color(QPalette::Highlight)
                : zelle.palette.color(QPalette::Base));
        QStyleOptionButton box;
        const int kante = 13;
        // Centres the box: in a cell 30 wide it starts (30 - 13) / 2 = 8 pixels from the left
        // edge.
        box.rect = QRect(zelle.rect.left() + (zelle.rect.width() - kante) / 2, zelle.rect.top() + 2,
            kante, kante);
        // J, B and S are ticked. B and S also lose the enabled state below, so an entry that can
        // no longer be edited looks greyed, while J and N look active.
        box.state = (s == u"J" || s == u"B" || s == u"S" ? QStyle::State_On : QStyle::State_Off);
        if (s != u"B" && s != u"S")
            box.state |= QStyle::State_Enabled;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
        if (gruppe(row) > 0) {
            const QPixmap bild = SymbolBild(Symbol::Gruppenbehandlung, 16);
            // The box ends 2 + 13 = 15 pixels below the top, so the symbol at 16 sits just beneath
            // it on the second line.
            p->drawPixmap(zelle.rect.left() + (zelle.rect.width() - bild.width()) / 2,
                zelle.rect.top() + 16, bild);
        }
        return true;
    });
    g.setDataSet(d->QListe);
    g.setLayoutStore(d->ini, u"TframeTierarzt"_s, u"BehandlungenView"_s);
    // Restoring comes last, when all columns exist and the store is known.
    g.restoreLayout();
}

QVariant TframeTierarzt::listenWert(int row, int spalte) const
{
    const db::DataSet &ds = d->QListe;
    // The grid may ask while the list is closed or being reloaded; an invalid value leaves the
    // cell blank.
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto text = [&](const QString &feld) {
        return db::toVariant(ds.value(row, ds.fieldIndex(feld))).toString();
    };
    const auto zahl = [&](const QString &feld) {
        return db::toVariant(ds.value(row, ds.fieldIndex(feld))).toInt();
    };
    switch (spalte) {
    case STANDORTKATEGORIE:
        return ZweiZeilen(text(u"STANDORT"_s), text(u"KATEGORIE"_s));
    case GRUNDANWENDER:
        return ZweiZeilen(text(u"GRUND"_s), text(u"ANWENDER"_s));
    case ARZNEIMITTELBELEGNUMMER:
        return ZweiZeilen(text(u"ARZNEIMITTEL"_s), text(u"BELEGNUMMER"_s));
    case WARTEZEIT:
        return WartezeitListenText(zahl(u"WMILCH"_s), zahl(u"WMILCHKALB"_s), zahl(u"WFLEISCH"_s));
    default:
        return {};
    }
}

// Returns a value above 0 for a group treatment. Outside group mode a closed list or a row out of
// range gives 0, so callers may pass currentRow() unchecked.
int TframeTierarzt::gruppe(int row) const
{
    // The group window marks every row of its list as a group treatment.
    if (d->gruppenModus())
        return 1;
    const db::DataSet &ds = d->QListe;
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return 0;
    return db::toVariant(ds.value(row, ds.fieldIndex(u"GRUPPE"_s))).toInt();
}

void TframeTierarzt::Init(const TLongWordList *tiere)
{
    d->tiere = tiere;
    // Each Init starts a new group session with an empty list, even if treatments were saved in
    // the previous one.
    d->gruppenBehandlungen.clear();
    if (d->gruppenModus())
        d->tierId = int(tiere->GetItems(0));
    // Connected only on the first Init; a second connection would reload the list twice for each
    // change.
    if (!d->initialisiert) {
        // Every open frame follows the event, not only the last one initialised.
        connect(DM, &TDM::TierarztChange, this, [this] { Sicher([this] { TierarztChange(); }); });
    }
    d->initialisiert = true;
    // Without a group nothing is loaded yet, because the animal is only known once InitTier is
    // called.
    if (d->gruppenModus())
        laden(false);
}

void TframeTierarzt::InitTier(int tierId)
{
    d->tierId = tierId;
    laden(false);
}

void TframeTierarzt::TierarztChange()
{
    // Change events that arrive before an animal or a group is set are ignored, as there is
    // nothing to query.
    if (d->initialisiert && (d->tierId > 0 || d->gruppenModus()))
        laden(true);
}

// Reloads the list and tries to return to the row that was current. With mitCommit the running
// read transaction is ended and a new one started, as is done after each write and change event;
// without it an active transaction is reused.
void TframeTierarzt::laden(bool mitCommit)
{
    const Sanduhr sanduhr;
    db::DataSet &q = d->QListe;
    const int gemerkt = q.isOpen() && q.currentRow() >= 0 ? q.field(u"ID"_s).asInt(0) : 0;
    // Painting stops while the rows are replaced, and the guard switches it on again even if the
    // query throws.
    d->liste->setUpdatesEnabled(false);
    const auto freigeben = qScopeGuard([this] { d->liste->setUpdatesEnabled(true); });
    // Closed before the commit, since the open list belongs to the transaction being ended.
    q.close();
    if (mitCommit && d->TATierarzt.isActive())
        d->TATierarzt.commit();
    if (!d->TATierarzt.isActive())
        d->TATierarzt.start();
    if (d->gruppenModus()) {
        q.setSql({.select = u"SELECT * FROM P_GET_BEHANDLUNGEN_GRUPPEN "
                            "ORDER BY DATUMSORT NULLS LAST, ID"_s});
        // The query takes no animal, so the filter narrows its result to the ids saved in this
        // window. It reads the set through the frame, so an id must be inserted before the next
        // load to appear.
        q.setFilter([this](const db::DataSet &ds, int row) {
            const int id = db::toVariant(ds.value(row, ds.fieldIndex(u"ID"_s))).toInt();
            return d->gruppenBehandlungen.count(id) > 0;
        });
    } else {
        q.setSql({.select = u"SELECT * FROM P_GET_BEHANDLUNGEN_TIER(:TIER_ID) "
                            "ORDER BY DATUMSORT NULLS LAST, ID"_s});
        // Removes a group filter left by an earlier load; with it the animal's own treatments
        // would be hidden.
        q.setFilter({});
        q.setParam(u"TIER_ID"_s, d->tierId);
    }
    q.setKeyFields({u"ID"_s});
    q.open();
    d->liste->setEnabled(!q.isEmpty());
    if (gemerkt > 0)
        LocateInteger(q, u"ID"_s, gemerkt);
    // Computed again here so that the buttons match the final row before geladen is sent.
    zeileGeaendert();
    Q_EMIT geladen();
}

// Returns the current row's BESTANDSBUCH letter. An empty result means there is no current row,
// which is why a blank field is reported as N and never as empty.
QString TframeTierarzt::stand() const
{
    const db::DataSet &q = d->QListe;
    if (!q.isOpen() || q.isEmpty() || q.currentRow() < 0)
        return {};
    const QString s = q.field(u"BESTANDSBUCH"_s).asString().trimmed();
    return s.isEmpty() ? u"N"_s : s;
}

// Sets the buttons from the state. J allows editing, booking and deleting; N allows editing and
// deleting; B leaves only the last button, now reading "Stornieren"; S or no row disables all
// three.
void TframeTierarzt::zeileGeaendert()
{
    const QString s = stand();
    const bool zeilen = !s.isEmpty();
    d->bearbeiten->setEnabled(zeilen && (s == u"J" || s == u"N"));
    d->buchen->setEnabled(zeilen && s == u"J");
    d->loeschen->setEnabled(zeilen && s != u"S");
    d->loeschen->setText(s == u"B" ? u"Stornieren"_s : u"Löschen"_s);
}

// Runs arbeit and commits it as one unit. On an exception everything is rolled back and the
// exception passed on, so the caller's reload after it is skipped. A transaction that is already
// active is joined and committed with it.
void TframeTierarzt::schreiben(const std::function<void()> &arbeit)
{
    db::Transaction &ta = DM->TATierarztEdit();
    if (!ta.isActive())
        ta.start();
    try {
        arbeit();
        ta.commit();
    } catch (...) {
        if (ta.isActive())
            ta.rollback();
        throw;
    }
}

void TframeTierarzt::BehandlungBearbeiten(bool neu)
{
    if (!neu && stand().isEmpty())
        return;
    // The dialog's Init takes this by reference and replaces 0 with the new treatment's id;
    // Speichern and the code after the dialog rely on that value.
    int id = neu ? 0 : d->QListe.field(u"ID"_s).asInt(0);
    // Only an existing group treatment opened from a single animal's list needs the question about
    // all animals; the group window never asks.
    const bool gruppe = !neu && !d->gruppenModus() && this->gruppe(d->QListe.currentRow()) > 0;
    bool gespeichert = false;
    db::Transaction &ta = DM->TATierarztEdit();
    // Must be active before the dialog's Init, which already posts a new treatment in it.
    if (!ta.isActive())
        ta.start();
    // Cancelled, or closed without a save: what the dialog wrote is undone.
    const auto zuruecknehmen = qScopeGuard([&ta] {
        try {
            // After a successful save the transaction is no longer active, so nothing is undone.
            if (ta.isActive())
                ta.rollback();
        } catch (const db::Error &) {
            // A broken connection has undone it already.
        }
    });
    // Created after the guard and therefore destroyed before it: the rollback runs when the dialog
    // is already gone.
    TfrmBehandlungEdit dialog(this);
    if (!neu)
        dialog.setWindowTitle(u"Behandlung bearbeiten"_s);
    dialog.Init(id, d->tierId, gruppe);
    // Stored before the dialog closes, so that a save the server did not take keeps the entry
    // on screen and the next "Eintragen" stores it: the rows posted in the dialog follow the
    // commit, a new treatment is looked up before it is written again.
    dialog.Speichern = [&] {
        if (neu) {
            // The treatment is linked to its animals in the same transaction: a link that
            // fails undoes the whole treatment. A link is written once, however often the
            // save is repeated.
            db::Query link(ta,
                u"UPDATE OR INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) "
                "VALUES (:TIER, :LEISTUNG) MATCHING (TIER, LEISTUNG)"_s);
            link.setParam(u"LEISTUNG"_s, id);
            // One treatment gets one link per animal: a group of 12 writes 12 rows with the same
            // LEISTUNG.
            const int anzahl = d->gruppenModus() ? d->tiere->Count() : 1;
            for (int i = 0; i < anzahl; ++i) {
                link.setParam(
                    u"TIER"_s, d->gruppenModus() ? int(d->tiere->GetItems(i)) : d->tierId);
                link.execute();
            }
        }
        ta.commit();
        // Reached only when the commit did not throw, so a failed save leaves the flag false.
        gespeichert = true;
    };
    // Both conditions count: an accepted dialog whose save never ran has stored nothing.
    if (DialogZeigen(dialog) != QDialog::Accepted || !gespeichert)
        return; // cancelled: rolled back
    // Must precede laden, whose filter would otherwise hide the new treatment.
    if (gespeichert && neu && d->gruppenModus())
        d->gruppenBehandlungen.insert(id);
    laden(true);
    // Overrides the row laden returned to, so that the edited or new treatment is current.
    LocateInteger(d->QListe, u"ID"_s, id);
}

void TframeTierarzt::BuchenClick()
{
    // Checked here as well as on the button, since the method can also be called directly.
    if (stand() != u"J")
        return;
    const db::DataSet &q = d->QListe;
    const BehandlungBuchFelder felder{q.field(u"STANDORT"_s).asString(),
        q.field(u"ANWENDER"_s).asString(), q.field(u"ARZNEIMITTEL"_s).asString(),
        q.field(u"BELEGNUMMER"_s).asString()};
    // The same questions as the dialog's "Buchen".
    if (!BestandsbuchFelderBestaetigt(felder))
        return;
    // Copied out before the write, so the update does not depend on the list's current row.
    const int id = q.field(u"ID"_s).asInt(0);
    schreiben([id] {
        // From B on, the row can no longer be edited or deleted in this list, only cancelled.
        db::Query u(DM->TATierarztEdit(),
            u"UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = :ID"_s);
        u.setParam(u"ID"_s, id);
        u.execute();
    });
    laden(true);
}

// Handles two cases with one button: a booked treatment (B) is kept and marked S, an open one (J
// or N) is removed from the table. A cancelled one is left alone.
void TframeTierarzt::LoeschenClick()
{
    const QString s = stand();
    if (s.isEmpty() || s == u"S")
        return;
    // Changes only the wording of the question. The statement below addresses one treatment row,
    // which the animals of a group share.
    const bool gruppe = this->gruppe(d->QListe.currentRow()) > 0;
    const bool stornieren = s == u"B";
    QString frage;
    if (stornieren) {
        frage = gruppe ? u"Diese Behandlung ist eine Gruppenbehandlung.\r"
                         "Die Stornierung ist für alle betroffenen Tiere gültig.\r"
                         "Wollen Sie die ausgewählte Behandlung wirklich stornieren?"_s
                       : u"Wollen Sie die ausgewählte Behandlung wirklich stornieren?"_s;
    } else {
        frage = gruppe ? u"Diese Behandlung ist eine Gruppenbehandlung.\r"
                         "Die Löschung ist für alle betroffenen Tiere gültig.\r"
                         "Wollen Sie die ausgewählte Behandlung wirklich löschen?"_s
                       : u"Wollen Sie die ausgewählte Behandlung wirklich löschen?"_s;
    }
    // Any answer other than Yes leaves before a transaction is started.
    if (ZeigeFrage(frage, 1) != ModalResult::Yes)
        return;
    const int id = d->QListe.field(u"ID"_s).asInt(0);
    // Both values are captured by copy, so the question just answered and the statement executed
    // concern the same row and state.
    schreiben([id, stornieren] {
        db::Query q(DM->TATierarztEdit(),
            stornieren ? u"UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE ID = :ID"_s
                       : u"DELETE FROM T_TIERARZTLEISTUNG WHERE ID = :ID"_s);
        q.setParam(u"ID"_s, id);
        q.execute();
    });
    laden(true);
}

THVDBcxGrid *TframeTierarzt::Liste() const
{
    return d->liste;
}
db::DataSet &TframeTierarzt::QListe() const
{
    return d->QListe;
}
QPushButton *TframeTierarzt::NeuButton() const
{
    return d->neu;
}
QPushButton *TframeTierarzt::BearbeitenButton() const
{
    return d->bearbeiten;
}
QPushButton *TframeTierarzt::BuchenButton() const
{
    return d->buchen;
}
QPushButton *TframeTierarzt::LoeschenButton() const
{
    return d->loeschen;
}
int TframeTierarzt::TierID() const
{
    // In group mode this is the first animal of the list, and 0 until an animal is set.
    return d->tierId;
}
QList<int> TframeTierarzt::GruppenBehandlungen() const
{
    // A copy in ascending id order, as the set keeps it, not in the order of entry.
    return {d->gruppenBehandlungen.begin(), d->gruppenBehandlungen.end()};
}
