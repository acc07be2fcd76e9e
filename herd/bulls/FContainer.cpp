/*
 * Shows deliveries, their portions and the uses of a portion in three grids, where a row change in
 * one list reloads the lists below it. The three lists read through one read-only transaction,
 * which Aktualisieren ends and starts anew to show what was committed since. New and edited
 * records go through dialogs with a transaction of their own, closed by abschliessen; deletions go
 * through loesche. While the lists reload, the shared flag laden keeps row changes from starting
 * further loads, and knoepfeAnpassen then fits the buttons to the rows found.
 */
#include "FContainer.h"

#include "FContainerLieferung.h"
#include "FContainerPortion.h"
#include "FContainerVerwendung.h"

#include <common/Besamungsstation.h>
#include <controls/DBTools.h>
#include <controls/GridColumn.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used for the dialog's help context and again by the "Hilfe" button, so both open the same page.
constexpr int kHilfeKontext = 14100;

// Turns the stored station code into its name for the grid. A code that BesamungsstationIndex does
// not know shows as "Fehler!" instead of an empty cell, so a bad value stays visible.
QString stationName(const QVariant &code)
{
    TBesamungsstation station{};
    const QByteArray latin = code.toString().trimmed().toLatin1();
    if (!BesamungsstationIndex(latin.toStdString(), station))
        return u"Fehler!"_s;
    const std::string_view name = BesamungsstationName(station);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// An unknown code is returned as it is stored, so the cell shows the raw letter and not a wrong
// word.
QString artText(const QVariant &art)
{
    const QString a = art.toString().trimmed();
    if (a == u"B")
        return u"Besamung"_s;
    if (a == u"L")
        return u"Verlust"_s;
    if (a == u"N")
        return u"Vernichtet"_s;
    if (a == u"R")
        return u"Rückgabe"_s;
    return a;
}

// Only "F" and "1" are tested; any other value reads as the second half. The check before saving
// in FContainerPortion.cpp uses the same split: "F" counts as a whole portion, the rest as half of
// one.
QString teilungText(const QVariant &teilung)
{
    const QString t = teilung.toString().trimmed();
    if (t == u"F")
        return u"nein"_s;
    return t == u"1" ? u"1. Hälfte"_s : u"2. Hälfte"_s;
}

// Gives the ID of the current row, or -1 when the list is closed, empty or without a current row.
// Callers treat ids above 0 as real, so -1 works both as "nothing chosen" and as a query
// parameter.
int idVon(const db::DataSet &ds)
{
    return ds.isOpen() && !ds.isEmpty() && ds.currentRow() >= 0 ? ds.field(u"ID"_s).asInt(-1) : -1;
}

} // namespace

// The transactions stand before the data sets because members are built in declaration order and
// destroyed in reverse: each data set is constructed on lesen and must not outlive it.
struct TfrmContainer::Private
{
    explicit Private(db::Database &datenbank)
        : lesen(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            u"TAContainer"_s)
        , edit(datenbank,
              {.isolation = db::Isolation::ReadCommitted,
                  .lockTimeoutSeconds = db::kSperrWartezeit},
              u"TAContainerEdit"_s)
        , lieferungen(lesen)
        , portionen(lesen)
        , verwendungen(lesen)
    {
    }
    db::Transaction lesen; // TAContainer
    // Used by loesche alone. The edit dialogs bring their own transaction, so a deletion never
    // shares one with a half-finished edit.
    db::Transaction edit; // TAContainerEdit
    db::DataSet lieferungen;
    db::DataSet portionen;
    db::DataSet verwendungen;
    THVDBcxGrid *gLieferungen = nullptr;
    THVDBcxGrid *gPortionen = nullptr;
    THVDBcxGrid *gVerwendungen = nullptr;
    // Keyed by object name. The names given to gruppe, knopf, knoepfeAnpassen and Knopf must match
    // exactly, since value() yields a null pointer for an unknown one.
    QMap<QString, QPushButton *> knoepfe;
    IniFile layouts;
    bool laden = false; // the lists are being reloaded: no cascade
};

