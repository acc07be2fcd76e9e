/*
 * Edits the rows of T_MASKEN in a dialog with a list of names and a filter grid. zeigen reads a
 * row into the widgets, FilterText turns the grid back into the stored text, FilterTest tries that
 * text on the database and Speichern writes it. Most actions save first and go on only if that
 * worked. They end in neuLaden, which commits and reads the list again, so a rollback has to come
 * before it. The ID of the shown mask decides between insert and update.
 */
#include "FSuchmasken.h"

#include "ListenDefinition.h"
#include "ListenLayoutDaten.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace LD = ListenDefinition;

struct TfrmSuchmasken::Private
{
    // Read committed lets each new query see what other transactions have committed since, so a
    // reload also picks up their masks.
    explicit Private(db::Database &db)
        : ta(db, {.isolation = db::Isolation::ReadCommitted, .wait = false})
    {
    }
    db::Transaction ta; // TASuchmasken
    int id = 0; // the shown mask; 0: new
    QString bedingungen; // as stored
    // Set when the user gives up a new mask without a name; done() then closes without testing or
    // saving again.
    bool forceClose = false;
    bool pruefeName = false;
    QListWidget *liste = nullptr;
    QLineEdit *name = nullptr;
    QComboBox *basis = nullptr;
    QTableWidget *filter = nullptr;
};

TfrmSuchmasken::TfrmSuchmasken(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Suchmasken"_s);
    SetzeHilfeKontext(this, 13500);
    auto *h = new QHBoxLayout(this);
    auto *links = new QVBoxLayout;
    d->liste = new QListWidget(this);
    d->liste->setObjectName(u"Liste"_s);
    links->addWidget(d->liste);
    auto *hoch = new QPushButton(u"Eintrag nach oben schieben"_s, this);
    auto *runter = new QPushButton(u"Eintrag nach unten schieben"_s, this);
    links->addWidget(hoch);
    links->addWidget(runter);
    h->addLayout(links);
    auto *rechts = new QVBoxLayout;
    auto *f = new QFormLayout;
    d->name = new QLineEdit(this);
    d->name->setMaxLength(30);
    f->addRow(u"Bezeichnung"_s, d->name);
    d->basis = new QComboBox(this);
    d->basis->setMaxVisibleItems(10);
    d->basis->setMinimumWidth(180);
    f->addRow(u"Basis-Ansicht"_s, d->basis);
    rechts->addLayout(f);
    d->filter = new QTableWidget(0, 4, this);
    d->filter->setObjectName(u"Filter"_s);
    d->filter->setHorizontalHeaderLabels({u"Filter"_s, u"Operator"_s, u"Bedingung"_s, u"Verk."_s});
    const int breiten[] = {80, 80, 140, 40};
    for (int spalte = 0; spalte < 4; ++spalte)
        d->filter->setColumnWidth(spalte, breiten[spalte]);
    d->filter->verticalHeader()->setVisible(false);
    d->filter->horizontalHeader()->setStretchLastSection(true);
    rechts->addWidget(d->filter);
    auto *filterKnoepfe = new QHBoxLayout;
    auto *hinzu = new QPushButton(u"Filter hinzufügen"_s, this);
    auto *weg = new QPushButton(u"Filter entfernen"_s, this);
    filterKnoepfe->addWidget(hinzu);
    filterKnoepfe->addWidget(weg);
    filterKnoepfe->addStretch();
    rechts->addLayout(filterKnoepfe);
    auto *unten = new QHBoxLayout;
    auto *neu = new QPushButton(u"Neue Maske"_s, this);
    auto *loeschen = new QPushButton(u"Maske löschen"_s, this);
    auto *speichern = new QPushButton(u"Speichern"_s, this);
    auto *test = new QPushButton(u"Test"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    // In a QDialog, Enter would press an auto-default button; without this, Enter in the name
    // field could trigger one of them.
    for (QPushButton *b :
        {neu, loeschen, speichern, test, hilfe, schliessen, hoch, runter, hinzu, weg})
        b->setAutoDefault(false);
    for (QPushButton *b : {neu, loeschen, speichern, test, hilfe, schliessen})
        unten->addWidget(b);
    rechts->addLayout(unten);
    h->addLayout(rechts, 1);
    connect(hoch, &QPushButton::clicked, this, &TfrmSuchmasken::NachOben);
    connect(runter, &QPushButton::clicked, this, &TfrmSuchmasken::NachUnten);
    // The lambda supplies the default arguments: clicked passes a bool, which does not fit the
    // QString parameters.
    connect(hinzu, &QPushButton::clicked, this, [this] { FilterHinzufuegen(); });
    connect(weg, &QPushButton::clicked, this, &TfrmSuchmasken::FilterEntfernen);
    GitterEnterEinrichten(*d->filter, [this] { FilterHinzufuegen(); });
    connect(neu, &QPushButton::clicked, this, &TfrmSuchmasken::NeueMaske);
    connect(loeschen, &QPushButton::clicked, this, &TfrmSuchmasken::MaskeLoeschen);
    connect(speichern, &QPushButton::clicked, this, [this] { (void)Speichern(); });
    connect(test, &QPushButton::clicked, this, &TfrmSuchmasken::Test);
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(13500); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->liste, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { Waehlen(item->data(Qt::UserRole).toInt()); });
    resize(640, 400);

    // The view name is kept as item data and trimmed, as zeigen trims BASIS too; findData needs an
    // exact match, so padding on one side would leave no base selected.
    db::Query ansichten(d->ta, u"select TITEL, SICHT from T_TIERWAHL_VIEWS order by ID"_s);
    ansichten.execute();
    while (ansichten.next())
        d->basis->addItem(ansichten.field(0).asString(), ansichten.field(1).asString().trimmed());
    // Must follow the filling of the base views, because zeigen looks up the base of the mask in
    // that box.
    neuLaden(0);
}

