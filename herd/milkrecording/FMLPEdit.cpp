/*
 * Shows the test days of the herd with two detail lists, the herd averages and the values per cow
 * of the current test day, and opens the editors for them. The three datasets are read by
 * MLPLaden, which starts a new transaction, reopens the test days and restores the current rows;
 * moving to another test day reloads only the details. Editors and deletes end in MLPLaden, so
 * changes show up through a fresh read. The laden flag keeps the row signals from loading the
 * details while that read is running.
 */
#include "FMLPEdit.h"

#include "herd/DialogHilfen.h"
#include "FMLPEditPrivate.h"
#include "FMLPEinzelEdit.h"
#include "FMLPHerdeEdit.h"
#include "FMLPPMEdit.h"

#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/Query.h>

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

constexpr int kHilfeKontext = 8000;
const QString kFenster = QStringLiteral("TfrmMLPEdit");

// A group with a grid and its buttons in a column at the right.
QGroupBox *gruppe(
    QWidget *parent, const QString &titel, THVDBcxGrid *&grid, const QList<QPushButton *> &knoepfe)
{
    // The grid is handed back through the reference, so the caller's pointer is set only once this
    // has run.
    auto *box = new QGroupBox(titel, parent);
    auto *zeile = new QHBoxLayout(box);
    grid = new THVDBcxGrid(box);
    zeile->addWidget(grid, 1);
    auto *spalte = new QVBoxLayout;
    for (QPushButton *k : knoepfe) {
        k->setParent(box);
        // In a QDialog push buttons are auto-default, so Return could otherwise trigger one of
        // them, such as a delete.
        k->setAutoDefault(false);
        spalte->addWidget(k);
    }
    spalte->addStretch();
    zeile->addLayout(spalte);
    return box;
}

} // namespace

TfrmMLPEdit::TfrmMLPEdit(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    // The editors are run through this replaceable function, so a caller can put something else in
    // place of the modal exec().
    DialogAusfuehren = [](QDialog &dialog) { return dialog.exec(); };
    setWindowTitle(QStringLiteral("MLP-Daten"));
    SetzeHilfeKontext(this, kHilfeKontext);
    // Has to be known before aufbauen, which passes it on to the columns of the cow list. Without
    // settings 0 is used.
    d->harnstoff
        = HarnstoffAnzeige(Einstellungen ? Einstellungen->GetValueInt(sHarnstoffAnzeige) : 0);
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    d->QProbemelken.setSql(
        {.select = QStringLiteral("SELECT * FROM T_PROBEMELKEN ORDER BY DATUM NULLS LAST")});
    d->QHerdenschnitt.setSql(
        {.select = QStringLiteral("SELECT * FROM T_PROBEMELKEN_HERDE WHERE PROBEMELKEN = :PM\n"
                                  "ORDER BY BETRIEB NULLS LAST")});
    d->QEinzelwerte.setSql({.select
        = QStringLiteral("SELECT * FROM P_GET_MLP_EINZELWERTE(:ID) ORDER BY KNR NULLS LAST")});
    // The statements are set before this, and the widgets and buttons it creates have to exist
    // before MLPLaden, which enables and disables the buttons.
    aufbauen();
    connect(DM, &TDM::MLPChange, this, &TfrmMLPEdit::MLPChange);
    MLPLaden();
    for (THVDBcxGrid *g : {d->probemelken, d->herde, d->einzel})
        g->restoreLayout();
}

TfrmMLPEdit::~TfrmMLPEdit()
{
    // The details are closed before the test days they depend on, and all three before their
    // transaction is committed.
    for (db::DataSet *ds : {&d->QEinzelwerte, &d->QHerdenschnitt, &d->QProbemelken})
        ds->close();
    // An exception leaving the destructor would end the program.
    try {
        if (d->TAMLP.isActive())
            d->TAMLP.commit();
    } catch (...) {
        // Only reading happened since the last load; a failed commit loses nothing.
    }
}

