/*
 * Shows one animal's farm-site periods for correction and holds a save back while they are at
 * fault. The grid, the site box and the date fields share one dataset on the transaction
 * TAStammdaten; the list of sites is read through a transaction of its own. A post runs
 * pruefeZeitraum on the single row, and TestDaten posts what is pending and then has pruefeKette
 * compare the whole chain with the animal's dates. The flag m_betriebsstaettenValid tells whether
 * that comparison is due, and Validierung in the animal info keeps a running check from being
 * entered again. Init must come first for the animal's dates to count.
 */
#include "FrameStammBetrieb.h"

#include "herd/DialogHilfen.h"
#include "FrameStammBetriebPruefung.h"
#include "FrameStammTierAuswahlBox.h"

#include <controls/DBHVDateEdit.h>
#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kRueckgaengig = QStringLiteral(
    "\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung rückgängig zu machen.");
const QString kWirklichRueckgaengig
    = QStringLiteral("Wollen Sie wirklich die Bearbeitung des Tieres rückgängig machen?\n"
                     "Alle durchgeführten Änderungen werden dabei verworfen!");

// A column the dataset does not have counts as no date, so the checks can read a record that was
// opened without it.
std::optional<QDate> datumVon(const db::DataSet &ds, const QString &feld)
{
    return ds.fieldIndex(feld) < 0 ? std::nullopt : ds.field(feld).asDate();
}

} // namespace

struct TframeStammBetrieb::Private
{
    // The site list has its own read-only transaction because ladeBetriebsstaetten ends it before
    // each reload. Doing that on TAStammdaten would commit the animal's unfinished edits along
    // with it.
    Private()
        : lookup(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true},
            QStringLiteral("TAStammdatenLookup"))
        , qTierBetrieb(DM->TAStammdaten())
    {
    }

    db::Transaction lookup;
    db::DataSet qTierBetrieb;
    // Not owned: Init sets it to the window's record, which must outlive its use here. While it is
    // null, pruefeKette works with unset animal dates.
    db::DataSet *qTier = nullptr;
    IniFile layouts;
    QMetaObject::Connection tierFelder;
    // Starts at -1 so that the first OpenDB counts as a change of animal even when there is no
    // animal and the id is 0.
    int geoeffnetFuer = -1; // the animal whose periods are shown
};

TframeStammBetrieb::TframeStammBetrieb(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    db::DataSet &q = d->qTierBetrieb;
    // The rows come from a procedure, so the statements for writing name T_STAELLE themselves. An
    // update stores VON, BIS and STALL; the name, group and number columns are for display and
    // come from the joined tables. No insert statement is set.
    q.setSql({.select = QStringLiteral("select * from P_GET_BETRIEBSSTAETTEN(:ID)"),
        // The period as P_GET_BETRIEBSSTAETTEN shows it, read by its key.
        .refresh = QStringLiteral(
            "SELECT P.ID, P.VON, P.BIS, P.STALL, B.BEZEICHNUNG, G.BEZEICHNUNG AS GRUPPE, "
            "TRIM(G.NUMMER) AS BNR, G.GV FROM T_STAELLE P "
            "LEFT JOIN T_BETRIEBSSTAETTEN B ON B.ID = P.STALL "
            "LEFT JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE WHERE P.ID = :ID"),
        .update = QStringLiteral("UPDATE T_STAELLE SET VON = :VON, BIS = :BIS, STALL = :STALL "
                                 "WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM T_STAELLE WHERE ID = :OLD_ID")});
    q.setKeyFields({QStringLiteral("ID")});
    // Hooked to the dataset and not to the save button, so a post made by the grid is checked as
    // well. A row at fault leaves the hook with SilentAbort.
    q.beforePost = [this](db::DataSet &) { pruefeZeitraum(); };
    // Also a post the grid makes when it leaves an edited row: the chain changed.
    q.afterPost = [this](db::DataSet &) { m_betriebsstaettenValid = false; };
    baueOberflaeche();
}

TframeStammBetrieb::~TframeStammBetrieb() = default;

