/*
 * Lets the user tick stored list designs and shows, previews, prints or exports the ticked ones
 * over SQL and rows that the host supplies. The host fills the public fields and calls Init, which
 * drops the buttons that do not fit and reads the designs. The model is the shared state: each row
 * holds tick, name, title and id, and aktualisieren rebuilds it from the database. The button
 * states follow from the model, the opened "Mehr" part and the registered services. An output
 * first asks the host for fresh data through OnUpdateData and then works through the ticks.
 */
#include "FInternListeWahl.h"

#include "core/data/Datenmodul.h"
#include "core/mainwindow/FHaupt.h"
#include "FInternListeWahlPrivate.h"
#include "ListenDruck.h"
#include "ListenExport.h"

#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// These captions also identify the buttons: Init, knoepfeSetzen and Button find a button by its
// text, so a changed caption must change in every comparison too.
constexpr QStringView kMehr = u"Mehr >>";
constexpr QStringView kBBildschirm = u"B. Bildschirm";
constexpr QStringView kBDruck = u"B. Druck";

} // namespace

TframeInternListeWahl::TframeInternListeWahl(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    // Same order as the items that aktualisieren puts into a row; the grid columns below name
    // their fields by these headers.
    d->model.setHorizontalHeaderLabels({QStringLiteral("AUSWAHL"), QStringLiteral("BEZEICHNUNG"),
        QStringLiteral("TITEL"), QStringLiteral("ID")});

    auto *layout = new QHBoxLayout(this);
    auto *gruppe = new QGroupBox(QStringLiteral("Listen-Designs"), this);
    auto *gruppenLayout = new QVBoxLayout(gruppe);
    d->grid = new THVDBcxGrid(gruppe);
    d->grid->setObjectName(QStringLiteral("Liste"));
    d->grid->setSourceModel(&d->model);
    d->grid->clearColumns(); // only the two designed columns
    d->grid->addColumn({.name = QStringLiteral("ListeViewAuswahl"),
        .field = QStringLiteral("AUSWAHL"),
        .caption = {},
        .width = 24,
        .sortable = false,
        .kind = GridColumn::Kind::CheckBox,
        .readOnly = false});
    d->grid->addColumn({.name = QStringLiteral("ListeViewBEZEICHNUNG"),
        .field = QStringLiteral("BEZEICHNUNG"),
        .caption = QStringLiteral("Bezeichnung"),
        .width = 200,
        .sortable = false});
    d->grid->setColumnAutoWidth(true);
    d->grid->setEmptyText(QStringLiteral("< Keine Listen-Designs vorhanden >"));
    if (frmHaupt) { // the lists' row pattern
        QPalette p = d->grid->palette();
        p.setColor(QPalette::AlternateBase, frmHaupt->HintergrundMuster());
        d->grid->setPalette(p);
        d->grid->setAlternatingRowColors(true);
    }
    gruppenLayout->addWidget(d->grid);
    layout->addWidget(gruppe, 1);

    auto *spalte = new QVBoxLayout;
    layout->addLayout(spalte);
    // Builds one button and enters it in d->knoepfe, the list through which it is later found,
    // enabled and revealed. The "mehr" property marks the buttons that stay hidden until Mehr()
    // runs. With a null action the caller connects the click itself.
    const auto knopf = [&](const QString &text, void (TframeInternListeWahl::*aktion)(), bool mehr,
                           const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(hint);
        b->setProperty("mehr", mehr);
        b->setVisible(!mehr);
        if (aktion)
            connect(b, &QPushButton::clicked, this, [this, aktion] { (this->*aktion)(); });
        spalte->addWidget(b);
        d->knoepfe.append(b);
        return b;
    };
    knopf(QStringLiteral("Anzeigen"), &TframeInternListeWahl::Anzeigen, false);
    knopf(QStringLiteral("Vorschau"), &TframeInternListeWahl::Vorschau, false);
    knopf(QStringLiteral("Drucken"), &TframeInternListeWahl::Drucken, false);
    knopf(QStringLiteral("Exportieren"), &TframeInternListeWahl::Exportieren, false);
    knopf(QStringLiteral("Neu"), &TframeInternListeWahl::Neu, true);
    knopf(kBBildschirm.toString(), &TframeInternListeWahl::BearbeitenBildschirm, true,
        QStringLiteral("Bearbeiten der Bildschirmanzeige"));
    knopf(kBDruck.toString(), &TframeInternListeWahl::BearbeitenDruck, true,
        QStringLiteral("Bearbeiten der Druckausgabe"));
    knopf(QStringLiteral("Umbenennen"), &TframeInternListeWahl::Umbenennen, true);
    knopf(QStringLiteral("Löschen"), &TframeInternListeWahl::Loeschen, true);
    knopf(QStringLiteral("Laden"), &TframeInternListeWahl::Laden, true);
    knopf(QStringLiteral("Speichern"), &TframeInternListeWahl::Speichern, true);
    knopf(QStringLiteral("Als Standard"), &TframeInternListeWahl::AlsStandard, true);
    spalte->addStretch();
    // Help and close are the host's.
    connect(knopf(QStringLiteral("Hilfe"), nullptr, false), &QPushButton::clicked, this, [this] {
        // Looked up at the click, not at construction, so the host can set the callback after
        // creating the frame.
        if (OnShowHelp)
            OnShowHelp();
    });
    connect(
        knopf(QStringLiteral("Schließen"), nullptr, false), &QPushButton::clicked, this, [this] {
            if (OnClose)
                OnClose();
        });
    knopf(kMehr.toString(), &TframeInternListeWahl::Mehr, false);
}

