/*
 * Lets the user pick one animal or tick several, from a list built out of a stored mask and an
 * optional farm site. Init() sets the kind, starts the transaction, fills masks and sites, then
 * calls TiereEinlesen(), which has TierWahlSql::Baue() write the select and opens QAuswahl. Grid
 * and search work on that dataset, while ticks live apart from it in a set of animal ids. Liste()
 * combines those ticks with the order as read. TierAuswahl() wraps the whole sequence in one modal
 * call, so Init() has to precede exec().
 */
#include "FTierWahl.h"

#include "TierWahlSql.h"

#include <common/HVDebug.h>
#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenGridStatus.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int hilfeKontext = 1000;
const QString auswahlSpalte = QStringLiteral("AUSWAHL");

// What differs between the kinds: window title, caption of the OK button, and whether several
// animals can be ticked. The texts are UTF-8 bytes, which is why Init() converts them with
// fromUtf8().
struct Art
{
    const char *titel;
    const char *ok;
    bool mehrere;
};

Art artVon(TTierWahlArt art)
{
    switch (art) {
    case twTierLoschen:
        return {"Tiere löschen", "Löschen", true};
    case twBetriebWechsel:
        return {"Betriebsstätten - Wechsel", "Wechseln", true};
    case twGruppenbehandlung:
        return {"Tier-Gruppen behandeln", "Behandlung\neingeben", true};
    // Leaves the switch for the return below, the only kind with mehrere false.
    case twStammdaten:
        break;
    }
    return {"Einzeltier-Auswahl", "Auswählen", false};
}

QString text(const db::Value &wert)
{
    return db::toVariant(wert).toString();
}

} // namespace