TfrmContainer::TfrmContainer(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Besamungscontainer"_s);
    SetzeHilfeKontext(this, kHilfeKontext);
    setMinimumSize(600, 350);
    setSizeGripEnabled(true);

    // The order matters beyond display: Aktualisieren falls back to the last row, which is the
    // latest date, or a delivery without a date if there is one.
    d->lieferungen.setSql(
        {.select = u"select * from T_CONTAINER_LIEFERUNG order by DATUM NULLS LAST"_s});
    // KOSTEN and the filter on LIEFERUNG come from the table, the remaining columns from the view,
    // hence the join on the same ID.
    d->portionen.setSql({.select = u"SELECT I.ID, I.LIEFERUNG, I.BULLE, I.NAME, I.HBNR, "
                                   "I.PRUEFBULLE_BIS, I.ANZAHL_GESAMT, I.ANZAHL_VORHANDEN,\n"
                                   "I.EJAKULAT_NR, I.BEHAELTER, P.KOSTEN, I.STATION\n"
                                   "FROM V_CONTAINER_INHALT I JOIN T_CONTAINER_PORTION P ON "
                                   "P.ID = I.ID\n"
                                   "WHERE P.LIEFERUNG = :LIEFERUNG ORDER BY P.ID"_s});
    // The left joins keep uses that have no insemination, such as a loss or a return. Their animal
    // columns, TIER included, are then null, which knoepfeAnpassen and ZumTier rely on.
    d->verwendungen.setSql(
        {.select = u"SELECT V.ID, V.PORTION, V.ART, V.DATUM, V.PORTIONSTEILUNG, V.BESAMUNG,\n"
                   "B.BESAMUNGSSCHEIN_NR, S.NUMMER, (SELECT K.KNRDISPLAY FROM P_GET_KNR(S.KNR) "
                   "K) KNR,\n"
                   "S.NAME, S.ID TIER\n"
                   "FROM T_CONTAINER_VERWENDUNG V\n"
                   "LEFT JOIN T_BESAMUNGEN B ON B.ID = V.BESAMUNG\n"
                   "LEFT JOIN T_STAMMDATEN S ON S.ID = B.TIER\n"
                   "WHERE V.PORTION = :PORTION\n"
                   "ORDER BY V.DATUM NULLS LAST, V.ART NULLS LAST"_s});
    for (db::DataSet *ds : {&d->lieferungen, &d->portionen, &d->verwendungen})
        ds->setKeyFields({u"ID"_s});

    auto *haupt = new QVBoxLayout(this);
    // Builds one titled box with its grid on the left and its buttons in a column on the right,
    // and enters each button in d->knoepfe. The grid's object name later serves as its key in the
    // layout store, so renaming it loses saved column layouts.
    const auto gruppe = [&](const QString &titel, const QString &name,
                            const QList<std::pair<QString, QString>> &knoepfe) {
        auto *g = new QGroupBox(titel, this);
        auto *l = new QHBoxLayout(g);
        auto *grid = new THVDBcxGrid(g);
        grid->setObjectName(name);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        l->addWidget(grid, 1);
        auto *spalte = new QVBoxLayout;
        for (const auto &[kname, text] : knoepfe) {
            // Each text holds caption and tooltip, parted by a bar: "Neu|Neue Lieferung einfügen"
            // gives the caption "Neu" and the tooltip "Neue Lieferung einfügen".
            auto *b = new QPushButton(text.section(u'|', 0, 0), g);
            b->setObjectName(kname);
            b->setToolTip(text.section(u'|', 1));
            // Push buttons in a QDialog are auto-default otherwise, and Enter in a grid could then
            // press one of them.
            b->setAutoDefault(false);
            spalte->addWidget(b);
            d->knoepfe.insert(kname, b);
        }
        spalte->addStretch();
        l->addLayout(spalte);
        // The same stretch for each of the three boxes divides the height evenly among them.
        haupt->addWidget(g, 1);
        return grid;
    };
    d->gLieferungen = gruppe(u"Lieferungen"_s, u"Lieferungen"_s,
        {{u"LieferungNeu"_s, u"Neu|Neue Lieferung einfügen"_s},
            {u"LieferungBearbeiten"_s, u"Bearbeiten|Lieferung bearbeiten"_s},
            {u"LieferungLoeschen"_s, u"Löschen|Lieferung entfernen"_s}});
    d->gPortionen = gruppe(u"Portionen"_s, u"Portionen"_s,
        {{u"PortionNeu"_s, u"Neu|Neue Portion einfügen"_s},
            {u"PortionBearbeiten"_s, u"Bearbeiten|Portion bearbeiten"_s},
            {u"PortionLoeschen"_s, u"Löschen|Portion entfernen"_s}});
    d->gVerwendungen = gruppe(u"Verwendung"_s, u"Verwendungen"_s,
        {{u"VerwendungNeu"_s, u"Neu|Neue Verwendung einfügen"_s},
            {u"VerwendungBearbeiten"_s, u"Bearbeiten|Verwendung bearbeiten"_s},
            {u"VerwendungLoeschen"_s, u"Löschen|Verwendung entfernen"_s},
            {u"ZumTier"_s, u"zum Tier|Stammdaten des Tieres aufrufen"_s}});

    THVDBcxGrid &gl = *d->gLieferungen;
    gl.addColumn({.name = u"DATUM"_s, .caption = u"Datum"_s, .width = 90});
    gl.addColumn({.name = u"BEMERKUNG"_s, .caption = u"Bemerkung"_s, .width = 380});
    gl.setEmptyText(u"< Keine Lieferungen vorhanden >"_s);
    gl.setDataSet(d->lieferungen);
    THVDBcxGrid &gp = *d->gPortionen;
    gp.addColumn({.name = u"NAME"_s, .caption = u"Bulle"_s, .width = 100});
    gp.addColumn({.name = u"HBNR"_s, .caption = u"HB. Nr."_s, .width = 120});
    gp.addColumn({.name = u"PRUEFBULLE_BIS"_s, .caption = u"Prüfbulle bis"_s, .width = 80});
    gp.addColumn({.name = u"ANZAHL_GESAMT"_s,
        .caption = u"Anz. Gesamt"_s,
        .width = 85,
        .alignment = Qt::AlignRight});
    // One decimal is needed because a use can take half a portion: 3 portions less one half leave
    // 2.5.
    gp.addColumn({.name = u"ANZAHL_VORHANDEN"_s,
        .caption = u"noch vorhanden"_s,
        .width = 105,
        .alignment = Qt::AlignRight,
        .displayFormat = u"0.0"_s});
    gp.addColumn({.name = u"EJAKULAT_NR"_s,
        .caption = u"Ejakulat Nr."_s,
        .width = 80,
        .alignment = Qt::AlignRight});
    gp.addColumn({.name = u"BEHAELTER"_s, .caption = u"Behälter"_s, .width = 70});
    gp.addColumn({.name = u"KOSTEN"_s,
        .caption = u"Kosten"_s,
        .width = 60,
        .alignment = Qt::AlignRight,
        .displayFormat = u"0.00"_s});
    gp.addColumn(
        {.name = u"STATION"_s, .caption = u"Station"_s, .width = 140, .text = stationName});
    gp.setEmptyText(u"< Keine Portionen vorhanden >"_s);
    gp.setDataSet(d->portionen);
    THVDBcxGrid &gv = *d->gVerwendungen;
    gv.addColumn({.name = u"ART"_s, .caption = u"Art"_s, .width = 80, .text = artText});
    gv.addColumn({.name = u"DATUM"_s, .caption = u"Datum"_s, .width = 80});
    gv.addColumn({.name = u"PORTIONSTEILUNG"_s,
        .caption = u"P. Teilung"_s,
        .width = 70,
        .text = teilungText});
    gv.addColumn({.name = u"BESAMUNGSSCHEIN_NR"_s,
        .caption = u"Bes. Scheinnr."_s,
        .width = 90,
        .alignment = Qt::AlignRight});
    gv.addColumn({.name = u"KNR"_s, .caption = u"KNR"_s, .width = 50});
    gv.addColumn({.name = u"NAME"_s, .caption = u"Name"_s, .width = 90});
    gv.addColumn({.name = u"NUMMER"_s, .caption = u"Nummer"_s, .width = 120});
    gv.setEmptyText(u"< Keine Verwendungen vorhanden >"_s);
    gv.setDataSet(d->verwendungen);

    auto *unten = new QHBoxLayout;
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    hilfe->setAutoDefault(false);
    schliessen->setAutoDefault(false);
    unten->addStretch();
    unten->addWidget(hilfe);
    unten->addWidget(schliessen);
    haupt->addLayout(unten);
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfeKontext); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);

    // Ties a button to a method through a member pointer. The call is wrapped in Abgesichert
    // because the actions can throw, loesche even on purpose, and an exception must not escape
    // from a Qt slot.
    const auto knopf = [this](const char *name, void (TfrmContainer::*aktion)()) {
        connect(d->knoepfe.value(QString::fromLatin1(name)), &QPushButton::clicked, this,
            Abgesichert([this, aktion] { (this->*aktion)(); }));
    };
    knopf("LieferungNeu", &TfrmContainer::LieferungNeu);
    knopf("LieferungBearbeiten", &TfrmContainer::LieferungBearbeiten);
    knopf("LieferungLoeschen", &TfrmContainer::LieferungLoeschen);
    knopf("PortionNeu", &TfrmContainer::PortionNeu);
    knopf("PortionBearbeiten", &TfrmContainer::PortionBearbeiten);
    knopf("PortionLoeschen", &TfrmContainer::PortionLoeschen);
    knopf("VerwendungNeu", &TfrmContainer::VerwendungNeu);
    knopf("VerwendungBearbeiten", &TfrmContainer::VerwendungBearbeiten);
    knopf("VerwendungLoeschen", &TfrmContainer::VerwendungLoeschen);
    knopf("ZumTier", &TfrmContainer::ZumTier);
    connect(&gl, &THVDBcxGrid::rowOpened, this, Abgesichert([this] { LieferungBearbeiten(); }));
    connect(&gp, &THVDBcxGrid::rowOpened, this, Abgesichert([this] { PortionBearbeiten(); }));
    connect(&gv, &THVDBcxGrid::rowOpened, this, Abgesichert([this] { VerwendungBearbeiten(); }));
    // A focused delivery shows its portions, a focused portion its uses.
    connect(&d->lieferungen, &db::DataSet::currentRowChanged, this, Abgesichert([this] {
        // During a reload Aktualisieren itself loads the lower lists with the wanted focus; a
        // cascade with -1 in between would load them twice and lose it.
        if (!d->laden)
            ladePortionen(-1);
    }));
    connect(&d->portionen, &db::DataSet::currentRowChanged, this, Abgesichert([this] {
        // No knoepfeAnpassen is needed here, as ladeVerwendungen calls it itself while laden is
        // false.
        if (!d->laden)
            ladeVerwendungen(-1);
    }));
    // Nothing hangs below a use, so only the buttons change: "zum Tier" depends on the very row
    // that is focused.
    connect(&d->verwendungen, &db::DataSet::currentRowChanged, this, [this] {
        if (!d->laden)
            knoepfeAnpassen();
    });

    // Must be set before the first edit, since abschliessen calls it without a check. A caller may
    // replace it after construction.
    ZeigeEditDialog = [](QDialog &dialog) { return dialog.exec(); };
    resize(1000, 600);
    // With no ids given and no rows remembered yet, this first load focuses the last delivery.
    Aktualisieren(-1, -1, -1);
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        for (THVDBcxGrid *g : {d->gLieferungen, d->gPortionen, d->gVerwendungen}) {
            g->setLayoutStore(d->layouts, u"TfrmContainer"_s, g->objectName());
            g->restoreLayout();
        }
    }
}

