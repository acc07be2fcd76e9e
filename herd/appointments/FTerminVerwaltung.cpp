/*
 * Manages fixed appointments and per-animal rules on two tabs, each a table with buttons to add,
 * edit and remove. The whole dialog works in one transaction, started in the constructor and
 * handed to the edit dialogs, so their changes show up in the reloaded tables before anything is
 * committed. Only OkClick commits; closing in another way rolls everything back in done. Each row
 * carries its database id in the first cell, which AktuelleId reads and the reload uses to restore
 * the selection.
 */
#include "FTerminVerwaltung.h"

#include "herd/DialogHilfen.h"
#include "FFesterTermin.h"
#include "FTierTermin.h"

#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 13200;

// A read-only table with single row selection; changes go through the edit dialogs, not through
// the cells.
QTableWidget *neueListe(QWidget *parent, const QStringList &titel)
{
    auto *liste = new QTableWidget(0, int(titel.size()), parent);
    liste->setHorizontalHeaderLabels(titel);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->verticalHeader()->hide();
    liste->horizontalHeader()->setStretchLastSection(true);
    liste->setAlternatingRowColors(true);
    return liste;
}

QTableWidgetItem *haken(bool an)
{
    auto *item = new QTableWidgetItem;
    // Without the user-checkable flag the box only displays the value and cannot be ticked in the
    // table.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(an ? Qt::Checked : Qt::Unchecked);
    return item;
}

QTableWidgetItem *zelle(const QString &text)
{
    return new QTableWidgetItem(text);
}

// The buttons of a tab: "Hinzufügen", "Bearbeiten", "Entfernen".
QHBoxLayout *knoepfe(QWidget *parent, const std::function<void()> &hinzu,
    const std::function<void()> &bearbeiten, const std::function<void()> &entfernen)
{
    auto *zeile = new QHBoxLayout;
    const std::pair<const char *, const char *> titel[] = {{"Hinzufügen", "Termin hinzufügen"},
        {"Bearbeiten", "Termin bearbeiten"}, {"Entfernen", "Termin entfernen"}};
    // Parallel to the titles above: the same index has to name a button and its action.
    const std::function<void()> aktionen[] = {hinzu, bearbeiten, entfernen};
    for (int i = 0; i < 3; ++i) {
        auto *knopf = new QPushButton(QString::fromUtf8(titel[i].first), parent);
        knopf->setToolTip(QString::fromUtf8(titel[i].second));
        // Push buttons in a dialog are auto-default, so Enter could otherwise trigger one of
        // these.
        knopf->setAutoDefault(false);
        // The action is captured by copy, because the array and the parameters are gone once this
        // function returns.
        QObject::connect(knopf, &QPushButton::clicked, parent,
            [aktion = aktionen[i]] { Sicher([&] { aktion(); }); });
        zeile->addWidget(knopf);
    }
    zeile->addStretch();
    return zeile;
}

// Selects the row with this id or, if it is no longer listed, the row now at the old position.
// After deleting the last of five rows the old position is 4 and four rows remain, so row 3 is
// chosen. An old position of -1 gives the first row; an empty table selects nothing.
void waehle(QTableWidget &liste, int id, int zeileVorher)
{
    for (int r = 0; r < liste.rowCount(); ++r) {
        if (liste.item(r, 0)->data(Qt::UserRole).toInt() == id) {
            liste.selectRow(r);
            return;
        }
    }
    if (liste.rowCount() > 0)
        liste.selectRow(qBound(0, zeileVorher, liste.rowCount() - 1));
}
} // namespace

struct TfrmTerminVerwaltung::Private
{
    std::unique_ptr<db::Transaction> ta;
};