struct TfrmTierWahl::Private
{
    explicit Private(db::Database &datenbank)
        : TATierwahl(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TATierwahl"))
        , QAuswahl(TATierwahl)
    {
    }

    // Declared ahead of the dataset, which is constructed on it and therefore has to be destroyed
    // first.
    db::Transaction TATierwahl;
    db::DataSet QAuswahl;
    IniFile ini;
    TTierWahlArt art = twStammdaten;
    int minTiere = 0;
    // Runs parallel to the rows of maskenliste: the id at index n belongs to row n, so both are
    // cleared and filled together.
    TLongWordList maskenIds; // FTierWahlMaskenID
    // Parallel to the entries of betriebsmaske; TiereEinlesen() looks up the id by the current
    // index.
    TLongWordList betriebsIds;
    // The ticks hold ids rather than rows, because row numbers shift as soon as the search filters
    // the dataset.
    QSet<int> haken; // FSelTiere, by animal
    std::vector<int> reihenfolge; // the ids as read, for the result in list order
    // Empty until a mask was read successfully, and again after a failed read; SQL() then returns
    // an empty string.
    std::optional<TierWahlSql> sql;

    QListWidget *maskenliste = nullptr;
    QComboBox *betriebsmaske = nullptr;
    QGroupBox *tierGruppe = nullptr;
    THVFilterEdit *suche = nullptr;
    THVDBcxGrid *liste = nullptr;
    QPushButton *einlesen = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *schliessen = nullptr;
    QPushButton *hilfe = nullptr;
    QPushButton *umschalten = nullptr;
    int auswahlSpalteIndex = -1;
};

TfrmTierWahl::TfrmTierWahl(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(QStringLiteral("Tier-Auswahl"));
    SetzeHilfeKontext(this, hilfeKontext);
    // The settings may be absent; the ini object then stays unloaded.
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    baueFenster();
}

TfrmTierWahl::~TfrmTierWahl()
{
    d->QAuswahl.close();
}

void TfrmTierWahl::baueFenster()
{
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    auto *maske = new QGroupBox(QStringLiteral("Maske"), this);
    auto *maskeLayout = new QVBoxLayout(maske);
    d->maskenliste = new QListWidget(maske);
    d->maskenliste->setObjectName(QStringLiteral("Maskenliste"));
    maskeLayout->addWidget(d->maskenliste);
    auto *betrieb = new QGroupBox(QStringLiteral("Betriebsstätte"), this);
    auto *betriebLayout = new QVBoxLayout(betrieb);
    d->betriebsmaske = new QComboBox(betrieb);
    d->betriebsmaske->setObjectName(QStringLiteral("Betriebsmaske"));
    d->betriebsmaske->setMaxVisibleItems(10);
    QFont fett = d->betriebsmaske->font();
    fett.setBold(true);
    d->betriebsmaske->setFont(fett);
    betriebLayout->addWidget(d->betriebsmaske);
    betriebLayout->addStretch();
    oben->addWidget(maske, 1);
    oben->addWidget(betrieb, 1);
    haupt->addLayout(oben);

    d->tierGruppe = new QGroupBox(QStringLiteral("Tier"), this);
    auto *tierLayout = new QVBoxLayout(d->tierGruppe);
    auto *sucheZeile = new QHBoxLayout;
    d->suche = new THVFilterEdit(d->tierGruppe);
    d->suche->setObjectName(QStringLiteral("Suche"));
    auto *sucheLabel = new QLabel(QStringLiteral("Suche:"), d->tierGruppe);
    sucheLabel->setBuddy(d->suche);
    sucheZeile->addWidget(sucheLabel);
    sucheZeile->addWidget(d->suche, 1);
    tierLayout->addLayout(sucheZeile);
    d->liste = new THVDBcxGrid(d->tierGruppe);
    d->liste->setObjectName(QStringLiteral("Liste"));
    tierLayout->addWidget(d->liste, 1);
    haupt->addWidget(d->tierGruppe, 3);

    auto *knoepfe = new QHBoxLayout;
    d->einlesen = new QPushButton(QStringLiteral("Einlesen"), this);
    d->umschalten = new QPushButton(QStringLiteral("Umschalten"), this);
    d->ok = new QPushButton(QStringLiteral("Auswählen"), this);
    d->schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    d->hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    for (QPushButton *b : {d->einlesen, d->umschalten, d->ok, d->schliessen, d->hilfe})
        b->setAutoDefault(false); // Enter belongs to the list or the search, not to a button
    knoepfe->addWidget(d->einlesen);
    knoepfe->addWidget(d->umschalten);
    knoepfe->addStretch();
    knoepfe->addWidget(d->ok);
    knoepfe->addWidget(d->schliessen);
    knoepfe->addWidget(d->hilfe);
    haupt->addLayout(knoepfe);
    resize(640, 560);

    // The list.
    THVDBcxGrid &g = *d->liste;
    g.addColumn({.name = "STATUSIDX",
        .caption = "Status",
        .width = 50,
        .resizable = false,
        .kind = GridColumn::Kind::Image,
        .images = &StatusBilder(StatusBildArt::Klein)});
    // Shows KNRDISPLAY but sorts by the number in KNR, because as text "10" would come before "9".
    g.addColumn({.name = "KNRDISPLAY",
        .caption = "KNR",
        .width = 50,
        .alignment = Qt::AlignRight,
        .sortKey = [this](int row) {
            return QVariant::fromValue(TierWahlKnrSchluessel(
                text(d->QAuswahl.value(row, d->QAuswahl.fieldIndex(QStringLiteral("KNR"))))));
        }});
    // Empty values sort after the filled ones, as the cow number's key does.
    g.addColumn({.name = "NAME", .caption = "Name", .width = 110, .emptyLast = true});
    g.addColumn({.name = "NUMMER", .caption = "Nummer", .width = 130, .emptyLast = true});
    g.addColumn({.name = "GEBDAT", .caption = "Geb. Dat.", .width = 80, .emptyLast = true});
    g.addColumn({.name = "BETRIEB", .caption = "Betriebsstätte", .width = 120, .emptyLast = true});
    // The tick is no field of the select: the grid asks the callback for the animal in the row and
    // looks it up in haken. The index is kept to hide the column for the single choice and to
    // recognise clicks on it.
    d->auswahlSpalteIndex = g.addColumn({.name = auswahlSpalte,
        .caption = "Auswahl",
        .width = 64,
        .resizable = false,
        .kind = GridColumn::Kind::CheckBox,
        .value = [this](int row) { return QVariant(Angehakt(tierIdInZeile(row))); }});
    g.setEmptyText(QStringLiteral("< Keine Tiere in der Auswahl >"));
    g.setEnterToDblClick(true);
    g.setDataSet(d->QAuswahl);
    g.setLayoutStore(d->ini, QStringLiteral("TfrmTierWahl"), QStringLiteral("ListeView"));
    g.restoreLayout();

    d->suche->setDataSet(&d->QAuswahl);
    d->suche->setRecordFilter(suchFilter());

    // Enter and a double click confirm only the choice of one animal; ticks need the button.
    connect(d->suche, &THVFilterEdit::select, this, [this] {
        if (!artVon(d->art).mehrere)
            einzelBestaetigen();
    });
    // Counts the rows the search leaves, not all animals read.
    connect(d->suche, &THVFilterEdit::afterFilter, this, [this] {
        d->tierGruppe->setTitle(QStringLiteral("%1 Tier(e)").arg(d->QAuswahl.rowCount()));
    });
    connect(&g, &THVDBcxGrid::rowOpened, this, [this] {
        if (!artVon(d->art).mehrere)
            einzelBestaetigen();
    });
    // The click only carries a model index; hakenGeklickt() sorts out whether it hit the tick
    // column.
    connect(&g, &QAbstractItemView::clicked, this, &TfrmTierWahl::hakenGeklickt);
    // Choosing another farm site has no such connection: the new site takes effect with the next
    // read, by activating a mask or pressing "Einlesen".
    connect(d->maskenliste, &QListWidget::itemActivated, this, [this] {
        TiereEinlesen();
        if (d->liste->isEnabled())
            d->liste->setFocus();
    });
    connect(d->einlesen, &QPushButton::clicked, this, &TfrmTierWahl::TiereEinlesen);
    connect(d->umschalten, &QPushButton::clicked, this, &TfrmTierWahl::Umschalten);
    connect(d->ok, &QPushButton::clicked, this, &TfrmTierWahl::Bestaetigen);
    connect(d->schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(hilfeKontext); });
    d->betriebsmaske->installEventFilter(this);
    g.installEventFilter(this);
}

