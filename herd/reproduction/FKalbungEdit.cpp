/*
 * Edits one calving row and its list of inseminations inside a private transaction that is
 * committed only by OkClick(). Init() must run first: it loads or creates the row and fills the
 * list. Every insemination dialog that saved and every deletion is appended to seitCommit, and
 * nachholen() replays that log when a commit or the connection failed. OkClick(),
 * BesamungOeffnen() and BesamungLoeschen() therefore all call nachholen() before doing their own
 * work. After a successful commit the log is emptied and the dialog accepts.
 */
#include "FKalbungEdit.h"

#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"
#include "KalbungRegeln.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/HVDateEditPruefung.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHilfeKontext = 2220;
// The designed zero date: a calving created for a lactation without a record starts with it.
const QDate kNullDatum(1899, 12, 30);

} // namespace

struct TfrmKalbungEdit::Private
{
    // With wait off, a row locked by another transaction gives an error at once instead of
    // freezing the dialog.
    explicit Private(db::Database &datenbank)
        : TAKalbungEdit(datenbank, {.isolation = db::Isolation::ReadCommitted, .wait = false},
            QStringLiteral("TAKalbungEdit"))
        , qKalbung(TAKalbungEdit)
        , qBesamungen(TAKalbungEdit)
    {
    }

    // Declared before the data sets because they are constructed with it and must be destroyed
    // before it.
    db::Transaction TAKalbungEdit;
    db::DataSet qKalbung;
    db::DataSet qBesamungen;
    IniFile layouts;
    QDate gebDat;
    // Stands in for the TIER field when that is null as an insemination dialog is opened.
    int tier = 0;
    // Collected from the insemination dialogs for the caller. The commit does not empty it, so it
    // can be read after the dialog has closed.
    QList<TScheinNummer> ausstehend;
    // Since the last commit, in order: an insemination dialog that saved (kept with its rows
    // until the commit) or a deletion's parameters.
    struct Loeschen
    {
        // Copies of the key values, since the deleted row is no longer in the list when the
        // deletion has to be repeated.
        db::Value kalbung, besamung, nr;
    };
    // One entry of the log: with besamung set it is a saved dialog and loeschen is unused; with
    // besamung null it is a deletion described by loeschen.
    struct Schritt
    {
        std::unique_ptr<TfrmBesamungen> besamung;
        Loeschen loeschen;
    };
    // Declared last: the dialogs' data sets end before the transaction.
    std::vector<Schritt> seitCommit;
    bool nachholen = false; // the transaction lost that work: write it again first
    TDBHVDateEdit *datum = nullptr;
    THVDBcxGrid *grid = nullptr;
    QMenu *menue = nullptr;
};