TfrmSuchmasken::~TfrmSuchmasken()
{
    // Drops whatever was not committed, for example when the dialog is destroyed without passing
    // through done().
    if (d->ta.isActive())
        d->ta.rollback();
}

QListWidget &TfrmSuchmasken::Liste() const
{
    return *d->liste;
}

QLineEdit &TfrmSuchmasken::Bezeichnung() const
{
    return *d->name;
}

QComboBox &TfrmSuchmasken::Basis() const
{
    return *d->basis;
}

QTableWidget &TfrmSuchmasken::Filter() const
{
    return *d->filter;
}

int TfrmSuchmasken::MaskeID() const
{
    return d->id;
}

// Commit, read the names again and show the mask (0: the first of the list).
void TfrmSuchmasken::neuLaden(int maske)
{
    // This commit makes the caller's insert, update, delete or move permanent. Whoever wants to
    // discard changes must roll back before calling.
    if (d->ta.isActive())
        d->ta.commit();
    d->liste->clear();
    db::Query q(d->ta, u"select ID, NAME, REIHUNG from T_MASKEN order by REIHUNG NULLS LAST"_s);
    q.execute();
    while (q.next()) {
        auto *item = new QListWidgetItem(q.field(1).asString(), d->liste);
        // The item carries the ID under UserRole and the position under UserRole + 1, where
        // verschieben reads it; a position that is NULL counts as 0.
        item->setData(Qt::UserRole, q.field(0).asInt(0));
        item->setData(Qt::UserRole + 1, q.field(2).asInt(0));
        if (item->data(Qt::UserRole).toInt() == maske)
            d->liste->setCurrentItem(item);
    }
    // Reached with a selection missing when maske is 0 or its row is gone. An empty list leaves no
    // current item, and zeigen(0) then offers a blank mask.
    if (!d->liste->currentItem() && d->liste->count() > 0)
        d->liste->setCurrentRow(0);
    zeigen(d->liste->currentItem() ? d->liste->currentItem()->data(Qt::UserRole).toInt() : 0);
}