void TfrmMLPEdit::aufbauen()
{
    // Creates a button and files it under its object name, the key by which knoepfe() and Knopf()
    // find it again. The click runs the given method inside Sicher. The button has no parent yet;
    // gruppe gives it one.
    const auto knopf = [this](const char *name, const char *text, const char *hinweis,
                           void (TfrmMLPEdit::*aktion)()) {
        auto *k = new QPushButton(QString::fromUtf8(text));
        k->setObjectName(QString::fromLatin1(name));
        k->setToolTip(QString::fromUtf8(hinweis));
        connect(
            k, &QPushButton::clicked, this, [this, aktion] { Sicher([&] { (this->*aktion)(); }); });
        d->knoepfe.insert(k->objectName(), k);
        return k;
    };
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    oben->addWidget(gruppe(this, QStringLiteral("Probemelken"), d->probemelken,
                        {knopf("PMNeu", "Neu", "Neues Probemelken einfügen", &TfrmMLPEdit::PMNeu),
                            knopf("PMBearbeiten", "Bearbeiten", "Probemelken bearbeiten",
                                &TfrmMLPEdit::PMBearbeiten),
                            knopf("PMEntfernen", "Entfernen", "Probemelken entfernen",
                                &TfrmMLPEdit::PMEntfernen)}),
        2);
    oben->addWidget(
        gruppe(this, QStringLiteral("gleitender Herdendurchschnitt"), d->herde,
            {knopf("HerdeNeu", "Neu", "Neuer Herdendurchschnitt", &TfrmMLPEdit::HerdeNeu),
                knopf("HerdeBearbeiten", "Bearbeiten", "Herdendurchschnitt bearbeiten",
                    &TfrmMLPEdit::HerdeBearbeiten),
                knopf("HerdeLoeschen", "Löschen", "Herdendurchschnitt löschen",
                    &TfrmMLPEdit::HerdeLoeschen)}),
        5);
    haupt->addLayout(oben, 2);
    haupt->addWidget(
        gruppe(this, QStringLiteral("Einzelwerte"), d->einzel,
            {knopf("EinzelBearbeiten", "Bearbeiten", "Einzelwerte für das Tier bearbeiten",
                 &TfrmMLPEdit::EinzelBearbeiten),
                knopf("ZurKuh", "zur Kuh", "Stammdaten der Kuh aufrufen", &TfrmMLPEdit::ZurKuh)}),
        5);
    auto *unten = new QHBoxLayout;
    auto *hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    hilfe->setAutoDefault(false);
    auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setAutoDefault(false);
    unten->addWidget(hilfe);
    unten->addStretch();
    unten->addWidget(schliessen);
    haupt->addLayout(unten);
    connect(hilfe, &QPushButton::clicked, this, [] { Sicher([] { ZeigeHilfe(kHilfeKontext); }); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    // The columns are set up before the datasets are attached, and each grid keeps its layout
    // under its own view name within the window's section.
    MLPProbemelkenSpalten(*d->probemelken);
    MLPHerdeSpalten(*d->herde);
    MLPEinzelSpalten(*d->einzel, d->QEinzelwerte, d->harnstoff);
    d->probemelken->setDataSet(d->QProbemelken);
    d->herde->setDataSet(d->QHerdenschnitt);
    d->einzel->setDataSet(d->QEinzelwerte);
    d->probemelken->setLayoutStore(d->ini, kFenster, QStringLiteral("ProbemelkenView"));
    d->herde->setLayoutStore(d->ini, kFenster, QStringLiteral("HerdeView"));
    d->einzel->setLayoutStore(d->ini, kFenster, QStringLiteral("EinzelwerteView"));
    connect(d->probemelken, &THVDBcxGrid::rowOpened, this,
        [this] { Sicher([this] { PMBearbeiten(); }); });
    connect(
        d->herde, &THVDBcxGrid::rowOpened, this, [this] { Sicher([this] { HerdeBearbeiten(); }); });
    connect(d->einzel, &THVDBcxGrid::rowOpened, this,
        [this] { Sicher([this] { EinzelBearbeiten(); }); });

    d->einzelMenue = new QMenu(this);
    QAction *bearbeiten = d->einzelMenue->addAction(QStringLiteral("Bearbeiten"));
    d->einzelMenue->setDefaultAction(bearbeiten);
    QAction *kuh = d->einzelMenue->addAction(QStringLiteral("zur Kuh"));
    connect(
        bearbeiten, &QAction::triggered, this, [this] { Sicher([this] { EinzelBearbeiten(); }); });
    connect(kuh, &QAction::triggered, this, [this] { Sicher([this] { ZurKuh(); }); });
    d->einzel->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu acts on the current cow, so it does not open over an empty list. The position
    // arrives in widget coordinates and is mapped to the screen.
    connect(d->einzel, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!d->QEinzelwerte.isEmpty())
            d->einzelMenue->popup(d->einzel->viewport()->mapToGlobal(pos));
    });

    // MLPLaden moves the current row itself while it opens and locates, and loads the details once
    // at its end; reacting here as well would read them repeatedly. When the user changes the test
    // day, the same cow is looked up again in the new list.
    connect(&d->QProbemelken, &db::DataSet::currentRowChanged, this, [this] {
        if (!d->laden)
            Sicher([this] { detailLaden(0, aktuell(d->QEinzelwerte, QStringLiteral("TIER"))); });
    });
    connect(&d->QHerdenschnitt, &db::DataSet::currentRowChanged, this, [this] { knoepfe(); });
    connect(&d->QEinzelwerte, &db::DataSet::currentRowChanged, this, [this] { knoepfe(); });

    setSizeGripEnabled(true);
    setMinimumSize(600, 350);
    resize(960, 620);
}