TfrmKalbungEdit::TfrmKalbungEdit(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(QStringLiteral("Kalbung bearbeiten"));
    db::DataSet &q = d->qKalbung;
    // The generator supplies the ID of an appended row, which Init() reads back after posting.
    // Rows cannot be removed through this data set.
    q.setTable({.table = QStringLiteral("T_KALBUNGEN"),
        .columns = {QStringLiteral("TIER"), QStringLiteral("DATUM"), QStringLiteral("NR"),
            QStringLiteral("NUMMER"), QStringLiteral("GESCHLECHT"), QStringLiteral("VERLAUF"),
            QStringLiteral("TROCKEN"), QStringLiteral("BEMERKUNG")},
        .where = QStringLiteral("ID = :KALBUNG"),
        .generator = QStringLiteral("G_KALBUNGEN"),
        .canRemove = false});
    // Hooked to the data set rather than to "Ok", so the date is also checked when
    // BesamungOeffnen() posts the calving.
    q.beforePost = [this](db::DataSet &ds) { testKalbung(ds); };
    d->qBesamungen.setSql(
        {.select = QStringLiteral("SELECT * FROM P_GET_BESAMUNGEN_KALBUNG(:ID);")});

    auto *layout = new QVBoxLayout(this);
    auto *felder = new QGridLayout;
    // Adds a labelled row and binds widgets derived from TDBHVBaseEdit to the calving. Ohrmarke,
    // Verlauf and Nr. rely on this and set only their field name; the other editors are given the
    // data set explicitly.
    const auto zeile = [this, felder](int z, const QString &text, QWidget *w) {
        felder->addWidget(new QLabel(text, this), z, 0);
        felder->addWidget(w, z, 1);
        if (auto *e = qobject_cast<TDBHVBaseEdit *>(w)) {
            e->setDataSet(&d->qKalbung);
        }
    };
    d->datum = new TDBHVDateEdit(this);
    d->datum->setDataSet(&q);
    d->datum->setDataField(QStringLiteral("DATUM"));
    zeile(0, QStringLiteral("Datum"), d->datum);
    auto *ohrmarke = new TDBHVBaseEdit(this);
    ohrmarke->setMaxLength(20);
    ohrmarke->setDataField(QStringLiteral("NUMMER"));
    zeile(1, QStringLiteral("Ohrmarke"), ohrmarke);
    auto *geschlecht = new TDBAuswahlBox(this);
    // Each pair is the text shown and the code stored: "Zwilling m/w" writes MW. Init() presets a
    // new calving with the code M, so that code must stay in the list.
    geschlecht->setEintraege({{QStringLiteral("männlich"), QStringLiteral("M")},
        {QStringLiteral("weiblich"), QStringLiteral("W")},
        {QStringLiteral("Zwilling m/m"), QStringLiteral("MM")},
        {QStringLiteral("Zwilling w/w"), QStringLiteral("WW")},
        {QStringLiteral("Zwilling m/w"), QStringLiteral("MW")},
        {QStringLiteral("Drilling m/m/m"), QStringLiteral("MMM")},
        {QStringLiteral("Drilling w/w/w"), QStringLiteral("WWW")},
        {QStringLiteral("Drilling m/m/w"), QStringLiteral("MMW")},
        {QStringLiteral("Drilling m/w/w"), QStringLiteral("MWW")},
        {QStringLiteral("Mehrling"), QStringLiteral("MER")}});
    geschlecht->setDataSet(&q);
    geschlecht->setDataField(QStringLiteral("GESCHLECHT"));
    zeile(2, QStringLiteral("Geschlecht"), geschlecht);
    auto *verlauf = new TDBHVBaseEdit(this);
    verlauf->setMaxLength(50);
    verlauf->setDataField(QStringLiteral("VERLAUF"));
    auto *verlaeufe = new QCompleter(KalbungVerlaeufe(), verlauf);
    verlaeufe->setCaseSensitivity(Qt::CaseInsensitive);
    // The popup offers all suggestions whatever has been typed. They are only proposals: other
    // text of up to 50 characters can be entered as well.
    verlaeufe->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    verlauf->setCompleter(verlaeufe);
    zeile(3, QStringLiteral("Verlauf"), verlauf);
    auto *trocken = new TDBHVDateEdit(this);
    trocken->setDataSet(&q);
    trocken->setDataField(QStringLiteral("TROCKEN"));
    zeile(4, QStringLiteral("trockengestellt"), trocken);
    auto *nr = new TDBFloatEdit(this);
    nr->setDigits(0);
    nr->setMin(1);
    nr->setMax(99);
    nr->setDataField(QStringLiteral("NR"));
    zeile(5, QStringLiteral("Nr."), nr);
    auto *bemerkung = new TDBMemo(this);
    bemerkung->setDataSet(&q);
    bemerkung->setDataField(QStringLiteral("BEMERKUNG"));
    bemerkung->setFixedHeight(60);
    zeile(6, QStringLiteral("Bemerkung:"), bemerkung);
    layout->addLayout(felder);

    auto *gruppe = new QGroupBox(QStringLiteral("Besamungen"), this);
    auto *gruppeLayout = new QVBoxLayout(gruppe);
    d->grid = new THVDBcxGrid(gruppe);
    d->grid->setObjectName(QStringLiteral("Besamungen"));
    d->grid->addColumn({.name = "DATUM", .caption = "Datum", .width = 80});
    d->grid->addColumn({.name = "STIER", .caption = "Stier", .width = 110});
    d->grid->addColumn({.name = "NUMMER", .caption = "HB Nr", .width = 120});
    d->grid->addColumn({.name = "BEMERKUNG", .caption = "Bemerkung", .width = 140});
    d->grid->setEmptyText(QStringLiteral("< keine Besamungen vorhanden >"));
    d->grid->setEnterToDblClick(true);
    d->grid->setDataSet(d->qBesamungen);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu would not
    // open.
    d->grid->setContextMenuPolicy(Qt::CustomContextMenu);
    gruppeLayout->addWidget(d->grid);
    layout->addWidget(gruppe, 1);
    d->menue = new QMenu(this);
    QAction *bearbeiten = d->menue->addAction(QStringLiteral("&Bearbeiten"));
    d->menue->setDefaultAction(bearbeiten);
    QAction *neu = d->menue->addAction(QStringLiteral("&Neu"));
    QAction *loeschen = d->menue->addAction(QStringLiteral("&Löschen"));
    // The called methods can throw, for instance when a post fails, and an exception must not
    // leave a Qt slot. They are therefore called through Sicher instead of being connected
    // directly.
    connect(bearbeiten, &QAction::triggered, this,
        [this] { Sicher([this] { BesamungOeffnen(false); }); });
    connect(neu, &QAction::triggered, this, [this] { Sicher([this] { BesamungOeffnen(true); }); });
    connect(
        loeschen, &QAction::triggered, this, [this] { Sicher([this] { BesamungLoeschen(); }); });
    connect(d->grid, &THVDBcxGrid::rowOpened, this,
        [this] { Sicher([this] { BesamungOeffnen(false); }); });
    // A scroll area reports this position relative to its viewport, so the viewport has to do the
    // mapping; mapping from the grid itself would shift the menu by the frame and header.
    connect(d->grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { d->menue->popup(d->grid->viewport()->mapToGlobal(pos)); });

    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    ZeigeBesamung = [](TfrmBesamungen &dialog) { dialog.exec(); };
    // Without settings the grid keeps the widths given above. The layout is restored last, once
    // the columns exist and the store has been loaded and attached.
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        d->grid->setLayoutStore(
            d->layouts, QStringLiteral("TfrmKalbungEdit"), QStringLiteral("Besamungen"));
        d->grid->restoreLayout();
    }
    resize(520, 520);
}

