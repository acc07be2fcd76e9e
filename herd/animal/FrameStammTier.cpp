/*
 * Runs the page's data side: it prepares the list queries, binds the controls to the animal record
 * and sets what the user may do. The constructor sets up queries and grids; Init must follow,
 * because it supplies the record that the other methods reach through d->qTier. OpenDB loads the
 * lists for the current animal and puts their counts into AktTierInfo(). wendeRegelnAn reads these
 * counts with sex and status and sets titles, pick lists and enabled controls, so OpenDB has to
 * run before EnableDB or UpdatePage for the page to show current numbers.
 */
#include "FrameStammTier.h"

#include "FrameStammTierAuswahlBox.h"
#include "FrameStammTierPrivate.h"
#include "FrameStammTierRegeln.h"
#include "FrameStammTierUi.h"
#include "TierBetriebsstaette.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBPanel.h>
#include <controls/DBTools.h>
#include <controls/DBVoRadioButton.h>
#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>

namespace {

// Stands in whenever no other selection is given. A replacement query has to deliver ID as well,
// since the key field, the locating and the stepping work on that column.
const QString kSchnellWeiterVorgabe
    = QStringLiteral("SELECT S.ID, S.NAME, S.NUMMER FROM T_STAMMDATEN S "
                     "JOIN V_TIERWAHL_AKTUELL V ON V.ID = S.ID");

// Zero and negative counts give the text without a number, and 1 has its own wording. With 3 and
// "%1 Besamungen" the result is "3 Besamungen".
QString anzahlText(int anzahl, const QString &keine, const QString &eine, const QString &mehrere)
{
    if (anzahl < 1)
        return keine;
    return anzahl == 1 ? eine : mehrere.arg(anzahl);
}

// Compares texts and their order, not the values behind them. The size check comes first so that
// the index stays within both lists.
bool gleich(const QList<TDBAuswahlBox::Eintrag> &ist, const QList<TAuswahlEintrag> &soll)
{
    if (ist.size() != soll.size())
        return false;
    for (int i = 0; i < ist.size(); ++i) {
        if (ist.at(i).text != soll.at(i).text)
            return false;
    }
    return true;
}

QList<TDBAuswahlBox::Eintrag> eintraege(const QList<TAuswahlEintrag> &liste)
{
    QList<TDBAuswahlBox::Eintrag> result;
    for (const TAuswahlEintrag &e : liste)
        result.append({e.text, e.wert});
    return result;
}

} // namespace

// Takes a copy of the focused row, so that it outlives a reload of the list. A closed or empty
// list gives a result whose vorhanden is false, which callers test before they use the id.
TListenZeile ListenZeile(const db::DataSet &q)
{
    if (!q.isOpen() || q.isEmpty())
        return {};
    // A column the query does not deliver gives an empty value, so the same function serves both
    // lists.
    const auto wert = [&q](const QString &feld) {
        return q.fieldIndex(feld) < 0 ? db::Value{} : q.field(feld).value();
    };
    // Trimmed because the type is later compared with plain "B"; padding from a fixed-width column
    // would make that comparison fail.
    return {true, wert(QStringLiteral("ID")), wert(QStringLiteral("NR")),
        q.fieldIndex(QStringLiteral("BT")) < 0
            ? QString()
            : q.field(QStringLiteral("BT")).asString().trimmed()};
}

// Puts the focus back on a row remembered by ListenZeile. When no row matches, for instance
// because it was deleted, the current row stays where it is.
void GeheZuZeile(db::DataSet &q, const TListenZeile &zeile)
{
    const int id = q.fieldIndex(QStringLiteral("ID"));
    const int bt = q.fieldIndex(QStringLiteral("BT"));
    for (int row = 0; row < q.rowCount(); ++row) {
        // Inseminations and pregnancy checks share one list but have separate ids, so the id alone
        // is not enough: looking for id 7 of type "B" must pass over a check with id 7. Without a
        // BT column the id decides.
        const bool gleicheArt
            = bt < 0 || db::Field(QString(), q.value(row, bt)).asString().trimmed() == zeile.bt;
        if (gleicheArt && q.value(row, id) == zeile.id) {
            q.setCurrentRow(row);
            return;
        }
    }
}