// Returns 0 when the list is closed, is empty or has no current row, and also for a null field.
// Callers treat 0 as nothing selected.
int TfrmMLPEdit::aktuell(const db::DataSet &ds, const QString &feld) const
{
    if (!ds.isOpen() || ds.isEmpty() || ds.currentRow() < 0)
        return 0;
    return ds.field(feld).asInt(0);
}

void TfrmMLPEdit::MLPLaden()
{
    const Sanduhr sanduhr;
    // The current IDs have to be read before the lists are closed below. A wish left by a new
    // record goes before the current row, and it is cleared at once so that it holds for one load
    // only.
    const int pm = d->wunschPM > 0 ? d->wunschPM : aktuell(d->QProbemelken, QStringLiteral("ID"));
    const int herde
        = d->wunschHerde > 0 ? d->wunschHerde : aktuell(d->QHerdenschnitt, QStringLiteral("ID"));
    const int tier = aktuell(d->QEinzelwerte, QStringLiteral("TIER"));
    d->wunschPM = 0;
    d->wunschHerde = 0;
    d->laden = true;
    // Runs on an exception too; otherwise laden would stay set and changing the test day would no
    // longer load the details.
    const auto ende = qScopeGuard([this] {
        d->laden = false;
        knoepfe();
    });
    // Ending the old transaction and starting another makes the lists show what the editors and
    // other windows have committed since.
    if (d->TAMLP.isActive())
        d->TAMLP.commit();
    d->TAMLP.start();
    d->QProbemelken.close();
    d->QProbemelken.open();
    // Without a remembered test day (or when it is gone) the newest one is current.
    if (pm <= 0 || !LocateInteger(d->QProbemelken, QStringLiteral("ID"), pm))
        d->QProbemelken.last();
    // The herd average and the cow are looked up again under whichever test day is now current.
    detailLaden(herde, tier);
}

void TfrmMLPEdit::detailLaden(int herdeId, int tier)
{
    // Without a test day this is 0 and both queries run with it as their key, which replaces the
    // rows of the former test day.
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    d->QHerdenschnitt.close();
    d->QHerdenschnitt.setParam(QStringLiteral("PM"), pm);
    d->QHerdenschnitt.open();
    // If the remembered row does not belong to this test day, the current row stays as opening
    // left it; the same goes for the cow below.
    if (herdeId > 0)
        LocateInteger(d->QHerdenschnitt, QStringLiteral("ID"), herdeId);
    d->QEinzelwerte.close();
    d->QEinzelwerte.setParam(QStringLiteral("ID"), pm);
    d->QEinzelwerte.open();
    if (tier > 0)
        LocateInteger(d->QEinzelwerte, QStringLiteral("TIER"), tier);
    knoepfe();
}