TfrmKalbungEdit::~TfrmKalbungEdit()
{
    d->qBesamungen.close();
    d->qKalbung.close();
}

// Leaves the dialog ready for input. With kalbungId 0 a row is inserted, closed and reopened by
// its new ID, so both cases continue with the same query on one existing row.
void TfrmKalbungEdit::Init(int kalbungId, int kalbungNr, int tierId, const QDate &gebDat)
{
    d->gebDat = gebDat;
    d->tier = tierId;
    db::DataSet &q = d->qKalbung;
    int id = kalbungId;
    if (id == 0) {
        // Opened with -1 just to have a set to append to; no existing calving is meant to match.
        q.setParam(QStringLiteral("KALBUNG"), -1);
        q.open();
        q.append();
        q.setValue(QStringLiteral("DATUM"), kNullDatum);
        q.setValue(QStringLiteral("GESCHLECHT"), QStringLiteral("M"));
        q.setValue(QStringLiteral("TIER"), tierId);
        q.setValue(QStringLiteral("NR"), kalbungNr);
        // The placeholder date passes because testKalbung() skips rows that are not in Edit state.
        // The row is now in the transaction but not committed, so a rollback by the caller removes
        // it again.
        q.post();
        id = q.field(QStringLiteral("ID")).asInt(0);
        q.close();
    }
    q.setParam(QStringLiteral("KALBUNG"), id);
    q.open();
    if (kalbungId == 0 && !q.isEmpty()) {
        // The placeholder is cleared in Edit state, so the next post does go through the date
        // check. Cancelling this edit brings the placeholder back in the data set, not an empty
        // date.
        q.edit();
        q.setNull(QStringLiteral("DATUM"));
    }
    besamungenLaden();
    d->datum->setFocus();
}