void TframeStammBetrieb::baueOberflaeche()
{
    auto *gruppe = new QGroupBox(QStringLiteral("Betriebsstätten des Tieres"), this);
    m_grid = new THVDBcxGrid(gruppe);
    m_grid->setDataSet(d->qTierBetrieb);
    m_grid->addColumn({.name = QStringLiteral("BEZEICHNUNG"),
        .caption = QStringLiteral("Betriebsstätte"),
        .width = 130});
    m_grid->addColumn(
        {.name = QStringLiteral("VON"), .caption = QStringLiteral("von"), .width = 85});
    m_grid->addColumn(
        {.name = QStringLiteral("BIS"), .caption = QStringLiteral("bis"), .width = 85});
    m_grid->addColumn(
        {.name = QStringLiteral("GRUPPE"), .caption = QStringLiteral("Gruppe"), .width = 100});
    m_grid->addColumn(
        {.name = QStringLiteral("BNR"), .caption = QStringLiteral("Betriebsnummer"), .width = 130});
    m_grid->addColumn({.name = QStringLiteral("GV"),
        .caption = QStringLiteral("GV"),
        .width = 30,
        .alignment = Qt::AlignCenter,
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = QStringLiteral("T"),
        .uncheckedValue = QStringLiteral("F")});
    m_grid->setColumnAutoWidth(true);
    m_grid->setEmptyText(QStringLiteral("Keine Zeiträume vorhanden"));
    // Without settings there is no ini file to read, and the grid keeps the widths given above.
    // The layout is restored after the columns were added, since it applies to them.
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        m_grid->setLayoutStore(
            d->layouts, QStringLiteral("TfrmStammdaten"), QStringLiteral("Betriebsstaetten"));
        m_grid->restoreLayout();
    }
    auto *gruppenLayout = new QVBoxLayout(gruppe);
    gruppenLayout->addWidget(m_grid);

    m_stall = new TDBAuswahlBox(this);
    m_stall->setMaxVisibleItems(10);
    m_stall->setDataSet(&d->qTierBetrieb);
    m_stall->setDataField(QStringLiteral("STALL"));
    m_von = new TDBHVDateEdit(this);
    m_von->setDataSet(&d->qTierBetrieb);
    m_von->setDataField(QStringLiteral("VON"));
    m_bis = new TDBHVDateEdit(this);
    m_bis->setDataSet(&d->qTierBetrieb);
    m_bis->setDataField(QStringLiteral("BIS"));

    m_speichern = new QPushButton(QStringLiteral("Speichern"), this);
    m_speichern->setToolTip(QStringLiteral("Betriebsstättenwechsel speichern"));
    m_einfuegen = new QPushButton(QStringLiteral("Einfügen"), this);
    m_einfuegen->setToolTip(QStringLiteral("Wechsel der Betriebsstätte einfügen"));
    m_loeschen = new QPushButton(QStringLiteral("Entfernen"), this);
    m_loeschen->setToolTip(QStringLiteral("Betriebsstätte entfernen"));

    auto *editoren = new QGridLayout;
    editoren->addWidget(new QLabel(QStringLiteral("Betriebsstätte:"), this), 0, 0);
    editoren->addWidget(m_stall, 0, 1, 1, 3);
    editoren->addWidget(new QLabel(QStringLiteral("von:"), this), 1, 0);
    editoren->addWidget(m_von, 1, 1);
    editoren->addWidget(new QLabel(QStringLiteral("bis:"), this), 1, 2);
    editoren->addWidget(m_bis, 1, 3);
    editoren->setColumnStretch(4, 1);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_speichern);
    knoepfe->addWidget(m_einfuegen);
    knoepfe->addWidget(m_loeschen);
    knoepfe->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe, 1);
    layout->addLayout(editoren);
    layout->addLayout(knoepfe);

    connect(m_grid, &THVDBcxGrid::rowOpened, this, [this] {
        if (m_stall->isEnabled())
            m_stall->setFocus();
    });
    // Speichern can end in SilentAbort, and Qt does not support exceptions that leave a slot, so
    // the call goes through Sicher instead of being connected directly.
    connect(m_speichern, &QPushButton::clicked, this, [this] { Sicher([this] { Speichern(); }); });
    connect(
        m_einfuegen, &QPushButton::clicked, this, &TframeStammBetrieb::betriebsstaetteEinfuegen);
    connect(m_loeschen, &QPushButton::clicked, this, [this] { Sicher([this] { Loeschen(); }); });
}

void TframeStammBetrieb::Init(db::DataSet &qTier)
{
    d->qTier = &qTier;
    // Drops the connection of an earlier call, so a second Init does not leave the page listening
    // to the former record.
    disconnect(d->tierFelder);
    // The chain must agree with these dates: a change of one of them needs a new check.
    d->tierFelder = connect(&qTier, &db::DataSet::fieldChanged, this, [this](const QString &f) {
        if (f.compare(u"GEBDAT", Qt::CaseInsensitive) == 0
            || f.compare(u"GEKAUFT", Qt::CaseInsensitive) == 0
            || f.compare(u"VERKAUFT", Qt::CaseInsensitive) == 0)
            m_betriebsstaettenValid = false;
    });
}

db::DataSet &TframeStammBetrieb::Zeitraeume() const
{
    return d->qTierBetrieb;
}

QString TframeStammBetrieb::GetPageTitle() const
{
    return QStringLiteral("Betriebsstätten");
}

void TframeStammBetrieb::SetzeFokus()
{
    if (m_grid->isEnabled() && m_grid->isVisible())
        m_grid->setFocus();
}