// Only sets the SQL; nothing is opened here. The three queries share the transaction TAStammdaten,
// which the deleting actions commit with commitRetaining.
TframeStammTier::Private::Private()
    : qBesamungen(DM->TAStammdaten())
    , qKalbungen(DM->TAStammdaten())
    , qSchnellWeiter(DM->TAStammdaten())
{
    // NULLS FIRST puts rows without a B_DATUM at the top of the list, ahead of the oldest dated
    // row.
    qBesamungen.setSql({.select
        = QStringLiteral("SELECT * FROM P_GET_AKT_BES_TU(:ID) ORDER BY B_DATUM NULLS FIRST")});
    qKalbungen.setSql({.select = QStringLiteral("select * from P_get_kalbungen_tier(:ID);")});
    qSchnellWeiter.setSql({.select = kSchnellWeiterVorgabe});
    qSchnellWeiter.setKeyFields({QStringLiteral("ID")});
}

// The order matters: baueOberflaeche comes first because the later steps use the controls in ui,
// and the grids get their data sets before their saved layouts are restored.
TframeStammTier::TframeStammTier(QWidget *parent)
    : TframeStammBase(parent)
    , ui(std::make_unique<Ui>())
    , d(std::make_unique<Private>())
{
    baueOberflaeche();
    ui->besamungen->setDataSet(d->qBesamungen);
    ui->kalbungen->setDataSet(d->qKalbungen);
    ui->schnellWeiter->setDataSet(d->qSchnellWeiter);
    // Without a settings object there is no layout file, and the grids keep the layout they were
    // built with.
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        const QString fenster = QStringLiteral("TfrmStammdaten");
        ui->besamungen->setLayoutStore(d->layouts, fenster, QStringLiteral("Besamungen"));
        ui->kalbungen->setLayoutStore(d->layouts, fenster, QStringLiteral("Kalbungen"));
        ui->schnellWeiter->setLayoutStore(d->layouts, fenster, QStringLiteral("SchnellWeiter"));
        for (THVDBcxGrid *g : {ui->besamungen, ui->kalbungen, ui->schnellWeiter})
            g->restoreLayout();
    }
    verbinde();
}

// Defined here and not in the header, because unique_ptr needs the complete types Ui and Private
// to delete them.
TframeStammTier::~TframeStammTier() = default;

// Keeps a pointer to the record without owning it, so the data set has to live as long as the page
// uses it.
void TframeStammTier::Init(db::DataSet &qTier)
{
    d->qTier = &qTier;
    db::DataSet *ds = &qTier;
    const auto binde = [ds](auto *control, const char *feld) {
        control->setDataSet(ds);
        control->setDataField(QString::fromLatin1(feld));
    };
    binde(ui->nummer, "NUMMER");
    binde(ui->name, "NAME");
    binde(ui->knr, "KNR");
    binde(ui->transponder, "TRANSPONDER");
    binde(ui->gebDat, "GEBDAT");
    // Both radio buttons are bound to the same field, which holds one sex or the other.
    binde(ui->maennlich, "GESCHLECHT");
    binde(ui->weiblich, "GESCHLECHT");
    binde(ui->rasse, "RASSE");
    binde(ui->art, "STATUSEXT");
    binde(ui->vater, "VATER");
    binde(ui->vaterNr, "VATERNR");
    binde(ui->mutter, "MUTTER");
    binde(ui->mutterNr, "MUTTERNR");
    binde(ui->alter, "T_ALTER");
    binde(ui->gekauft, "GEKAUFT");
    binde(ui->gekauftBem, "GEKAUFTBEM");
    binde(ui->verkauft, "VERKAUFT");
    binde(ui->verkauftBem, "VERKAUFTBEM");
    binde(ui->abgangsgrund, "ABGANGSGRUND");
    binde(ui->tageInfo, "TAGEINFO");
    binde(ui->aktBetrieb, "AKT_BETRIEB");
    binde(ui->rindern, "RINDERN");
    binde(ui->sollKalben, "SOLL_KALBEN");
    binde(ui->status, "STATUS");
    binde(ui->trocken, "TROCKEN");
    for (TDBPanel *p : {ui->alter, ui->tageInfo, ui->aktBetrieb, ui->sollKalben})
        p->link().setReadOnly(true);

    // Drops the connection of an earlier call, so that a second Init neither runs the handler
    // twice nor listens to the former record.
    disconnect(d->tierFelder);
    d->tierFelder = connect(ds, &db::DataSet::fieldChanged, this, [this](const QString &feld) {
        // A status change reported in Browse state belongs to no pending edit, so it refreshes the
        // rules without marking the status for saving.
        if (feld.compare(u"STATUS", Qt::CaseInsensitive) == 0) {
            if (d->qTier->state() != db::DataSetState::Browse)
                d->statusModified = true;
            wendeRegelnAn();
        } else if (feld.compare(u"GESCHLECHT", Qt::CaseInsensitive) == 0) {
            wendeRegelnAn();
        }
    });
    ladeRassen();
}