// Resets all fields to those of a new mask first and fills them only if the row exists. An ID
// without a row therefore leaves d->id at 0, and the next save inserts.
void TfrmSuchmasken::zeigen(int maske)
{
    d->id = 0;
    d->bedingungen.clear();
    d->name->clear();
    d->basis->setCurrentIndex(d->basis->findData(u"V_TIERWAHL_BASIS"_s));
    db::Query q(d->ta, u"select * from T_MASKEN where ID = :MASKE"_s);
    q.setParam(u"MASKE"_s, maske);
    q.execute();
    if (q.next()) {
        d->id = maske;
        d->name->setText(q.field("NAME").asString());
        d->basis->setCurrentIndex(d->basis->findData(q.field("BASIS").asString().trimmed()));
        d->bedingungen = q.field("BEDINGUNGEN").asString();
    }
    q.close();
    // Filters on other columns are dropped here and leave BEDINGUNGEN at the next save.
    d->filter->setRowCount(0);
    // Four tokens make one row: filter, operator, value, link. Eight tokens give two rows, read at
    // i = 0 and i = 4. value() returns an empty string past the end, so a short last group does
    // not read out of range.
    const QStringList t = LD::Tokens(d->bedingungen);
    for (qsizetype i = 0; i < t.size(); i += 4) {
        const QString filter = LD::TextVon(LD::MaskenFilter(), t.value(i));
        if (filter.isEmpty())
            continue;
        FilterHinzufuegen(filter, LD::TextVon(LD::MaskenOperatoren(), t.value(i + 1)),
            t.value(i + 2), LD::TextVon(LD::Verknuepfungen(), t.value(i + 3)));
    }
    d->filter->setCurrentCell(0, 0);
}

// Appends one row, either blank from the button or with the texts zeigen has translated from the
// stored values. The three choice columns are combo boxes, the value is a plain item; FilterText
// depends on this split.
void TfrmSuchmasken::FilterHinzufuegen(
    const QString &filter, const QString &op, const QString &wert, const QString &verk)
{
    QTableWidget &g = *d->filter;
    const int zeile = g.rowCount();
    g.insertRow(zeile);
    AuswahlZelle(g, zeile, 0, LD::Texte(LD::MaskenFilter()), filter);
    AuswahlZelle(g, zeile, 1, LD::Texte(LD::MaskenOperatoren()), op);
    g.setItem(zeile, 2, new QTableWidgetItem(wert));
    AuswahlZelle(g, zeile, 3, LD::Texte(LD::Verknuepfungen()), verk);
    // A link joins its row to the next one, so it is needed once a row follows. Adding row 1 sets
    // an empty link in row 0 to "und"; a link already chosen stays.
    if (zeile >= 1) {
        auto *box = qobject_cast<QComboBox *>(g.cellWidget(zeile - 1, 3));
        if (box && box->currentText().isEmpty())
            box->setCurrentText(u"und"_s);
    }
    g.setCurrentCell(zeile, 0);
}

void TfrmSuchmasken::FilterEntfernen()
{
    QTableWidget &g = *d->filter;
    const int z = g.currentRow();
    if (z < 0)
        return;
    g.removeRow(z);
    // The row that moved up becomes current, or the new last one: removing row 2 of three gives
    // min(2, 1) = 1. When the grid is empty the result is -1, and the next removal returns early.
    g.setCurrentCell(std::min(z, g.rowCount() - 1), 0);
}

// The way back from zeigen: translates the shown texts of each row into stored values and joins
// them. It reads the grid as it stands, so edits not yet saved are included.
QString TfrmSuchmasken::FilterText() const
{
    const QTableWidget &g = *d->filter;
    // Combo boxes are cell widgets and have no item text, so they are asked first; a cell with
    // neither widget nor item counts as empty.
    const auto zelle = [&g](int z, int s) {
        if (const auto *box = qobject_cast<const QComboBox *>(g.cellWidget(z, s)))
            return box->currentText();
        return g.item(z, s) ? g.item(z, s)->text() : QString();
    };
    QList<TBedingung> liste;
    for (int z = 0; z < g.rowCount(); ++z) {
        liste.append({LD::WertVon(LD::MaskenFilter(), zelle(z, 0)),
            LD::WertVon(LD::MaskenOperatoren(), zelle(z, 1)), zelle(z, 2),
            LD::WertVon(LD::Verknuepfungen(), zelle(z, 3))});
    }
    return LD::SchreibeBedingungen(liste);
}