TfrmContainer::~TfrmContainer()
{
    // Closed from the lowest list upwards, while the transaction they read through still exists.
    for (db::DataSet *ds : {&d->verwendungen, &d->portionen, &d->lieferungen}) {
        if (ds->isOpen())
            ds->close();
    }
}

// Both the "Schließen" button and the window's close box reach this through reject(), so the
// transaction ends on each of these ways out.
void TfrmContainer::done(int result)
{
    // Closing commits the reading transaction; an error there changes nothing.
    try {
        if (d->lesen.isActive())
            d->lesen.commit();
    } catch (...) {
    }
    QDialog::done(result);
}

db::DataSet &TfrmContainer::QLieferungen() const
{
    return d->lieferungen;
}

db::DataSet &TfrmContainer::QPortionen() const
{
    return d->portionen;
}

db::DataSet &TfrmContainer::QVerwendungen() const
{
    return d->verwendungen;
}

THVDBcxGrid &TfrmContainer::GridLieferungen() const
{
    return *d->gLieferungen;
}

THVDBcxGrid &TfrmContainer::GridPortionen() const
{
    return *d->gPortionen;
}

THVDBcxGrid &TfrmContainer::GridVerwendungen() const
{
    return *d->gVerwendungen;
}

QPushButton &TfrmContainer::Knopf(const QString &name) const
{
    return *d->knoepfe.value(name);
}