void TframeStammTier::ladeRassen()
{
    db::Transaction &ta = DM->TATierarzt();
    // Noted before the load, which may start the transaction itself; afterwards the two cases
    // could not be told apart.
    const bool warAktiv = ta.isActive();
    ui->rasse->ladeEintraege(ta,
        QStringLiteral("SELECT ID, BEZEICHNUNG FROM T_RASSEN WHERE VERWENDET = 'T' ORDER BY ID"));
    // The rows are all read: a shared read transaction left open for the window's life would
    // hold back the server's clean-up. One somebody else started stays as it was.
    if (!warAktiv)
        ta.commit();
}

// The breed list is read in order of ID, so the fallback is the lowest ID in use. With no breeds
// the result is nullopt.
std::optional<int> TframeStammTier::GewaehlteRasse() const
{
    if (d->gewaehlteRasse)
        return d->gewaehlteRasse;
    const QList<TDBAuswahlBox::Eintrag> &rassen = ui->rasse->eintraege();
    if (rassen.isEmpty())
        return std::nullopt;
    // The raw value is wrapped in a nameless field to use the field's conversions; the same trick
    // serves elsewhere in this class.
    return db::Field(QString(), rassen.first().wert).toInt();
}

std::optional<int> TframeStammTier::GewaehlteBetriebsstaette() const
{
    return ui->neuerBetrieb->betriebsstaette();
}

// Goes by the Insert state of the record, so it turns false as soon as the new animal is posted.
bool TframeStammTier::neuesTierOffen() const
{
    return d->qTier && d->qTier->isOpen() && d->qTier->state() == db::DataSetState::Insert;
}

// Gives 0 when no animal information is set. The dialogs for inseminations, checks and new
// calvings do not open for an id of 0 or less.
int TframeStammTier::tierId() const
{
    return AktTierInfo() ? AktTierInfo()->TierID : 0;
}

QString TframeStammTier::GetPageTitle() const
{
    return QStringLiteral("Stammdaten");
}

void TframeStammTier::SetzeFokus()
{
    // A new animal starts with its ear tag; a stored one is found by its cow number.
    QWidget *feld = neuesTierOffen() ? static_cast<QWidget *>(ui->nummer) : ui->knr;
    // A disabled or hidden field is left alone. isVisibleTo(window()) also holds while the window
    // itself is not shown yet, so the focus can be set during opening.
    if (feld->isEnabled() && feld->isVisibleTo(window()))
        feld->setFocus(Qt::OtherFocusReason);
}

// The date fields are checked before the post. The status mark is cleared last, so a refused post,
// which throws, leaves it set.
void TframeStammTier::TestDaten()
{
    PruefeDatumsfelder({ui->gebDat, ui->gekauft, ui->verkauft, ui->rindern, ui->trocken});
    if (d->qTier && d->qTier->isOpen()
        && (d->qTier->state() == db::DataSetState::Edit
            || d->qTier->state() == db::DataSetState::Insert)) {
        SafePost(*d->qTier);
    }
    d->statusModified = false;
}

void TframeStammTier::setzeListenAktiv(bool aktiv)
{
    for (THVDBcxGrid *g : {ui->besamungen, ui->kalbungen, ui->schnellWeiter})
        g->setEnabled(aktiv);
}

void TframeStammTier::DisableDB()
{
    // Remembers the quick-next row for RestoreSchnellWeiter. A closed or empty list leaves the
    // earlier position untouched.
    const db::DataSet &q = d->qSchnellWeiter;
    if (q.isOpen() && !q.isEmpty())
        d->schnellPos = q.field(QStringLiteral("ID")).asInt(0);
    setzeListenAktiv(false);
}

// All lists are enabled first and the rules run last, since they may disable the insemination list
// again.
void TframeStammTier::EnableDB()
{
    TframeStammBase::EnableDB();
    setzeListenAktiv(true);
    wendeRegelnAn();
}