// The order matters: the kind must be set before any method asks artVon(), the transaction must
// run before masks and sites are queried in it, and both lists need their current entry before
// TiereEinlesen() reads it.
void TfrmTierWahl::Init(TTierWahlArt art, int minTiere)
{
    d->art = art;
    d->minTiere = minTiere;
    d->haken.clear();
    const Art a = artVon(art);
    setWindowTitle(QString::fromUtf8(a.titel));
    d->ok->setText(QString::fromUtf8(a.ok));
    d->umschalten->setVisible(a.mehrere);
    d->umschalten->setEnabled(a.mehrere);
    d->liste->setColumnHidden(d->auswahlSpalteIndex, !a.mehrere);
    d->TATierwahl.start();
    maskenLaden();
    betriebeLaden();
    TiereEinlesen();
}

void TfrmTierWahl::maskenLaden()
{
    d->maskenliste->clear();
    d->maskenIds.Clear();
    db::Query q(
        d->TATierwahl, QStringLiteral("SELECT ID, NAME FROM T_MASKEN ORDER BY REIHUNG NULLS LAST"));
    q.execute();
    while (q.next()) {
        d->maskenIds.Add(quint32(q.field(0).asInt(0)));
        d->maskenliste->addItem(q.field(1).asString());
    }
    const int gespeichert = Einstellungen ? Einstellungen->GetValueInt(sLetzteMaske) : 0;
    // The saved value is a row, which may lie past the end when masks were removed: 9 with 5 masks
    // becomes 4. The lower bound -1 keeps "no mask chosen" as a valid state and also fits an empty
    // list, where both bounds are -1.
    const int index = std::clamp(gespeichert, -1, d->maskenliste->count() - 1);
    d->maskenliste->setCurrentRow(index);
}

void TfrmTierWahl::betriebeLaden()
{
    QStringList namen;
    d->betriebsIds.Clear();
    DM->SetBetriebsstaettenliste(d->TATierwahl, namen, &d->betriebsIds);
    d->betriebsmaske->clear();
    d->betriebsmaske->addItems(namen);
    // Again a position, not an id. The inner max keeps the upper bound at 0 for an empty box, as
    // std::clamp requires a lower bound no greater than the upper one; 5 saved with 3 entries
    // becomes 2.
    const int gespeichert = Einstellungen ? Einstellungen->GetValueInt(sAktBetriebEinzeltier) : 0;
    d->betriebsmaske->setCurrentIndex(
        std::clamp(gespeichert, 0, std::max(d->betriebsmaske->count() - 1, 0)));
}