TfrmTerminVerwaltung::TfrmTerminVerwaltung(QWidget *owner)
    : QDialog(owner)
    , Seiten(new QTabWidget(this))
    , Vergangene(new QCheckBox(QStringLiteral("vergangene Termine anzeigen"), this))
    , FesteTermine(neueListe(this,
          {QStringLiteral("Erledigen"), QStringLiteral("Wiederholung"), QStringLiteral("Datum"),
              QStringLiteral("vor"), QStringLiteral("nach"), QStringLiteral("Text"),
              QStringLiteral("Erledigt"), QStringLiteral("Bemerkung")}))
    , TierTermine(neueListe(this,
          {QStringLiteral("E."), QStringLiteral("Ankerpunkt\nTermin"), QStringLiteral("vor\nnach"),
              QStringLiteral("Wochentage"), QStringLiteral("Betriebsstätte\nTierklasse"),
              QStringLiteral("Text\nMedikament")}))
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("frmTerminVerwaltung"));
    setWindowTitle(QStringLiteral("Termin Verwaltung"));
    // The edit dialogs are opened through this function object, so the way they are shown can be
    // exchanged without touching the methods that call it.
    DialogZeigen = [](QDialog &dialog) { return dialog.exec(); };
    d->ta = std::make_unique<db::Transaction>(
        DM->Datenbank(), db::TransactionOptions{}, QStringLiteral("TATermin"));

    auto *feste = new QWidget(this);
    auto *festeLayout = new QVBoxLayout(feste);
    festeLayout->addWidget(Vergangene);
    festeLayout->addWidget(FesteTermine, 1);
    festeLayout->addLayout(knoepfe(
        this, [this] { FestHinzufuegen(); }, [this] { FestBearbeiten(); },
        [this] { FestEntfernen(); }));
    auto *tiere = new QWidget(this);
    auto *tiereLayout = new QVBoxLayout(tiere);
    tiereLayout->addWidget(TierTermine, 1);
    tiereLayout->addLayout(knoepfe(
        this, [this] { TierHinzufuegen(); }, [this] { TierBearbeiten(); },
        [this] { TierEntfernen(); }));
    Seiten->addTab(feste, QStringLiteral("Feste Termine"));
    Seiten->addTab(tiere, QStringLiteral("Tierbezogene Termine"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Seiten, 1);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    // Ticking the box only changes the filter, so a reload is enough; the selected appointment
    // stays selected if it is still listed.
    connect(Vergangene, &QCheckBox::toggled, this, [this] { Sicher([this] { FesteLaden(); }); });
    connect(FesteTermine, &QTableWidget::cellDoubleClicked, this,
        [this] { Sicher([this] { FestBearbeiten(); }); });
    connect(TierTermine, &QTableWidget::cellDoubleClicked, this,
        [this] { Sicher([this] { TierBearbeiten(); }); });

    // Must precede the two load calls, which run their queries in this transaction.
    d->ta->start();
    FesteLaden();
    TierLaden();
    resize(760, 440);
}

TfrmTerminVerwaltung::~TfrmTerminVerwaltung() = default;

db::Transaction &TfrmTerminVerwaltung::TATermin() const
{
    return *d->ta;
}

// Returns the database id of the current row, or -1 when there is none. Editing and removing rely
// on that value to do nothing without a selection.
int TfrmTerminVerwaltung::AktuelleId(const QTableWidget &liste)
{
    const int zeile = liste.currentRow();
    if (zeile < 0 || !liste.item(zeile, 0))
        return -1;
    return liste.item(zeile, 0)->data(Qt::UserRole).toInt();
}

