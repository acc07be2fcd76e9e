// The stall page of the concentrate-feed list: the order the cows stand in, gaps, the marker
// before newly found cows, moving rows, adding pregnant heifers, removing rows.
#include "herd/DialogHilfen.h"
#include "FKraftfutterliste.h"
#include "FKraftfutterlistePrivate.h"
#include "KraftfutterDaten.h"

#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <core/data/Datenmodul.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the stall grid and the pop-up. The order must match the cells built in modellZeile and
// the column constants used to read them.
QStringList spaltenNamen()
{
    return {QStringLiteral("ID"), QStringLiteral("STALLPLATZ"), QStringLiteral("KNR"),
        QStringLiteral("NAME"), QStringLiteral("NUMMER")};
}

// The pop-up leaves out the stall place, as its heifers have none yet. Sorting is off because in
// the stall grid the row order is itself the data that gets saved.
void spalten(THVDBcxGrid &g, bool mitPlatz)
{
    g.clearColumns(); // only the designed columns
    g.setColumnAutoWidth(true);
    g.addColumn({.name = QStringLiteral("ID"), .visible = false, .sortable = false});
    if (mitPlatz)
        g.addColumn({.name = QStringLiteral("STALLPLATZ"),
            .caption = QStringLiteral("Stallplatz"),
            .width = 70,
            .sortable = false});
    g.addColumn({.name = QStringLiteral("KNR"),
        .caption = QStringLiteral("KNR"),
        .width = 50,
        .sortable = false});
    g.addColumn({.name = QStringLiteral("NAME"),
        .caption = QStringLiteral("Name"),
        .width = 130,
        .sortable = false});
    g.addColumn({.name = QStringLiteral("NUMMER"),
        .caption = QStringLiteral("Nummer"),
        .width = 140,
        .sortable = false});
    g.setEmptyText(QStringLiteral("< Keine Tiere vorhanden >"));
}

// Builds the cells of one row; the model takes ownership when the row is appended. An id of 0
// leaves the id and cow number empty, which marks a gap. The second cell is the stall place,
// filled later by nummerieren.
QList<QStandardItem *> modellZeile(int id, int knr, const QString &name, const QString &nummer)
{
    auto *idItem = new QStandardItem;
    if (id > 0)
        idItem->setData(id, Qt::DisplayRole);
    return {idItem, new QStandardItem, new QStandardItem(id > 0 ? FormatKuhNummer(knr) : QString()),
        new QStandardItem(name), new QStandardItem(nummer)};
}

// An empty cell reads as 0, so 0 means a row without an animal throughout this page.
int idIn(const QStandardItemModel &m, int row)
{
    return m.data(m.index(row, asId)).toInt();
}

} // namespace