void TfrmKalbungEdit::testKalbung(db::DataSet &q)
{
    // An inserted row is let through, which Init() needs for its placeholder date; only later
    // changes are checked against the program date and the animal's birth date.
    if (q.state() != db::DataSetState::Edit)
        return;
    if (const std::optional<QString> f = PruefeKalbungDatum(
            q.field(QStringLiteral("DATUM")).asDate(), ProgrammDatum(), d->gebDat)) {
        FehlerUndAbbruch(d->datum, *f);
    }
}

void TfrmKalbungEdit::besamungenLaden()
{
    // The parameter belongs to the calving now loaded, so the list is closed and queried afresh.
    // Call this after each change to the inseminations; it requires an open calving.
    d->qBesamungen.close();
    d->qBesamungen.setParam(QStringLiteral("ID"), d->qKalbung.field(QStringLiteral("ID")).value());
    d->qBesamungen.open();
}

void TfrmKalbungEdit::OkClick()
{
    // Runs before anything is written, so a bad date entry stops the step with the transaction
    // untouched.
    DatumsfelderPruefen(this);
    try {
        nachholen();
        SafePost(d->qKalbung);
        // Committed before the dialog closes: a commit the server did not take keeps the edit
        // in the dialog (the posted row goes back to Edit) for the next "Ok".
        d->TAKalbungEdit.commit();
    } catch (const db::Error &e) {
        // A connection fault means the server dropped the uncommitted work, even where the data
        // sets do not show it. The flag forces a replay at the next step. Other errors need no
        // flag here, since nachholen() also recognises a failed commit by the state of the
        // dialogs' rows.
        if (e.connectionFault() != db::Error::ConnectionFault::None)
            d->nachholen = true;
        throw;
    }
    // Reached only after the commit succeeded; an exception skips this and leaves both the log and
    // the dialog in place. Clearing destroys the kept insemination dialogs.
    d->seitCommit.clear();
    accept();
}

// The inseminations and deletions of a transaction whose work was not stored are written again
// in their order; a new insemination whose unanswered commit was stored after all is found by
// its data set and not written twice, and a deletion by key is done once whatever the outcome.
void TfrmKalbungEdit::nachholen()
{
    // A single row that is no longer in Browse is enough to show that the whole transaction was
    // not stored, so the deletions must be repeated as well.
    for (const Private::Schritt &s : d->seitCommit) {
        if (s.besamung && s.besamung->QBesamung().state() != db::DataSetState::Browse)
            d->nachholen = true; // its row came back: the commit did not store it
    }
    if (!d->nachholen)
        return;
    for (const Private::Schritt &s : d->seitCommit) {
        if (s.besamung) {
            // Browse means this row is already written and must not be saved twice. For the log "A
            // in Edit, deletion, B in Browse", A is saved, the deletion runs again and B is
            // skipped.
            if (s.besamung->QBesamung().state() == db::DataSetState::Browse)
                continue;
            s.besamung->OkClick();
            for (const TScheinNummer &n : s.besamung->AusstehendeScheinNummern()) {
                // The dialog reports its full list each time, and BesamungOeffnen() has already
                // taken over its earlier numbers, so only new ones are added.
                if (!d->ausstehend.contains(n))
                    d->ausstehend.append(n);
            }
            continue;
        }
        db::Query loeschen(d->TAKalbungEdit,
            QStringLiteral("EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN"
                           "(:KALBUNG_ID, :BESAMUNG_ID, :TIER_ID, :BESAMUNG_NR)"));
        loeschen.setParam(QStringLiteral("KALBUNG_ID"), s.loeschen.kalbung);
        loeschen.setParam(QStringLiteral("BESAMUNG_ID"), s.loeschen.besamung);
        loeschen.setNull(QStringLiteral("TIER_ID"));
        loeschen.setParam(QStringLiteral("BESAMUNG_NR"), s.loeschen.nr);
        loeschen.execute();
    }
    // Cleared only after the full pass. If a step throws, the flag stays set and the next call
    // starts again from the first entry, skipping rows that have reached Browse by then.
    d->nachholen = false;
    besamungenLaden();
}