// Rebuilds the table of fixed appointments and selects the given id; a negative id means to keep
// the current selection.
void TfrmTerminVerwaltung::FesteLaden(int id)
{
    // The selection and the row number have to be read before the table is emptied below, which
    // loses both.
    if (id < 0)
        id = AktuelleId(*FesteTermine);
    const int zeileVorher = FesteTermine->currentRow();
    // Without the past: what is still shown or still to be confirmed, counted from the
    // program date; a repetition that still runs counts as current.
    const QString filter = Vergangene->isChecked()
        ? QString()
        : QStringLiteral("WHERE ((T.DATUM + T.NACH >= :HEUTE) AND (T.ERLEDIGEN = 'F')) OR\n"
                         "((T.ERLEDIGT IS NULL) AND (T.ERLEDIGEN = 'T')) OR\n"
                         "((W.ID IS NOT NULL) AND (W.INTERVALL > 0) AND "
                         "(W.BIS IS NULL OR W.BIS + T.NACH >= :HEUTE)) ");
    // The filter replaces %1 and brings its own trailing blank, so ORDER BY stays separated with
    // and without it. With a program date of 10.05., an unconfirmed-type appointment of 05.05. is
    // listed while NACH is 5 or more; with 4 it drops out unless it has a running repetition. The
    // left join keeps appointments that have no repetition.
    db::Query q(*d->ta,
        QStringLiteral("SELECT T.ID, T.ERLEDIGEN, W.ID, T.DATUM, T.VOR, T.NACH, T.TEXT, "
                       "T.ERLEDIGT, T.BEMERKUNG FROM T_TERMINE T LEFT JOIN "
                       "T_TERMINE_WIEDERHOLEN W ON T.ID = W.TERMIN_ID %1"
                       "ORDER BY T.DATUM NULLS LAST, T.TEXT NULLS LAST")
            .arg(filter));
    // The placeholder exists only in the filter, so the parameter may be set only when the filter
    // is used.
    if (!filter.isEmpty())
        q.setParam(QStringLiteral("HEUTE"), ProgrammDatum());
    q.execute();
    FesteTermine->setRowCount(0);
    while (q.next()) {
        const int r = FesteTermine->rowCount();
        FesteTermine->insertRow(r);
        QTableWidgetItem *erste = haken(q.field(1).asString() == u"T");
        // The first cell carries the id for AktuelleId and waehle, so it has to be set in each
        // row.
        erste->setData(Qt::UserRole, q.field(0).asInt(-1));
        FesteTermine->setItem(r, 0, erste);
        // The joined repetition id is NULL when the appointment does not repeat.
        FesteTermine->setItem(r, 1, haken(!q.field(2).isNull()));
        // The two tick columns stand for the query's fields 1 and 2, and field 0 is not shown, so
        // the rest shifts by one: field 3, the date, goes to column 2 and field 8, the remark, to
        // column 7.
        for (int c = 3; c <= 8; ++c)
            FesteTermine->setItem(r, c - 1, zelle(q.field(c).asString().trimmed()));
    }
    FesteTermine->resizeColumnsToContents();
    waehle(*FesteTermine, id, zeileVorher);
}

// Works like FesteLaden for the per-animal rules, but without a filter: the procedure supplies the
// rows and their display texts.
void TfrmTerminVerwaltung::TierLaden(int id)
{
    if (id < 0)
        id = AktuelleId(*TierTermine);
    const int zeileVorher = TierTermine->currentRow();
    db::Query q(*d->ta, QStringLiteral("select * from P_GET_TERMINE_EINSTELLUNG"));
    q.execute();
    TierTermine->setRowCount(0);
    // Reads from the query's current row by field name, so the order of the procedure's columns
    // does not matter.
    auto text = [&q](const char *feld) {
        return q.field(QString::fromLatin1(feld)).asString().trimmed();
    };
    while (q.next()) {
        const int r = TierTermine->rowCount();
        TierTermine->insertRow(r);
        QTableWidgetItem *erste = haken(text("ERLEDIGEN") == u"T");
        erste->setData(Qt::UserRole, q.field(QStringLiteral("ID")).asInt(-1));
        TierTermine->setItem(r, 0, erste);
        TierTermine->setItem(r, 1, zelle(text("V_ANKERPUNKT") + u'\n' + text("V_TERMIN")));
        TierTermine->setItem(r, 2, zelle(text("VOR") + u'\n' + text("NACH")));
        TierTermine->setItem(r, 3, zelle(text("WOCHENTAGE")));
        TierTermine->setItem(r, 4, zelle(text("V_BETRIEBSSTAETTE") + u'\n' + text("V_TIERKLASSE")));
        TierTermine->setItem(r, 5, zelle(text("TEXT") + u'\n' + text("MEDIKAMENT")));
    }
    TierTermine->resizeColumnsToContents();
    // Most cells here hold two lines, which the default row height would cut off.
    TierTermine->resizeRowsToContents();
    waehle(*TierTermine, id, zeileVorher);
}