void TframeStammTier::OpenDB()
{
    // Reloading the same animal (after a save) keeps the focused rows: an action that saved
    // first must still find the row the user chose.
    const bool gleichesTier = d->geoeffnetFuer == tierId();
    // The row is read before close, because a closed list has none. For another animal the empty
    // TListenZeile leaves the focus where open puts it.
    for (db::DataSet *q : {&d->qBesamungen, &d->qKalbungen}) {
        const TListenZeile zeile = gleichesTier ? ListenZeile(*q) : TListenZeile{};
        q->close();
        q->setParam(QStringLiteral("ID"), tierId());
        q->open();
        if (zeile.vorhanden)
            GeheZuZeile(*q, zeile);
    }
    // Set after both lists have been opened, so that an open that throws does not pass for a
    // loaded animal.
    d->geoeffnetFuer = tierId();
    if (neuesTierOffen())
        ui->neuerBetrieb->laden(DM->Datenbank());
    // This list does not depend on the shown animal. Reopening it at every change would lose the
    // position the user is stepping from.
    if (!d->qSchnellWeiter.isOpen())
        d->qSchnellWeiter.open();
    // The list also holds pregnancy checks, so its row count would be too high. Two rows of type
    // "B" with a check between them count as 2.
    int besamungen = 0;
    const int bt = d->qBesamungen.fieldIndex(QStringLiteral("BT"));
    for (int row = 0; row < d->qBesamungen.rowCount(); ++row) {
        const db::Field f(QString(), d->qBesamungen.value(row, bt));
        if (f.asString().trimmed() == u"B")
            ++besamungen;
    }
    if (AktTierInfo()) {
        AktTierInfo()->AnzahlKalbungen = d->qKalbungen.rowCount();
        AktTierInfo()->AnzahlBesamungen = besamungen;
    }
}

// Trimming serves only the test for blank text; any other query is taken over unchanged.
void TframeStammTier::SetSchnellWeiterQuery(const QString &sql)
{
    d->qSchnellWeiter.close();
    d->qSchnellWeiter.setSql({.select = sql.trimmed().isEmpty() ? kSchnellWeiterVorgabe : sql});
    d->qSchnellWeiter.open();
}

// Looks for the shown animal first and falls back to the row remembered by DisableDB. If animal 12
// is not in the list and schnellPos is 7, the focus goes to 7; a schnellPos of 0 means nothing was
// remembered.
void TframeStammTier::RestoreSchnellWeiter()
{
    db::DataSet &q = d->qSchnellWeiter;
    if (!q.isOpen())
        return;
    if (!LocateInteger(q, QStringLiteral("ID"), tierId()) && d->schnellPos != 0)
        LocateInteger(q, QStringLiteral("ID"), d->schnellPos);
}

void TframeStammTier::UpdatePopup()
{
    QStringList liste;
    for (const auto &[feld, model] : {std::pair{QStringLiteral("GEKAUFTBEM"), ui->gekauftListe},
             std::pair{QStringLiteral("VERKAUFTBEM"), ui->verkauftListe}}) {
        // The column name is put into the text because SQL takes no parameter for it. It comes
        // from the two constants above, and arg replaces both places of %1.
        DM->GetSQLValuesString(DM->TAStammdaten(),
            QStringLiteral("SELECT DISTINCT %1 FROM T_STAMMDATEN ORDER BY %1 NULLS LAST").arg(feld),
            false, {}, 0, liste);
        model->setStringList(liste);
    }
}

QStringList TframeStammTier::GekauftBemerkungen() const
{
    return ui->gekauftListe->stringList();
}

QStringList TframeStammTier::VerkauftBemerkungen() const
{
    return ui->verkauftListe->stringList();
}

void TframeStammTier::UpdatePage()
{
    wendeRegelnAn();
}

// Gathers what the rules need. Without an open record, sex and status stay at their defaults; the
// counts are those OpenDB stored and are not counted again here.
TStammTierLage TframeStammTier::lage() const
{
    TStammTierLage l;
    if (d->qTier && d->qTier->isOpen()) {
        l.geschlecht = d->qTier->field(QStringLiteral("GESCHLECHT")).asString().trimmed();
        l.status = d->qTier->field(QStringLiteral("STATUS")).asString().trimmed();
    }
    if (AktTierInfo()) {
        l.anzahlKalbungen = AktTierInfo()->AnzahlKalbungen;
        l.anzahlBesamungen = AktTierInfo()->AnzahlBesamungen;
    }
    l.neuesTier = NeuesTier();
    return l;
}