void TfrmMLPEdit::knoepfe()
{
    // A herd average belongs to a test day, so a new one needs a current test day but no existing
    // average.
    const bool pm = !d->QProbemelken.isEmpty();
    const bool herde = !d->QHerdenschnitt.isEmpty();
    const bool einzel = !d->QEinzelwerte.isEmpty();
    d->knoepfe.value(QStringLiteral("PMBearbeiten"))->setEnabled(pm);
    d->knoepfe.value(QStringLiteral("PMEntfernen"))->setEnabled(pm);
    d->knoepfe.value(QStringLiteral("HerdeNeu"))->setEnabled(pm);
    d->knoepfe.value(QStringLiteral("HerdeBearbeiten"))->setEnabled(herde);
    d->knoepfe.value(QStringLiteral("HerdeLoeschen"))->setEnabled(herde);
    d->knoepfe.value(QStringLiteral("EinzelBearbeiten"))->setEnabled(einzel);
    // Also needs a registered opener for the animal window, which ZurKuh checks again before it
    // calls it.
    d->knoepfe.value(QStringLiteral("ZurKuh"))->setEnabled(einzel && Oeffner().ZeigeStammdaten);
}

// Reached by a signal from the data module and not by a click, so it needs its own Sicher around
// the load.
void TfrmMLPEdit::MLPChange()
{
    Sicher([this] { MLPLaden(); });
}

void TfrmMLPEdit::PMNeu()
{
    TfrmMLPPMEdit dialog(this);
    dialog.Neu();
    if (DialogAusfuehren(dialog) == QDialog::Accepted) {
        // Has to be set before MLPLaden, which would otherwise go back to the test day that was
        // current before.
        d->wunschPM = dialog.Id();
        MLPLaden();
    }
}

void TfrmMLPEdit::PMBearbeiten()
{
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    if (pm <= 0)
        return;
    // No wish is needed after an edit: the ID is unchanged, and MLPLaden finds it again from the
    // current row.
    TfrmMLPPMEdit dialog(this);
    dialog.Bearbeiten(pm);
    if (DialogAusfuehren(dialog) == QDialog::Accepted)
        MLPLaden();
}

namespace {

// Runs the delete in the window's transaction and commits; a failure is rolled back and
// passes on to the caller's handler (the database's text), the window reloads in both cases.
void LoescheUndLade(TfrmMLPEdit &fenster, const QString &sql, int id)
{
    db::Transaction &ta = fenster.TAMLP();
    try {
        db::Query q(ta, sql);
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        ta.commit();
    } catch (...) {
        // Has to come before MLPLaden, which commits a transaction that is still active and would
        // so keep a half-done delete.
        ta.rollback();
        fenster.MLPLaden();
        throw;
    }
    fenster.MLPLaden();
}

} // namespace

void TfrmMLPEdit::PMEntfernen()
{
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    // Without a current test day the question is not even asked.
    if (pm <= 0
        || ZeigeFrage(
               QStringLiteral("Wollen Sie wirklich dieses Probemelken mit allen Werten löschen?"),
               1)
            != ModalResult::Yes) {
        return;
    }
    // The deleted ID can't be located after the reload, so the newest test day becomes current.
    LoescheUndLade(*this, QStringLiteral("DELETE FROM T_PROBEMELKEN WHERE ID = :ID"), pm);
}

void TfrmMLPEdit::HerdeNeu()
{
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    if (pm <= 0)
        return;
    TfrmMLPHerdeEdit dialog(this);
    dialog.Init();
    dialog.Neu(pm);
    if (DialogAusfuehren(dialog) == QDialog::Accepted) {
        // Selects the new average after the reload; the test day stays, as MLPLaden remembers it
        // from the current row.
        d->wunschHerde = dialog.Id();
        MLPLaden();
    }
}