void TfrmContainer::Aktualisieren(int lieferung, int portion, int verwendung)
{
    d->laden = true;
    // The guard runs on every exit, also when a query throws; otherwise laden would stay true and
    // the lists would stop following each other. The flag is cleared before the buttons are set.
    const auto fertig = qScopeGuard([this] {
        d->laden = false;
        knoepfeAnpassen();
    });
    // The ids must be read before the lists are closed, because idVon gives -1 for a closed one.
    const int merkL = idVon(d->lieferungen);
    const int merkP = idVon(d->portionen);
    const int merkV = idVon(d->verwendungen);
    for (db::DataSet *ds : {&d->verwendungen, &d->portionen, &d->lieferungen}) {
        if (ds->isOpen())
            ds->close();
    }
    // The old transaction ends only after its three lists are closed, and a fresh one is started
    // for the new load.
    if (d->lesen.isActive())
        d->lesen.commit();
    d->lesen.start();
    d->lieferungen.open();
    // A given id wins over the remembered one. After deleting delivery 12 the remembered 12 is no
    // longer found, so the focus goes to the last row; after a new delivery 13 the caller passes
    // 13.
    const int fokusL = lieferung > 0 ? lieferung : merkL;
    if (!(fokusL > 0 && LocateInteger(d->lieferungen, u"ID"_s, fokusL)))
        d->lieferungen.last();
    // An id that does not belong to the delivery now focused is simply not found. After
    // Aktualisieren(-1, 7, -1) portion 7 is focused, and the use remembered from another portion
    // is looked up in vain.
    ladePortionen(portion > 0 ? portion : merkP);
    ladeVerwendungen(verwendung > 0 ? verwendung : merkV);
}