// The new row is stored in this dialog's transaction but not committed yet. The reload selects it
// by its new id; if the filter hides it, for instance because its date is long past, the selection
// falls back to the old position.
void TfrmTerminVerwaltung::FestHinzufuegen()
{
    TfrmFesterTermin dialog(this);
    dialog.Init(*d->ta, -1);
    if (DialogZeigen(dialog) == QDialog::Accepted)
        FesteLaden(dialog.GespeicherteId());
}

void TfrmTerminVerwaltung::FestBearbeiten()
{
    const int id = AktuelleId(*FesteTermine);
    if (id < 0)
        return;
    TfrmFesterTermin dialog(this);
    dialog.Init(*d->ta, id);
    if (DialogZeigen(dialog) == QDialog::Accepted)
        FesteLaden(id);
}

void TfrmTerminVerwaltung::TierHinzufuegen()
{
    TfrmTierTermin dialog(this);
    dialog.Init(*d->ta, -1);
    if (DialogZeigen(dialog) == QDialog::Accepted)
        TierLaden(dialog.GespeicherteId());
}

// Reached by the button and by a double click. The table is reloaded only after "Ok", since a
// cancelled edit has changed nothing.
void TfrmTerminVerwaltung::TierBearbeiten()
{
    const int id = AktuelleId(*TierTermine);
    if (id < 0)
        return;
    TfrmTierTermin dialog(this);
    dialog.Init(*d->ta, id);
    if (DialogZeigen(dialog) == QDialog::Accepted)
        TierLaden(id);
}

// Shared by both tabs: sql must delete by the parameter :ID, and fest tells which table has to be
// reloaded. Without a selection or a confirmation nothing happens.
void TfrmTerminVerwaltung::entfernen(QTableWidget &liste, const QString &sql, bool fest)
{
    const int id = AktuelleId(liste);
    if (id < 0)
        return;
    if (ZeigeFrage(QStringLiteral("Wollen Sie diesen Termin wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    // One statement: the repetition of a fixed appointment goes with it (the database's
    // cascade), so a failure leaves nothing half removed for a later "Ok".
    db::Query q(*d->ta, sql);
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    // The deleted id is missing from the fresh list, so waehle moves to the row that took its
    // place, and repeated removal can go on from there.
    if (fest)
        FesteLaden();
    else
        TierLaden();
}

void TfrmTerminVerwaltung::FestEntfernen()
{
    entfernen(*FesteTermine, QStringLiteral("DELETE FROM T_TERMINE WHERE ID = :ID"), true);
}

void TfrmTerminVerwaltung::TierEntfernen()
{
    entfernen(
        *TierTermine, QStringLiteral("DELETE FROM T_TERMINE_EINSTELLUNG WHERE ID = :ID"), false);
}

void TfrmTerminVerwaltung::OkClick()
{
    // Makes the changes of both tabs permanent at once. It comes before accept because accept ends
    // in done, which rolls back a transaction that is still active.
    d->ta->commit();
    accept();
}

// Common end of "Ok", cancel and Escape. After a commit the transaction is no longer active and
// nothing is undone; otherwise the rollback also discards changes whose own edit dialog was closed
// with "Ok".
void TfrmTerminVerwaltung::done(int result)
{
    if (d->ta->isActive())
        d->ta->rollback();
    QDialog::done(result);
}