void TfrmMLPEdit::HerdeBearbeiten()
{
    const int herde = aktuell(d->QHerdenschnitt, QStringLiteral("ID"));
    if (herde <= 0)
        return;
    TfrmMLPHerdeEdit dialog(this);
    dialog.Init();
    dialog.Bearbeiten(herde);
    if (DialogAusfuehren(dialog) == QDialog::Accepted)
        MLPLaden();
}

void TfrmMLPEdit::HerdeLoeschen()
{
    const int herde = aktuell(d->QHerdenschnitt, QStringLiteral("ID"));
    if (herde <= 0
        || ZeigeFrage(QStringLiteral("Wollen Sie wirklich diesen Herdendurchschnitt löschen?"), 1)
            != ModalResult::Yes) {
        return;
    }
    LoescheUndLade(*this, QStringLiteral("DELETE FROM T_PROBEMELKEN_HERDE WHERE ID = :ID"), herde);
}

void TfrmMLPEdit::EinzelBearbeiten()
{
    // Both keys are needed, since a cow's values are identified by animal and test day together.
    const int tier = aktuell(d->QEinzelwerte, QStringLiteral("TIER"));
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    if (tier <= 0 || pm <= 0)
        return;
    TfrmMLPEinzelEdit dialog(this);
    dialog.Tier = tier;
    dialog.Probemelken = pm;
    // Lets the editor step through this window's list without knowing it. The dialog lives on the
    // stack and ends before the window, so capturing this holds.
    dialog.OnNextTier = [this](bool next, int &t) { NaechstesTier(next, t); };
    dialog.GeheZuEinzelwert();
    DialogAusfuehren(dialog);
    // Quick next commits as it goes, so the list is reloaded whatever the end.
    MLPLaden();
}

// Moves the current row of the window's own list, so the reload after the editor selects the cow
// reached last. At either end of the list tier stays unchanged, by which the editor can tell that
// there is no further cow.
void TfrmMLPEdit::NaechstesTier(bool next, int &tier)
{
    db::DataSet &ds = d->QEinzelwerte;
    if (ds.isEmpty())
        return;
    if (next ? ds.next() : ds.prior())
        tier = ds.field(QStringLiteral("TIER")).asInt(tier);
}

void TfrmMLPEdit::ZurKuh()
{
    const int tier = aktuell(d->QEinzelwerte, QStringLiteral("TIER"));
    const int pm = aktuell(d->QProbemelken, QStringLiteral("ID"));
    if (tier <= 0 || !Oeffner().ZeigeStammdaten)
        return;
    // The query hands over the cows of this test day as the list for the animal window, with TIER
    // renamed to ID. pm is an int, so only digits get into the text.
    Oeffner().ZeigeStammdaten(this, tier, saEdit,
        QStringLiteral("SELECT TIER ID, NAME, NUMMER \nFROM P_GET_MLP_EINZELWERTE(%1)").arg(pm));
    // Animal data may have been changed there, so the lists are read again.
    MLPLaden();
}

// The window keeps ownership; LoescheUndLade deletes through this reference so that the delete and
// the lists share one transaction.
db::Transaction &TfrmMLPEdit::TAMLP() const
{
    return d->TAMLP;
}

db::DataSet &TfrmMLPEdit::QProbemelken() const
{
    return d->QProbemelken;
}

db::DataSet &TfrmMLPEdit::QHerdenschnitt() const
{
    return d->QHerdenschnitt;
}

db::DataSet &TfrmMLPEdit::QEinzelwerte() const
{
    return d->QEinzelwerte;
}

THVDBcxGrid *TfrmMLPEdit::ProbemelkenGrid() const
{
    return d->probemelken;
}

THVDBcxGrid *TfrmMLPEdit::HerdeGrid() const
{
    return d->herde;
}

THVDBcxGrid *TfrmMLPEdit::EinzelGrid() const
{
    return d->einzel;
}

// An unknown name gives a null pointer.
QPushButton *TfrmMLPEdit::Knopf(const QString &name) const
{
    return d->knoepfe.value(name);
}