// Has the procedure P_GEN_SQL_MASKEN turn the filter text into SQL and runs it against the chosen
// view. No row is read: the point is whether the statement executes. Errors end here as a message
// and false, so callers need no handler of their own.
bool TfrmSuchmasken::FilterTest()
{
    try {
        db::Query gen(d->ta, u"SELECT * FROM P_GEN_SQL_MASKEN(:B)"_s);
        gen.setParam(u"B"_s, FilterText());
        const QString f = db::Field({}, gen.scalar()).asString();
        // The view is one of T_TIERWAHL_VIEWS (the choice offers nothing else).
        const QString sicht = d->basis->currentData().toString();
        // Empty when no base is selected, for example because the stored one is not in the box.
        // The exception goes to the handler below and is shown as an input error.
        if (sicht.isEmpty())
            throw std::runtime_error("Wählen Sie eine Basis-Ansicht.");
        // A view name cannot be bound as a parameter, so it has to be part of the statement text.
        db::Query test(d->ta, u"SELECT * FROM "_s + sicht + u" T"_s + f);
        test.execute();
        test.close();
        return true;
    } catch (const std::exception &e) {
        DebugMsg(e.what());
        QString grund;
        // Null for anything but a database error. That picks the error kind in the message, and it
        // also sends the text through the general handler, as does a database error DBFehlerText
        // has no text for.
        const auto *dbFehler = dynamic_cast<const db::Error *>(&e);
        if (!dbFehler || !DBFehlerText(*dbFehler, grund))
            grund = GlobalExceptionHandler::text(std::current_exception());
        ZeigeFehler(u"Die Filtereinstellungen sind möglicherweise falsch.\n"
                    "Die Suchmaske kann nicht angewendet werden.\n\nFehler: "_s
            + (dbFehler ? u"Datenbankfehler"_s : u"Eingabefehler"_s) + u"\n"_s + grund);
        return false;
    }
}

// Works in a fixed order: test the filters, demand a name, write, reload. True means the mask is
// committed and shown again from the database. On false the callers must stop, because the grid
// may still hold unsaved input.
bool TfrmSuchmasken::Speichern()
{
    if (!FilterTest()) {
        d->forceClose = false;
        return false;
    }
    if (d->name->text().trimmed().isEmpty()) {
        const QString text = u"Sie müssen eine Bezeichnung für die Maske eingeben."_s;
        if (d->id == 0) {
            if (ZeigeFrage(text
                        + u"\n\nWollen Sie die Bearbeitung der neuen Maske rückgängig "
                          "machen?\nDie eingegebenen Daten werden dann nicht "
                          "gespeichert!"_s,
                    1)
                == ModalResult::Yes) {
                // The flag tells done() to close even though this call returns false. The rollback
                // stands before neuLaden, which would otherwise commit.
                d->forceClose = true;
                d->ta.rollback();
                neuLaden(0);
                d->forceClose = true;
            }
        } else if (!CheckMessageBox(text
                       + u"\n\nDrücken Sie auf Rückgängig, um die gesamte \n"
                         "Bearbeitung rückgängig zu machen."_s)) {
            if (ZeigeFrage(u"Wollen Sie wirklich die Bearbeitung der Maske rückgängig machen?\n"
                           "Alle durchgeführten Änderungen werden dabei verworfen!"_s,
                    1)
                == ModalResult::Yes) {
                const int id = d->id;
                d->ta.rollback();
                neuLaden(id);
            }
        }
        // Also reached after the input was discarded: nothing was saved, so the action that asked
        // for the save stops.
        d->name->setFocus();
        return false;
    }
    try {
        db::Query q(d->ta,
            d->id == 0 ? u"INSERT INTO T_MASKEN (NAME, BASIS, BEDINGUNGEN) "
                         "VALUES (:NAME, :BASIS, :B) RETURNING ID"_s
                       : u"UPDATE T_MASKEN SET NAME = :NAME, BASIS = :BASIS, BEDINGUNGEN = :B "
                         "WHERE ID = :ID RETURNING ID"_s);
        q.setParam(u"NAME"_s, d->name->text());
        q.setParam(u"BASIS"_s, d->basis->currentData().toString());
        q.setParam(u"B"_s, FilterText());
        if (d->id != 0)
            q.setParam(u"ID"_s, d->id);
        q.execute();
        // RETURNING delivers the new ID after an insert, which neuLaden needs to select the mask.
        // If no row comes back, the shown ID is kept.
        const int id = q.next() ? q.field(0).asInt(0) : d->id;
        q.close();
        neuLaden(id);
        return true;
    } catch (const db::Error &e) {
        QString text;
        // Errors with a text of their own are shown and the input stays for correction; others go
        // on to the caller.
        if (!DBFehlerText(e, text))
            throw;
        DebugMsg(e.what());
        ZeigeFehler(text);
        return false;
    }
}