// Loads the portions of the current delivery and focuses one if asked. Called from a row change it
// also loads the uses; called from Aktualisieren it leaves that to its caller.
void TfrmContainer::ladePortionen(int fokus)
{
    // The former value is kept and restored, not simply set to false, because Aktualisieren calls
    // this with the flag already up and still has the uses to load.
    const bool vorher = d->laden;
    d->laden = true;
    const auto fertig = qScopeGuard([this, vorher] { d->laden = vorher; });
    if (d->portionen.isOpen())
        d->portionen.close();
    // Without a current delivery the parameter is -1, so the list comes up empty instead of
    // keeping the former portions.
    d->portionen.setParam(u"LIEFERUNG"_s, idVon(d->lieferungen));
    d->portionen.open();
    if (fokus > 0)
        LocateInteger(d->portionen, u"ID"_s, fokus);
    // The guard has not run yet, so laden is still true here and ladeVerwendungen leaves the
    // buttons alone; that is why they are set explicitly afterwards.
    if (!vorher) {
        ladeVerwendungen(-1);
        knoepfeAnpassen();
    }
}

void TfrmContainer::ladeVerwendungen(int fokus)
{
    if (d->verwendungen.isOpen())
        d->verwendungen.close();
    // As with the portions, -1 stands for "no portion" and empties the list.
    d->verwendungen.setParam(u"PORTION"_s, idVon(d->portionen));
    d->verwendungen.open();
    if (fokus > 0)
        LocateInteger(d->verwendungen, u"ID"_s, fokus);
    if (!d->laden)
        knoepfeAnpassen();
}