// Applies what StammTierAnzeige decides, so a change to a rule belongs there and not here. It runs
// on each reported change of status or sex and must therefore cope with being called in the middle
// of an edit.
void TframeStammTier::wendeRegelnAn()
{
    const TStammTierLage l = lage();
    const TStammTierAnzeige a = StammTierAnzeige(l);
    ui->besamungenGruppe->setTitle(anzahlText(l.anzahlBesamungen, QStringLiteral("Besamungen"),
        QStringLiteral("1 Besamung"), QStringLiteral("%1 Besamungen")));
    ui->kalbungenGruppe->setTitle(anzahlText(l.anzahlKalbungen, QStringLiteral("Kalbungen"),
        QStringLiteral("1 Kalbung"), QStringLiteral("%1 Kalbungen")));
    // Rebuilt only when they change: the status list may be the one being chosen from.
    if (!gleich(ui->art->eintraege(), a.arten))
        ui->art->setEintraege(eintraege(a.arten));
    if (!gleich(ui->status->eintraege(), a.status))
        ui->status->setEintraege(eintraege(a.status));

    ui->sollKalbenLabel->setEnabled(a.sollKalben);
    ui->trocken->setEnabled(a.trocken);
    ui->trockenButton->setEnabled(a.trocken);
    ui->rindern->setEnabled(a.rindern);
    ui->rindernLabel->setEnabled(a.rindern);
    // The menu opens later on a right click, so the decision is kept for zeigeKalbungMenue.
    d->kalbungMenue = a.kalbungMenue;
    ui->zumKalb->setEnabled(a.kalbungBearbeiten);
    ui->kalbungLoeschen->setEnabled(a.kalbungBearbeiten);
    ui->kalbungBearbeiten->setEnabled(a.kalbungBearbeiten);
    ui->kalbungOhneBesamung->setEnabled(a.kalbungOhneBesamung);
    ui->besamungen->setEnabled(a.besamungen);
    ui->besamungBearbeiten->setEnabled(a.besamungen);
    ui->neueBesamung->setEnabled(a.neueBesamung);
    ui->neueKalbung->setEnabled(a.neueKalbung);
    ui->neueTU->setEnabled(a.neueTU);
    d->besamungMenue = a.besamungen;
    // Needs a stored animal as well as a registered function that shows the pedigree.
    ui->stammbaum->setEnabled(!NeuesTier() && bool(Oeffner().ZeigeStammbaum));
    // A new animal has no site yet: it is chosen, and moved only once it is stored.
    const bool neu = neuesTierOffen();
    // The current site with its move button and the choice for a new animal exclude each other:
    // one side is visible when the other is hidden.
    ui->aktBetrieb->setVisible(!neu);
    ui->wechseln->setVisible(!neu);
    ui->neuerBetrieb->setVisible(neu);
}

db::DataSet &TframeStammTier::Besamungen() const
{
    return d->qBesamungen;
}

db::DataSet &TframeStammTier::Kalbungen() const
{
    return d->qKalbungen;
}

db::DataSet &TframeStammTier::SchnellWeiter() const
{
    return d->qSchnellWeiter;
}

TDBAuswahlBox *TframeStammTier::StatusBox() const
{
    return ui->status;
}

TDBAuswahlBox *TframeStammTier::ArtBox() const
{
    return ui->art;
}

QPushButton *TframeStammTier::NeueBesamungButton() const
{
    return ui->neueBesamung;
}

QPushButton *TframeStammTier::NeueKalbungButton() const
{
    return ui->neueKalbung;
}

QPushButton *TframeStammTier::NeueTUButton() const
{
    return ui->neueTU;
}

QPushButton *TframeStammTier::StammbaumButton() const
{
    return ui->stammbaum;
}

QWidget *TframeStammTier::TrockenEdit() const
{
    return ui->trocken;
}

QWidget *TframeStammTier::RindernEdit() const
{
    return ui->rindern;
}

QLabel *TframeStammTier::SollKalbenLabel() const
{
    return ui->sollKalbenLabel;
}

THVDBcxGrid *TframeStammTier::BesamungenGrid() const
{
    return ui->besamungen;
}