// Choosing the mask already shown does nothing, so it is neither saved nor reloaded. For another
// one, Speichern first reloads the old mask, and the second neuLaden moves on to the chosen one.
void TfrmSuchmasken::Waehlen(int maske)
{
    if (maske == d->id || !Speichern())
        return;
    neuLaden(maske);
}

// Writes nothing for the new mask yet: it only clears the fields, and d->id = 0 makes the next
// Speichern insert a row.
void TfrmSuchmasken::NeueMaske()
{
    if (!Speichern())
        return;
    // The filters of the mask shown before stay in the grid for the new one.
    d->id = 0;
    d->bedingungen.clear();
    d->name->clear();
    d->basis->setCurrentIndex(d->basis->findData(u"V_TIERWAHL_BASIS"_s));
    d->liste->setCurrentRow(-1);
    d->name->setFocus();
}

void TfrmSuchmasken::MaskeLoeschen()
{
    // A new mask has no row to delete; the reload drops the input and shows the first mask.
    if (d->id == 0) {
        neuLaden(0);
        return;
    }
    if (ZeigeFrage(u"Wollen Sie die Maske wirklich löschen?"_s, 1) != ModalResult::Yes)
        return;
    db::Query q(d->ta, u"DELETE FROM T_MASKEN WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, d->id);
    try {
        q.execute();
    } catch (const db::Error &e) {
        QString text;
        if (!DBFehlerText(e, text))
            throw;
        ZeigeFehler(text);
        return;
    }
    // Remembered before the reload, which selects the first row. The follower of the deleted mask
    // becomes current, or the new last one: with row 4 of five deleted, min(4, 3) = 3.
    const int zeile = d->liste->currentRow();
    neuLaden(0);
    d->liste->setCurrentRow(std::min(zeile, d->liste->count() - 1));
    if (d->liste->currentItem())
        zeigen(d->liste->currentItem()->data(Qt::UserRole).toInt());
}

// Two masks trade places through a negative value: no two masks share a position at any moment.
void TfrmSuchmasken::verschieben(int richtung)
{
    if (!Speichern())
        return;
    // Read after the save, since its reload rebuilt the list and its positions. Moving the first
    // mask up or the last one down ends at the range check.
    const int i = d->liste->currentRow();
    const int j = i + richtung;
    if (i < 0 || j < 0 || j >= d->liste->count())
        return;
    const int id = d->liste->item(i)->data(Qt::UserRole).toInt();
    const int r0 = d->liste->item(i)->data(Qt::UserRole + 1).toInt();
    const int nachbar = d->liste->item(j)->data(Qt::UserRole).toInt();
    const int r1 = d->liste->item(j)->data(Qt::UserRole + 1).toInt();
    const auto setze = [this](int maske, int reihung) {
        db::Query q(d->ta, u"UPDATE T_MASKEN SET REIHUNG = :R WHERE ID = :ID"_s);
        q.setParam(u"R"_s, reihung);
        q.setParam(u"ID"_s, maske);
        q.execute();
    };
    // With the mask at 3 and its neighbour at 2, the neighbour goes to -2, the mask to 2 and the
    // neighbour to 3. The reload then commits all three steps together.
    setze(nachbar, -r1);
    setze(id, r1);
    setze(nachbar, r0);
    neuLaden(id);
}

void TfrmSuchmasken::NachOben()
{
    verschieben(-1);
}

void TfrmSuchmasken::NachUnten()
{
    verschieben(1);
}

// The save has committed the mask, so the animal selection can find it even from another
// transaction.
void TfrmSuchmasken::Test()
{
    if (!Speichern())
        return;
    (void)EinzelTierAuswahl(this, twStammdaten);
}

// QDialog leads accept, reject and Escape here, so each of these ways of closing saves. Returning
// without the base call keeps the dialog open.
void TfrmSuchmasken::done(int result)
{
    if (!d->forceClose) {
        if (FilterTest()) {
            // A failed save keeps the dialog open, unless the user has just given up the new mask
            // in Speichern.
            if (!Speichern() && !d->forceClose)
                return;
            if (d->ta.isActive())
                d->ta.commit();
        } else {
            // With filters that fail the test nothing can be saved: the user either stays and
            // corrects them or loses the edits made since the last reload.
            if (ZeigeFrage(
                    u"Wollen Sie die geänderten Daten verwerfen und den Dialog beenden?"_s, 1)
                != ModalResult::Yes)
                return;
            d->ta.rollback();
        }
    }
    QDialog::done(result);
}