void TfrmKalbungEdit::BesamungOeffnen(bool neu)
{
    DatumsfelderPruefen(this);
    nachholen();
    // The calving is posted first so that the insemination dialog, working in the same
    // transaction, finds its current values.
    SafePost(d->qKalbung);
    const db::DataSet &b = d->qBesamungen;
    // -1 stands for no row: it is passed for a new insemination and also when the list is empty.
    const int id = !neu && !b.isEmpty() ? b.field(QStringLiteral("ID")).asInt(-1) : -1;
    const int nr = !neu && !b.isEmpty() ? b.field(QStringLiteral("NR")).asInt(-1) : -1;
    auto dialog = std::make_unique<TfrmBesamungen>(this);
    dialog->SetzeTransaktion(d->TAKalbungEdit);
    bool gespeichert = false;
    // Records that a save took place, however the dialog is closed afterwards. Reloading here
    // shows the saved row in the list behind the open dialog.
    dialog->OnBesamungUpdate = [this, &gespeichert] {
        gespeichert = true;
        besamungenLaden();
    };
    dialog->Init(d->qKalbung.field(QStringLiteral("TIER")).asInt(d->tier), d->gebDat,
        d->qKalbung.field(QStringLiteral("ID")).asInt(0), neu ? baNeu : baEdit, id, nr);
    ZeigeBesamung(*dialog);
    d->ausstehend.append(dialog->AusstehendeScheinNummern());
    // A dialog that saved outlives this method in the log, so its callback is replaced: the first
    // one refers to the local gespeichert, which is gone after the return. A dialog that saved
    // nothing is destroyed here.
    if (gespeichert) {
        // Its data set follows the rows it posted until this dialog's commit.
        dialog->OnBesamungUpdate = [this] { besamungenLaden(); };
        d->seitCommit.push_back({std::move(dialog), {}});
    }
}

void TfrmKalbungEdit::BesamungLoeschen()
{
    const db::DataSet &b = d->qBesamungen;
    if (ZeigeFrage(QStringLiteral("Wollen Sie die Besamung wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    // Earlier lost work is restored before the keys are read, because the replay may reload the
    // list they come from.
    nachholen();
    const Private::Loeschen was{d->qKalbung.field(QStringLiteral("ID")).value(),
        b.isEmpty() ? db::Value{} : b.field(QStringLiteral("ID")).value(),
        b.isEmpty() ? db::Value{} : b.field(QStringLiteral("NR")).value()};
    // In the dialog's own transaction, which holds the rows it changed.
    db::Query loeschen(d->TAKalbungEdit,
        QStringLiteral("EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN"
                       "(:KALBUNG_ID, :BESAMUNG_ID, :TIER_ID, :BESAMUNG_NR)"));
    loeschen.setParam(QStringLiteral("KALBUNG_ID"), was.kalbung);
    loeschen.setParam(QStringLiteral("BESAMUNG_ID"), was.besamung);
    loeschen.setNull(QStringLiteral("TIER_ID"));
    loeschen.setParam(QStringLiteral("BESAMUNG_NR"), was.nr);
    loeschen.execute();
    // Logged only after the procedure succeeded, so a deletion that failed is not repeated by a
    // later replay.
    d->seitCommit.push_back({nullptr, was});
    besamungenLaden();
}

void TfrmKalbungEdit::done(int result)
{
    // Accepting and rejecting both end here. An edit not yet posted is dropped; after "Ok" the row
    // is already posted and committed, so nothing is lost. Posted but uncommitted work stays in
    // the transaction for the caller to roll back.
    d->qKalbung.cancel();
    QDialog::done(result);
}

db::Transaction &TfrmKalbungEdit::Transaktion() const
{
    return d->TAKalbungEdit;
}

const QList<TScheinNummer> &TfrmKalbungEdit::AusstehendeScheinNummern() const
{
    return d->ausstehend;
}

db::DataSet &TfrmKalbungEdit::QKalbung() const
{
    return d->qKalbung;
}

db::DataSet &TfrmKalbungEdit::QBesamungen() const
{
    return d->qBesamungen;
}

THVDBcxGrid *TfrmKalbungEdit::BesamungenGrid() const
{
    return d->grid;
}