void TframeStammBetrieb::oeffneZeitraeume(bool positionHalten)
{
    db::DataSet &q = d->qTierBetrieb;
    int id = 0;
    // The id has to be read before the close, as the row is gone afterwards. 0 means there is no
    // row to return to, and the search below is skipped.
    if (positionHalten && q.isOpen() && !q.isEmpty())
        id = q.field(QStringLiteral("ID")).asInt(0);
    q.close();
    q.setParam(QStringLiteral("ID"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.open();
    if (id != 0)
        LocateInteger(q, QStringLiteral("ID"), id);
}

void TframeStammBetrieb::ladeBetriebsstaetten()
{
    if (d->lookup.isActive())
        d->lookup.commit(); // the next read sees sites added meanwhile
    m_stall->ladeEintraege(d->lookup,
        QStringLiteral("SELECT ID, BEZEICHNUNG FROM T_BETRIEBSSTAETTEN "
                       "ORDER BY BEZEICHNUNG NULLS LAST"));
}

void TframeStammBetrieb::OpenDB()
{
    // Another animal's periods have not been changed here: nothing is due for them yet.
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // Reopening the same animal keeps a check that is still due. After an edit for animal 12, a
    // reopen of 12 leaves the flag false, while a switch to 15 sets it to true.
    if (tier != d->geoeffnetFuer)
        m_betriebsstaettenValid = true;
    d->geoeffnetFuer = tier;
    oeffneZeitraeume(false);
    ladeBetriebsstaetten();
}

void TframeStammBetrieb::UpdatePage()
{
    oeffneZeitraeume(true);
    ladeBetriebsstaetten();
    // The grid's enabled state carries what DisableDB or EnableDB set last, so refreshing the page
    // does not unlock the editors of a locked page.
    editorenAktivieren(m_grid->isEnabled());
}

void TframeStammBetrieb::editorenAktivieren(bool aktiv)
{
    // Without a period there is nothing the site and the dates could be written to.
    const bool zeitraum = aktiv && d->qTierBetrieb.isOpen() && !d->qTierBetrieb.isEmpty();
    // The insert button is left out on purpose of this list: it asks for a move to another site
    // and needs no existing period.
    for (QWidget *w : {static_cast<QWidget *>(m_stall), static_cast<QWidget *>(m_von),
             static_cast<QWidget *>(m_bis), static_cast<QWidget *>(m_speichern),
             static_cast<QWidget *>(m_loeschen)})
        w->setEnabled(zeitraum);
}

void TframeStammBetrieb::DisableDB()
{
    m_grid->setEnabled(false);
    editorenAktivieren(false);
}

void TframeStammBetrieb::EnableDB()
{
    TframeStammBase::EnableDB();
    m_grid->setEnabled(true);
    editorenAktivieren(true);
}

void TframeStammBetrieb::zeigeSeite()
{
    // The page switch saves the page shown first; while the animal record itself is being
    // saved that save is refused, and the message must still come.
    try {
        SetAktSeite(TSeite::ssBetriebsstaetten);
    } catch (const SilentAbort &) {
    }
}

void TframeStammBetrieb::fehlerRueckgaengig(QWidget *control, const QString &text)
{
    zeigeSeite();
    // A false answer to the first message stands for undo, and a second question must confirm it.
    // On Yes the edited row is cancelled first, then the rollback discards all uncommitted work in
    // TAStammdaten, including that of other pages sharing it.
    if (!CheckMessageBox(text + kRueckgaengig)
        && ZeigeFrage(kWirklichRueckgaengig, 1) == ModalResult::Yes) {
        d->qTierBetrieb.cancel();
        DM->TAStammdaten().rollbackRetaining();
    }
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus();
    if (AktTierInfo())
        AktTierInfo()->Validierung = false;
    // Reached whether the user undid the edit or wants to correct it. In both cases the post that
    // led here must not continue.
    throw SilentAbort();
}

void TframeStammBetrieb::pruefeZeitraum()
{
    TAktTierInfo *info = AktTierInfo();
    // The error path switches the page, which saves the shown page and can lead back here. The
    // flag makes such a nested call return at once instead of showing a second message.
    if (info && info->Validierung)
        return;
    if (info)
        info->Validierung = true;
    // Clears the flag on each way out, including the SilentAbort thrown further down. A flag left
    // set would switch off the later checks for this animal.
    const auto frei = qScopeGuard([info] {
        if (info)
            info->Validierung = false;
    });
    const db::DataSet &q = d->qTierBetrieb;
    const std::optional<QDate> von = datumVon(q, QStringLiteral("VON"));
    const std::optional<QDate> bis = datumVon(q, QStringLiteral("BIS"));
    if (const std::optional<QString> fehler = PruefeZeitraum(von, bis, ProgrammDatum())) {
        // Picks the field to focus by repeating the tests on the start date. With today 20.05., a
        // period from 10.05. to 03.05. has a valid start, so the focus goes to the end date.
        const bool amVon = !von || *von > ProgrammDatum();
        fehlerRueckgaengig(amVon ? static_cast<QWidget *>(m_von) : m_bis, *fehler);
    }
}

void TframeStammBetrieb::Speichern()
{
    PruefeDatumsfelder({m_von, m_bis});
    db::DataSet &q = d->qTierBetrieb;
    // With no row being edited there is nothing to post or commit, which lets TestDaten call this
    // before each check.
    if (!q.isOpen()
        || (q.state() != db::DataSetState::Edit && q.state() != db::DataSetState::Insert))
        return;
    SafePost(q);
    // Commits the whole shared transaction, not just this row, and keeps it usable for the reads
    // that follow.
    DM->TAStammdaten().commitRetaining();
    m_betriebsstaettenValid = false;
    // The site's name and group belong to the STALL value just stored, so the rows are read again,
    // with the focus kept on the same period.
    oeffneZeitraeume(true);
}

void TframeStammBetrieb::Loeschen()
{
    db::DataSet &q = d->qTierBetrieb;
    if (!q.isOpen() || q.isEmpty())
        return;
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    db::Query anzahl(
        DM->TAStammdaten(), QStringLiteral("SELECT COUNT(*) FROM P_GET_BETRIEBSSTAETTEN(:TIER)"));
    anzahl.setParam(QStringLiteral("TIER"), tier);
    // Counted in the database through the procedure that fills the grid. A count of 1 stops here
    // with the message; a count of 2 goes on and leaves one period.
    if (db::Field(QString(), anzahl.scalar()).asInt(0) < 2) {
        ZeigeInfo(QStringLiteral("Es muß mindestens ein Zeitraum vorhanden sein!"));
        return;
    }
    if (DeleteConfirmed(q, QStringLiteral("Wollen Sie wirklich diesen Zeitraum löschen?"))) {
        DM->TAStammdaten().commitRetaining();
        // The afterPost hook covers posts, not deletions, so the flag is cleared here. Removing a
        // middle period can open a gap in the chain.
        m_betriebsstaettenValid = false;
    }
}

void TframeStammBetrieb::TestDaten()
{
    // Must run before the flag is tested: a pending row that gets posted clears the flag, and the
    // chain query below then reads the stored dates.
    Speichern();
    TAktTierInfo *info = AktTierInfo();
    if (m_betriebsstaettenValid || (info && info->Validierung))
        return;
    if (info)
        info->Validierung = true;
    const auto frei = qScopeGuard([info] {
        if (info)
            info->Validierung = false;
    });
    pruefeKette();
}

void TframeStammBetrieb::pruefeKette()
{
    QList<TZeitraum> kette;
    db::Query q(DM->TAStammdaten(),
        QStringLiteral("SELECT ID, VON, BIS FROM P_GET_BETRIEBSSTAETTEN(:TIER)"));
    q.setParam(QStringLiteral("TIER"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.execute();
    while (q.next()) {
        // The check compares neighbours, so the list keeps the order in which the procedure
        // returns the rows. A null date becomes an invalid QDate, which as an end date means the
        // period is still open.
        kette.append({q.field(0).asInt(0), q.field(1).asDate().value_or(QDate()),
            q.field(2).asDate().value_or(QDate())});
    }
    q.close();

    TZeitraumTier tier;
    if (d->qTier && d->qTier->isOpen()) {
        tier.gebDat = datumVon(*d->qTier, QStringLiteral("GEBDAT")).value_or(QDate());
        tier.gekauft = datumVon(*d->qTier, QStringLiteral("GEKAUFT")).value_or(QDate());
        tier.verkauft = datumVon(*d->qTier, QStringLiteral("VERKAUFT")).value_or(QDate());
    }
    const std::optional<TZeitraumFehler> fehler = PruefeZeitraeume(kette, tier);
    // A problem is reported once: the next save passes unless the periods or the animal's
    // dates change again (the user may keep the chain as it is).
    m_betriebsstaettenValid = true;
    if (!fehler)
        return;
    zeigeSeite();
    ZeigeFehler(fehler->text);
    if (!d->qTierBetrieb.isOpen())
        oeffneZeitraeume(false);
    // Moves the dataset to the period named in the result, so the grid and the editors show the
    // row the message is about.
    LocateInteger(d->qTierBetrieb, QStringLiteral("ID"), fehler->id);
    // Only where the user sees the period at fault is the save held up for its correction.
    if (AktSeite() != TSeite::ssBetriebsstaetten || !isVisible())
        return;
    m_grid->setFocus();
    throw SilentAbort();
}