void TfrmKraftfutterliste::aufstallSeite(QWidget *seite)
{
    Aufstall = new THVDBcxGrid(seite);
    Aufstall->setObjectName(QStringLiteral("Aufstall"));
    d->aufstallModel.setHorizontalHeaderLabels(spaltenNamen());
    Aufstall->setSourceModel(&d->aufstallModel);
    spalten(*Aufstall, true);
    connect(Aufstall, &THVDBcxGrid::rowOpened, this,
        [this](int row) { Sicher([this, row] { TierOeffnen(idIn(d->aufstallModel, row)); }); });

    // The heifers to add: a pop-up that hides when it is left.
    Hinzufugen = new THVDBcxGrid(this);
    Hinzufugen->setObjectName(QStringLiteral("Hinzufugen"));
    Hinzufugen->setWindowFlags(Qt::Popup);
    d->hinzuModel.setHorizontalHeaderLabels(spaltenNamen());
    Hinzufugen->setSourceModel(&d->hinzuModel);
    spalten(*Hinzufugen, false);
    Hinzufugen->resize(360, 200);
    Hinzufugen->hide();
    connect(Hinzufugen, &THVDBcxGrid::rowOpened, this,
        [this](int row) { Sicher([this, row] { HinzufuegenGewaehlt(row); }); });

    auto *knoepfe = new QVBoxLayout;
    struct Knopf
    {
        const char16_t *text;
        const char16_t *hinweis;
        void (TfrmKraftfutterliste::*aktion)();
    };
    // TierHinzufuegen finds its button by the label given here, trailing spaces included; if this
    // text changes, change it there as well.
    static constexpr Knopf kKnoepfe[]
        = {{u"▲", u"Eintrag nach oben schieben", &TfrmKraftfutterliste::NachOben},
            {u"▼", u"Eintrag nach unten schieben", &TfrmKraftfutterliste::NachUnten},
            {u"Leerzeile einfügen", nullptr, &TfrmKraftfutterliste::LeerzeileEinfuegen},
            {u"Tier hinzufügen   ", nullptr, &TfrmKraftfutterliste::TierHinzufuegen},
            {u"Tier entfernen    ", nullptr, &TfrmKraftfutterliste::TierEntfernen},
            {u"Liste auffüllen    ", nullptr, &TfrmKraftfutterliste::ListeAuffuellen}};
    for (const Knopf &k : kKnoepfe) {
        auto *b = new QPushButton(QString::fromUtf16(k.text), seite);
        b->setAutoDefault(false);
        if (k.hinweis)
            b->setToolTip(QString::fromUtf16(k.hinweis));
        // The method pointer is copied so that the handler does not depend on the loop variable.
        const auto aktion = k.aktion;
        connect(b, &QPushButton::clicked, this,
            [this, aktion] { Sicher([this, aktion] { (this->*aktion)(); }); });
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch(1);
    auto *layout = new QHBoxLayout(seite);
    layout->addWidget(Aufstall, 1);
    layout->addLayout(knoepfe);
}

// Returns the grid from top to bottom, with gaps as 0. SpeichereEinstellungen stores this list, so
// the zeros keep the gaps in their positions.
QList<int> TfrmKraftfutterliste::AufstallungIds() const
{
    QList<int> ids;
    for (int r = 0; r < d->aufstallModel.rowCount(); ++r)
        ids.append(idIn(d->aufstallModel, r));
    return ids;
}

// Appends without numbering; a caller that adds an animal has to call nummerieren afterwards.
void TfrmKraftfutterliste::zeileAnfuegen(
    int id, int knr, const QString &name, const QString &nummer)
{
    d->aufstallModel.appendRow(modellZeile(id, knr, name, nummer));
}

// Replaces the grid with the order of the selected site. Unsaved moves are lost, so callers that
// want to keep them save first.
void TfrmKraftfutterliste::LadeAufstallung(bool auffuellen)
{
    d->aufstallModel.removeRows(0, d->aufstallModel.rowCount());
    // From here on a save writes to this site, which is why the index changes together with the
    // grid's content.
    d->FAktBetriebsstaette = Betriebsstaette->currentIndex();
    QList<TAufstallPlatz> plaetze;
    d->inTransaktion([this, &plaetze, auffuellen](db::Transaction &ta) {
        plaetze = KraftfutterDaten::LiesAufstallung(ta, BetriebsstaetteId(), auffuellen);
    });
    for (const TAufstallPlatz &p : std::as_const(plaetze))
        zeileAnfuegen(p.id, p.knr, p.name, p.nummer);
    if (d->aufstallModel.rowCount() > 0)
        Aufstall->setCurrentSourceRow(0);
    // One pass after all rows are in, since a place depends on the animals above it.
    nummerieren();
}

// Numbers the animals from the top and passes over gaps: the ids 12, 0, 7 get 001, an empty cell
// and 002. From 1000 on the number simply grows to four digits.
void TfrmKraftfutterliste::nummerieren()
{
    int platz = 0;
    for (int r = 0; r < d->aufstallModel.rowCount(); ++r) {
        const int id = idIn(d->aufstallModel, r);
        d->aufstallModel.setData(d->aufstallModel.index(r, asPlatz),
            id > 0 ? QStringLiteral("%1").arg(++platz, 3, 10, QLatin1Char('0')) : QString());
    }
}

void TfrmKraftfutterliste::tauschen(int richtung)
{
    const int zeile = Aufstall->currentSourceRow();
    const int ziel = zeile + richtung;
    // The current row is checked separately from the target: with no selection it is -1, and
    // moving down would give the valid-looking target 0.
    if (d->aufstallModel.rowCount() < 2 || zeile < 0 || ziel < 0
        || ziel >= d->aufstallModel.rowCount())
        return;
    // Taking the row out shortens the model by one, yet the target remains valid: moving row 2 of
    // four down leaves three rows, and inserting at 3 appends it. takeRow hands over the cells
    // without deleting them, and insertRow gives them back to the model.
    const QList<QStandardItem *> weg = d->aufstallModel.takeRow(zeile);
    d->aufstallModel.insertRow(ziel, weg);
    // The selection follows the row, so repeated clicks keep moving the same one.
    Aufstall->setCurrentSourceRow(ziel);
    nummerieren();
}

void TfrmKraftfutterliste::NachOben()
{
    tauschen(-1);
}

void TfrmKraftfutterliste::NachUnten()
{
    tauschen(1);
}

void TfrmKraftfutterliste::LeerzeileEinfuegen()
{
    zeileAnfuegen(0, 0, QString(), QString());
    // The gap is added at the end and selected, ready to be moved up. It needs no numbering
    // because it takes no place.
    Aufstall->setCurrentSourceRow(d->aufstallModel.rowCount() - 1);
}

void TfrmKraftfutterliste::TierHinzufuegen()
{
    // Taken from the grid rather than the database, so animals added but not yet saved count as
    // present.
    const QList<int> ids = AufstallungIds();
    const QSet<int> vorhanden(ids.cbegin(), ids.cend());
    d->inTransaktion([this, &vorhanden](db::Transaction &ta) {
        d->kalbinnen = KraftfutterDaten::TraechtigeKalbinnen(ta, BetriebsstaetteId(), vorhanden);
    });
    if (d->kalbinnen.isEmpty()) {
        ZeigeInfo(QStringLiteral("Es sind keine trächtigen Kalbinnen vorhanden!"));
        return;
    }
    // Filled in the order of d->kalbinnen, because HinzufuegenGewaehlt uses the row of the pop-up
    // as an index into that list.
    d->hinzuModel.removeRows(0, d->hinzuModel.rowCount());
    for (const TAufstallPlatz &k : std::as_const(d->kalbinnen))
        d->hinzuModel.appendRow(modellZeile(k.id, k.knr, k.name, k.nummer));
    QPushButton *knopf = Knopf(QStringLiteral("Tier hinzufügen   "));
    // Opens directly below the button, or near the dialog's top left corner if the label is not
    // found.
    Hinzufugen->move(
        knopf ? knopf->mapToGlobal(QPoint(0, knopf->height())) : mapToGlobal(QPoint(40, 40)));
    Hinzufugen->show();
    Hinzufugen->setCurrentSourceRow(0);
    Hinzufugen->setFocus();
}

void TfrmKraftfutterliste::HinzufuegenGewaehlt(int sourceRow)
{
    // Rows outside the list last fetched are ignored.
    if (sourceRow < 0 || sourceRow >= d->kalbinnen.size())
        return;
    const TAufstallPlatz &k = d->kalbinnen.at(sourceRow);
    zeileAnfuegen(k.id, k.knr, k.name, k.nummer);
    Aufstall->setCurrentSourceRow(d->aufstallModel.rowCount() - 1);
    nummerieren();
    Hinzufugen->hide();
}

void TfrmKraftfutterliste::TierEntfernen()
{
    const int zeile = Aufstall->currentSourceRow();
    if (zeile < 0)
        return;
    const QStandardItemModel &m = d->aufstallModel;
    // The id decides the question: an animal is named by number and name, a row without one is
    // called a blank line.
    const int antwort = idIn(m, zeile) > 0
        ? ZeigeFrage(QStringLiteral("Wollen Sie wirklich das Tier\n\n%1   %2   %3\n\naus der "
                                    "Aufstallungsliste entfernen?")
                         .arg(m.item(zeile, asKnr)->text(), m.item(zeile, asName)->text(),
                             m.item(zeile, asNummer)->text()),
            0)
        : ZeigeFrage(QStringLiteral("Wollen Sie die Leerzeile wirklich aus der "
                                    "Aufstallungsliste entfernen?"),
            1);
    // Any answer other than Yes leaves the row in place.
    if (antwort != ModalResult::Yes)
        return;
    // Changes just the grid; the database follows with the next SpeichereEinstellungen. The
    // animals below move up one place, hence the new numbering.
    d->aufstallModel.removeRow(zeile);
    nummerieren();
}

void TfrmKraftfutterliste::ListeAuffuellen()
{
    // Drops the order shown, including unsaved moves, in favour of the refilled one, which is
    // stored with the next save.
    LadeAufstallung(true);
}