// Replaces the list in fixed steps: drop the old rows, ticks and selects, build the new select
// from mask and site, open it, note the order of all ids, then put the search back on. Every early
// return leaves the dataset closed and thus the choice empty.
void TfrmTierWahl::TiereEinlesen()
{
    const Sanduhr sanduhr;
    d->QAuswahl.close();
    d->haken.clear();
    d->reihenfolge.clear();
    d->sql.reset();
    // Runs on each way out, including the early returns and the error branch, so the title and the
    // painted ticks never stay those of the previous list.
    const auto gruppenTitel = qScopeGuard([this] {
        d->tierGruppe->setTitle(QStringLiteral("%1 Tier(e)").arg(d->QAuswahl.rowCount()));
        d->liste->viewport()->update();
    });

    const int maske = d->maskenliste->currentRow();
    QString maskenQuery;
    // With no current row (-1) the query text stays empty, for which Baue() returns nullopt.
    if (maske >= 0 && maske < d->maskenIds.Count()) {
        db::Query q(d->TATierwahl, QStringLiteral("SELECT QUERY FROM T_MASKEN WHERE ID = :MASKE"));
        q.setParam(QStringLiteral("MASKE"), int(d->maskenIds.GetItems(maske)));
        maskenQuery = text(q.scalar());
    }
    const int eintrag = d->betriebsmaske->currentIndex();
    // Entry 0, like no entry at all, means no restriction; only from index 1 on is a farm site id
    // looked up.
    const int betrieb = eintrag > 0 ? int(d->betriebsIds.GetItems(eintrag)) : 0;
    // Covers both a mask that Baue() turns down by throwing and a select that fails when opened.
    // The user gets one general message, the details go to DebugMsg().
    try {
        d->sql = TierWahlSql::Baue(maskenQuery, betrieb);
        if (!d->sql)
            return; // no mask: an empty list
        d->QAuswahl.setSql({.select = d->sql->auswahl});
        // Without a farm site the select has no such parameter, so it may only be set under this
        // condition.
        if (d->sql->betriebsstaette > 0)
            d->QAuswahl.setParam(QStringLiteral("BETRIEBSSTAETTE"), d->sql->betriebsstaette);
        d->QAuswahl.setKeyFields({QStringLiteral("ID")});
        d->QAuswahl.open();
    } catch (const std::exception &e) {
        // Dropped so that SQL() cannot hand out a select that has just failed.
        d->sql.reset();
        d->QAuswahl.close();
        DebugMsg(std::string("TfrmTierWahl.TiereEinlesen: ") + e.what());
        ZeigeFehler(QStringLiteral("Die Filtereinstellungen sind möglicherweise falsch.\n"
                                   "Die Suchmaske kann nicht angewendet werden."));
        return;
    }
    // The order as read, before any search hides rows.
    const int id = d->QAuswahl.fieldIndex(QStringLiteral("ID"));
    // A filter left from the previous read would keep animals out of reihenfolge, and Liste()
    // could then never return them, even when ticked.
    d->QAuswahl.setFilter({});
    for (int r = 0; r < d->QAuswahl.rowCount(); ++r)
        d->reihenfolge.push_back(db::toVariant(d->QAuswahl.value(r, id)).toInt());
    if (!d->suche->text().trimmed().isEmpty())
        d->QAuswahl.setFilter(suchFilter()); // the search typed before stays in force
    // Gives the single choice a current row from the start, which Liste() reads.
    if (!d->QAuswahl.isEmpty())
        d->QAuswahl.first();
}

// The returned function reads the search text anew for every row, so it stays valid while the user
// types. It captures this and must not outlive the dialog.
std::function<bool(const db::DataSet &, int)> TfrmTierWahl::suchFilter() const
{
    return [this](const db::DataSet &ds, int row) {
        return TierWahlTreffer(d->suche->text(),
            text(ds.value(row, ds.fieldIndex(QStringLiteral("KNRDISPLAY")))),
            text(ds.value(row, ds.fieldIndex(QStringLiteral("NUMMER")))),
            text(ds.value(row, ds.fieldIndex(QStringLiteral("NAME")))));
    };
}

// Expects a row of the dataset, not of the view. Returns 0 when the dataset is closed or the row
// is out of range, such as -1 for no current row; callers take 0 as no animal.
int TfrmTierWahl::tierIdInZeile(int row) const
{
    if (!d->QAuswahl.isOpen() || row < 0 || row >= d->QAuswahl.rowCount())
        return 0;
    return db::toVariant(d->QAuswahl.value(row, d->QAuswahl.fieldIndex(QStringLiteral("ID"))))
        .toInt();
}

bool TfrmTierWahl::Angehakt(int tierId) const
{
    return d->haken.contains(tierId);
}

void TfrmTierWahl::SetzeHaken(int tierId, bool an)
{
    if (an)
        d->haken.insert(tierId);
    else
        d->haken.remove(tierId);
    // The set tells nobody about changes, so the grid has to be repainted to show the new tick.
    d->liste->viewport()->update();
}

// Walks only the rows the search leaves. Of animals 1, 2 and 3 with 3 filtered out and 1 ticked,
// the result is 2 ticked, while 3 keeps whatever it had.
void TfrmTierWahl::Umschalten()
{
    for (int r = 0; d->QAuswahl.isOpen() && r < d->QAuswahl.rowCount(); ++r) {
        const int id = tierIdInZeile(r);
        SetzeHaken(id, !Angehakt(id));
    }
}