TframeInternListeWahl::~TframeInternListeWahl() = default;

THVDBcxGrid &TframeInternListeWahl::Liste() const
{
    return *d->grid;
}

// Compares the whole caption. A null result also tells callers that Init removed the button, as
// Neu does to choose between the screen and the print designer.
QPushButton *TframeInternListeWahl::Button(const QString &caption) const
{
    for (QPushButton *b : std::as_const(d->knoepfe)) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

void TframeInternListeWahl::Init(bool bildschirmAusgabe)
{
    d->bildschirmAusgabe = bildschirmAusgabe;
    const QStringList weg = bildschirmAusgabe
        ? QStringList{QStringLiteral("Exportieren")}
        : QStringList{QStringLiteral("Anzeigen"), kBBildschirm.toString()};
    for (const QString &text : weg) {
        QPushButton *b = Button(text);
        // Taken out of the list before it is deleted, because aktualisieren below walks the list
        // through knoepfeSetzen. On a second Init the button is already gone; b is then null and
        // both lines do nothing.
        d->knoepfe.removeOne(b);
        delete b;
    }
    aktualisieren();
}

void TframeInternListeWahl::Finish()
{
    // Nothing stays open between actions; a "Neu" still running would roll back here.
    d->neu.reset();
}

// Rereads the designs and makes listeId the current one, or the first if that id is not in the
// list. The ticks are set anew from StandardDesigns, so ticks made by hand are lost on each
// reload.
void TframeInternListeWahl::aktualisieren(int listeId)
{
    db::Transaction ta(DM->Datenbank(),
        {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("TAInternListeWahl"));
    // Only negative ids of the host's own list kind are read; designs without a name come last.
    db::Query q(ta,
        QStringLiteral("SELECT BEZEICHNUNG, TITEL, ID FROM T_LISTEN "
                       "WHERE ID < 0 AND BEDINGUNGEN <> '' "
                       "AND BEDINGUNGEN = :LISTENTYP "
                       "ORDER BY BEZEICHNUNG NULLS LAST"));
    q.setParam(QStringLiteral("LISTENTYP"), InternArt);
    q.execute();
    // removeRows keeps the column headers, which clear() would drop along with the rows.
    d->model.removeRows(0, d->model.rowCount());
    while (q.next()) {
        QList<QStandardItem *> zeile;
        zeile << new QStandardItem << new QStandardItem(q.field(0).asString())
              << new QStandardItem(q.field(1).asString())
              << new QStandardItem(QString::number(q.field(2).asInt(0)));
        zeile.at(spAuswahl)->setData(false, Qt::EditRole);
        // QStandardItem keeps one value for edit and display, so the number replaces the text set
        // above and Designs() can read it as an int.
        zeile.at(spId)->setData(q.field(2).asInt(0), Qt::EditRole);
        d->model.appendRow(zeile);
    }
    ta.commit();

    const QList<int> ids = Designs();
    // In an empty list value(0) gives 0, which SetAktuellesDesign does not find and ignores.
    SetAktuellesDesign(ids.contains(listeId) ? listeId : ids.value(0));

    // The standard ids; an entry that is no number ticks nothing.
    QList<int> standard;
    // For example "-12; x;-7" gives the ids -12 and -7: blanks are trimmed and the x is skipped.
    for (const QString &teil : StandardDesigns.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = teil.trimmed().toInt(&ok);
        if (ok)
            standard.append(id);
    }
    // Without a standard the first row is ticked. A standard whose designs no longer exist still
    // counts as one: with "-12" stored and only -7 and -9 in the list, nothing is ticked.
    const bool mitStandard = !StandardDesigns.trimmed().isEmpty();
    for (int row = 0; row < d->model.rowCount(); ++row) {
        const bool an = mitStandard ? standard.contains(ids.at(row)) : row == 0;
        d->model.item(row, spAuswahl)->setData(an, Qt::EditRole);
    }
    knoepfeSetzen();
}

// Has to run after every change to the rows or to mehrOffen, since nothing else updates the
// buttons. The services are looked up on each call, so one registered later takes effect at the
// next call.
void TframeInternListeWahl::knoepfeSetzen()
{
    const bool daten = d->model.rowCount() > 0;
    const TInternListeDienste &dienste = InternListeDienste();
    for (QPushButton *b : std::as_const(d->knoepfe)) {
        const QString t = b->text();
        // Buttons that match no branch below, such as "Hilfe" and "Schließen", stay enabled.
        bool an = true;
        if (t == u"Anzeigen")
            an = daten && bool(dienste.ZeigeListe);
        else if (t == u"Vorschau" || t == u"Drucken" || t == u"Exportieren")
            an = daten;
        else if (t == kMehr)
            an = !d->mehrOffen;
        else if (t == u"Neu")
            an = d->mehrOffen && bool(dienste.NeuerWertEingeben);
        else if (t == u"Laden")
            an = d->mehrOffen && bool(dienste.ImportListe) && bool(dienste.DateiWaehlen);
        else if (t == kBBildschirm)
            an = d->mehrOffen && daten && bool(dienste.ZeigeListenDesignBildschirm);
        else if (t == kBDruck)
            an = d->mehrOffen && daten && bool(dienste.ZeigeListenDesignDruck);
        else if (t == u"Umbenennen")
            an = d->mehrOffen && daten && bool(dienste.NeuerWertEingeben);
        else if (t == u"Speichern")
            an = d->mehrOffen && daten && bool(dienste.ExportListe) && bool(dienste.DateiWaehlen);
        else if (t == u"Löschen" || t == u"Als Standard")
            an = d->mehrOffen && daten;
        b->setEnabled(an);
    }
}

// The position in this list is the model row; the other methods rely on that to turn ids into rows
// and back.
QList<int> TframeInternListeWahl::Designs() const
{
    QList<int> ids;
    for (int row = 0; row < d->model.rowCount(); ++row)
        ids.append(d->model.item(row, spId)->data(Qt::EditRole).toInt());
    return ids;
}

QStringList TframeInternListeWahl::Bezeichnungen() const
{
    QStringList namen;
    for (int row = 0; row < d->model.rowCount(); ++row)
        namen.append(d->model.item(row, spBezeichnung)->text());
    return namen;
}

QList<int> TframeInternListeWahl::Ausgewaehlt() const
{
    QList<int> ids;
    const QList<int> alle = Designs();
    for (int row = 0; row < d->model.rowCount(); ++row) {
        if (d->model.item(row, spAuswahl)->data(Qt::EditRole).toBool())
            ids.append(alle.at(row));
    }
    return ids;
}

// An id that is not in the list is ignored.
void TframeInternListeWahl::SetAusgewaehlt(int listeId, bool ausgewaehlt)
{
    const qsizetype row = Designs().indexOf(listeId);
    if (row >= 0)
        d->model.item(int(row), spAuswahl)->setData(ausgewaehlt, Qt::EditRole);
}

// 0 can stand for "none" because the list holds only negative ids.
int TframeInternListeWahl::AktuellesDesign() const
{
    const int row = d->grid->currentSourceRow();
    return row >= 0 ? Designs().value(row) : 0;
}

// An unknown id leaves the current row as it is.
void TframeInternListeWahl::SetAktuellesDesign(int listeId)
{
    const qsizetype row = Designs().indexOf(listeId);
    if (row >= 0)
        d->grid->setCurrentSourceRow(int(row));
}

void TframeInternListeWahl::Mehr()
{
    // Set before knoepfeSetzen, which enables the revealed buttons by it. Nothing sets it back, so
    // the extra buttons stay visible as long as the frame lives.
    d->mehrOffen = true;
    for (QPushButton *b : std::as_const(d->knoepfe)) {
        if (b->property("mehr").toBool())
            b->setVisible(true);
    }
    knoepfeSetzen();
    // "Mehr >>" has just been disabled and cannot keep the keyboard focus.
    if (QPushButton *neu = Button(QStringLiteral("Neu")))
        neu->setFocus();
}

void TframeInternListeWahl::Anzeigen()
{
    ausgabe(Modus::Anzeigen);
}

void TframeInternListeWahl::Vorschau()
{
    ausgabe(Modus::Vorschau);
}

void TframeInternListeWahl::Drucken()
{
    ausgabe(Modus::Drucken);
}

void TframeInternListeWahl::Exportieren()
{
    ausgabe(Modus::Exportieren);
}

// Common path of the four output actions. An exception in one design ends the loop: the designs
// before it are already done, the rest are not started, and the host stays open.
void TframeInternListeWahl::ausgabe(Modus modus)
{
    // Must come first: SQL, SQL_SW, TitelExt and Query are used below as the host leaves them
    // here.
    if (OnUpdateData)
        OnUpdateData();
    const QList<int> ids = Ausgewaehlt();
    if (ids.isEmpty()) {
        ZeigeInfo(QStringLiteral("Wählen Sie ein Design aus"));
        return;
    }
    // Showing on screen needs only the SQL; the other modes read the host's rows, so a host that
    // offers them must set Query.
    if (modus != Modus::Anzeigen && !Query)
        throw std::logic_error("TframeInternListeWahl: no rows to print or export");
    for (const int id : ids) {
        switch (modus) {
        case Modus::Anzeigen: {
            // The main window is the owner where there is one, because OnClose below may close the
            // host while the list window is still in use.
            TInternListeAufruf aufruf{
                .owner = frmHaupt ? static_cast<QWidget *>(frmHaupt) : window(),
                .listeId = id,
                .betriebsstaette = Betriebsstaette,
                .titelExt = TitelExt,
                .sql = SQL,
                .sqlSw = SQL_SW,
                .isTierListe = IsTierListe,
                .onAnzahlChanged =
                    [] {
                        if (frmHaupt)
                            frmHaupt->MenuHintAnzeigen();
                    },
            };
            // The host may put its own window class into the call here.
            if (OnGetFormClass)
                OnGetFormClass(aufruf.klasse);
            // Needs a registered ZeigeListe; knoepfeSetzen keeps "Anzeigen" disabled without one.
            InternListeDienste().ZeigeListe(aufruf);
            break;
        }
        case Modus::Vorschau:
        // Preview and print take the same path and differ only in the flag passed on.
        case Modus::Drucken:
            TListenDruck::DruckeListeIntern(
                id, Betriebsstaette, TitelExt, IsTierListe, modus == Modus::Vorschau, *Query);
            break;
        case Modus::Exportieren:
            ExportiereListe(id, Betriebsstaette, *Query, TitelExt);
            break;
        }
    }
    // Only after the loop, so that with three ticks all three designs are out before the host
    // closes. Preview and export leave the host open for further choices.
    if ((modus == Modus::Anzeigen || modus == Modus::Drucken) && OnClose)
        OnClose();
}