// A button is enabled only if the row it works on can exist: a new portion needs a delivery, a new
// use needs a portion. "LieferungNeu" is missing here because it needs nothing and stays enabled.
void TfrmContainer::knoepfeAnpassen()
{
    const bool lieferung = !d->lieferungen.isEmpty();
    const bool portion = d->portionen.isOpen() && !d->portionen.isEmpty();
    const bool verwendung = d->verwendungen.isOpen() && !d->verwendungen.isEmpty();
    const auto an = [this](const char *name, bool ja) {
        d->knoepfe.value(QString::fromLatin1(name))->setEnabled(ja);
    };
    an("LieferungBearbeiten", lieferung);
    an("LieferungLoeschen", lieferung);
    an("PortionNeu", lieferung);
    an("PortionBearbeiten", portion);
    an("PortionLoeschen", portion);
    an("VerwendungNeu", portion);
    an("VerwendungBearbeiten", verwendung);
    an("VerwendungLoeschen", verwendung);
    // The row test comes first, so the field is read only when there is a use; a null TIER counts
    // as 0 and disables the button.
    an("ZumTier", verwendung && d->verwendungen.field(u"TIER"_s).asInt(0) > 0);
}

namespace {

// Shows the prepared dialog; OK commits its transaction, anything else rolls it back.
bool abschliessen(TfrmContainerEditBasis &dialog, const std::function<int(QDialog &)> &zeige)
{
    // The commit comes before the caller's refresh, as the lists see only committed rows. If it
    // throws, the exception passes through the caller and no refresh takes place.
    const bool ok = zeige(dialog) == QDialog::Accepted;
    if (ok)
        dialog.TAEdit().commit();
    else if (dialog.TAEdit().isActive())
        dialog.TAEdit().rollback();
    return ok;
}

} // namespace

void TfrmContainer::LieferungNeu()
{
    TfrmContainerLieferung dialog(this);
    dialog.Neu();
    // The new id is handed on so that the new delivery is focused; after a cancel the lists stay
    // untouched.
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(dialog.Id(), -1, -1);
}

void TfrmContainer::LieferungBearbeiten()
{
    const int id = idVon(d->lieferungen);
    if (id <= 0)
        return;
    TfrmContainerLieferung dialog(this);
    dialog.Bearbeiten(id);
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(-1, -1, -1);
}

void TfrmContainer::PortionNeu()
{
    const int lieferung = idVon(d->lieferungen);
    if (lieferung <= 0)
        return;
    TfrmContainerPortion dialog(this);
    dialog.Neu();
    // The key of the parent is set after Neu() has begun the record, since there is nothing to
    // write it to before. The form offers no field for the delivery.
    dialog.Datensatz().setValue(u"LIEFERUNG"_s, lieferung);
    dialog.Datensatz().setValue(u"ANZAHL_GESAMT"_s, 1);
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(-1, dialog.Id(), -1);
}

void TfrmContainer::PortionBearbeiten()
{
    const int id = idVon(d->portionen);
    if (id <= 0)
        return;
    TfrmContainerPortion dialog(this);
    dialog.Bearbeiten(id);
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(-1, -1, -1);
}