void TfrmTierWahl::hakenGeklickt(const QModelIndex &index)
{
    if (!artVon(d->art).mehrere || !index.isValid() || index.column() != d->auswahlSpalteIndex)
        return;
    // The view can be sorted differently from the dataset, so the clicked index is mapped to its
    // dataset row first.
    const int id = tierIdInZeile(d->liste->sourceRow(index));
    if (id > 0)
        SetzeHaken(id, !Angehakt(id));
}

// Does nothing on an empty or closed list, which keeps the dialog open until there is an animal to
// return.
void TfrmTierWahl::einzelBestaetigen()
{
    if (d->QAuswahl.isOpen() && !d->QAuswahl.isEmpty())
        accept();
}

void TfrmTierWahl::Bestaetigen()
{
    if (!artVon(d->art).mehrere) {
        einzelBestaetigen();
        return;
    }
    // Counts through Liste() instead of the size of haken, so only ticks of animals that were read
    // count towards the minimum. The single choice never gets here, so minTiere has no effect on
    // it.
    const QString fehlt = TierWahlMindestens(Liste().Count(), d->minTiere);
    if (!fehlt.isEmpty()) {
        ZeigeInfo(fehlt);
        return;
    }
    accept();
}

TLongWordList TfrmTierWahl::Liste() const
{
    TLongWordList liste;
    if (!artVon(d->art).mehrere) {
        const int id = tierIdInZeile(d->QAuswahl.isOpen() ? d->QAuswahl.currentRow() : -1);
        if (id > 0)
            liste.Add(quint32(id));
        return liste;
    }
    // Goes by the order as read and not by the visible rows: ticked animals hidden by the search
    // are still returned. With order 5, 2, 9 and ticks on 9 and 5 the result is 5, 9.
    for (const int id : d->reihenfolge) {
        if (d->haken.contains(id))
            liste.Add(quint32(id));
    }
    return liste;
}

QString TfrmTierWahl::SQL() const
{
    return d->art == twStammdaten && d->sql ? d->sql->stammdaten : QString();
}

// QDialog sends accept() and reject() through here, so mask and farm site are remembered after
// cancelling too. They are stored as positions, matching what maskenLaden() and betriebeLaden()
// clamp.
void TfrmTierWahl::done(int result)
{
    if (Einstellungen) {
        Einstellungen->SetValueInt(sAktBetriebEinzeltier, d->betriebsmaske->currentIndex());
        Einstellungen->SetValueInt(sLetzteMaske, d->maskenliste->currentRow());
    }
    QDialog::done(result);
}

bool TfrmTierWahl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter moves on to the masks only while the drop-down is closed; with it open the key
        // must pass through to pick the entry.
        if (watched == d->betriebsmaske && enter && !d->betriebsmaske->view()->isVisible()) {
            d->maskenliste->setFocus();
            return true;
        }
        // Space does by keyboard what hakenGeklickt() does by mouse, whatever column has the
        // focus. The key is consumed even without a valid row, so the grid never handles it itself
        // here.
        if (watched == d->liste && key == Qt::Key_Space && artVon(d->art).mehrere) {
            const int id = tierIdInZeile(d->liste->currentSourceRow());
            if (id > 0)
                SetzeHaken(id, !Angehakt(id));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTierWahl::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set on every show, so typing goes straight into the search.
    d->suche->setFocus();
}

QListWidget *TfrmTierWahl::Maskenliste() const
{
    return d->maskenliste;
}
QComboBox *TfrmTierWahl::Betriebsmaske() const
{
    return d->betriebsmaske;
}
THVFilterEdit *TfrmTierWahl::Suche() const
{
    return d->suche;
}
THVDBcxGrid *TfrmTierWahl::Grid() const
{
    return d->liste;
}
QGroupBox *TfrmTierWahl::TierGruppe() const
{
    return d->tierGruppe;
}
QPushButton *TfrmTierWahl::OkButton() const
{
    return d->ok;
}
QPushButton *TfrmTierWahl::UmschaltenButton() const
{
    return d->umschalten;
}

std::optional<TTierAuswahlErgebnis> TierAuswahl(QWidget *owner, TTierWahlArt art, int minTiere)
{
    TfrmTierWahl fenster(owner);
    fenster.Init(art, minTiere);
    if (fenster.exec() != QDialog::Accepted)
        return std::nullopt;
    // Both results are read while the window still exists, as they come from its dataset and
    // ticks. The sql part is filled for twStammdaten only; for the other kinds it is an empty
    // string.
    TTierAuswahlErgebnis ergebnis;
    ergebnis.tiere = fenster.Liste();
    ergebnis.sql = fenster.SQL();
    return ergebnis;
}