void TfrmContainer::VerwendungNeu()
{
    const int portion = idVon(d->portionen);
    if (portion <= 0)
        return;
    TfrmContainerVerwendung dialog(this);
    dialog.Neu();
    dialog.Datensatz().setValue(u"PORTION"_s, portion);
    // Only the use gets a new focus; delivery and portion keep theirs through the remembered ids.
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(-1, -1, dialog.Id());
}

void TfrmContainer::VerwendungBearbeiten()
{
    const int id = idVon(d->verwendungen);
    if (id <= 0)
        return;
    TfrmContainerVerwendung dialog(this);
    dialog.Bearbeiten(id);
    if (abschliessen(dialog, ZeigeEditDialog))
        Aktualisieren(-1, -1, -1);
}

// Runs a deletion whose SQL must name its parameter :ID, commits it and reloads the lists. On an
// error the lists are reloaded as well, as the row may have changed or vanished meanwhile, and the
// same exception is then passed on.
void TfrmContainer::loesche(const QString &sql, int id)
{
    try {
        db::Query q(d->edit, sql);
        q.setParam(u"ID"_s, id);
        q.execute();
        d->edit.commit();
    } catch (...) {
        // Rolled back, and the farmer learns why (the handler gives the German text).
        if (d->edit.isActive())
            d->edit.rollback();
        Aktualisieren(-1, -1, -1);
        throw;
    }
    Aktualisieren(-1, -1, -1);
}

void TfrmContainer::LieferungLoeschen()
{
    // The id is taken before the question, and without a row no question appears.
    const int id = idVon(d->lieferungen);
    if (id <= 0
        || ZeigeFrage(u"Wollen Sie wirklich diese Lieferung mit\rallen Portionen und "
                      "Verwendungen löschen?"_s,
               1)
            != ModalResult::Yes)
        return;
    loesche(u"EXECUTE PROCEDURE P_DO_CONTAINER_LIEFER_LOESCHEN(:ID)"_s, id);
}

void TfrmContainer::PortionLoeschen()
{
    const int id = idVon(d->portionen);
    if (id <= 0
        || ZeigeFrage(u"Wollen Sie wirklich diese Portion mit\rallen Verwendungen löschen?"_s, 1)
            != ModalResult::Yes)
        return;
    loesche(u"EXECUTE PROCEDURE P_DO_CONTAINER_PORTION_LOESCHEN(:ID)"_s, id);
}

void TfrmContainer::VerwendungLoeschen()
{
    const int id = idVon(d->verwendungen);
    if (id <= 0
        || ZeigeFrage(u"Wollen Sie wirklich diese Verwendung löschen?"_s, 1) != ModalResult::Yes)
        return;
    // A use has no level below it, so a plain DELETE takes the place of the procedures called for
    // deliveries and portions.
    loesche(u"DELETE FROM T_CONTAINER_VERWENDUNG WHERE ID = :ID"_s, id);
}

void TfrmContainer::ZumTier()
{
    const int tier = d->verwendungen.isOpen() && !d->verwendungen.isEmpty()
        ? d->verwendungen.field(u"TIER"_s).asInt(0)
        : 0;
    // Does nothing without an animal, or when no opener for the animal window has been registered.
    if (tier <= 0 || !Oeffner().ZeigeStammdaten)
        return;
    // The animal window takes SQL text: the portion enters as a number, never as text.
    const QString sql
        = u"SELECT S.ID, S.NAME, S.NUMMER FROM T_CONTAINER_VERWENDUNG V\n"
          "JOIN T_BESAMUNGEN B ON B.ID = V.BESAMUNG JOIN T_STAMMDATEN S ON S.ID = B.TIER\n"
          "WHERE V.PORTION = %1 ORDER BY V.DATUM NULLS LAST, V.ART NULLS LAST"_s.arg(
              idVon(d->portionen));
    // The statement lists the animals of all uses of this portion, in the order of the grid; its
    // inner joins drop the uses without an animal.
    Oeffner().ZeigeStammdaten(this, tier, saEdit, sql);
    // The animal may have been edited in its window, and its name and number appear in the list of
    // uses.
    Aktualisieren(-1, -1, -1);
}
