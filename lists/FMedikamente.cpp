/*
 * Maintains the rows of T_MEDIKAMENTE in a dialog that puts a searchable list beside the fields of
 * one record. Two data sets share one transaction: the list reads the whole table, while the edit
 * set holds just the row whose ID is bound to its parameter. Changing the row, saving, deleting
 * and closing are handed to the zyklus member, which was given both data sets, the transaction,
 * the question texts and the list widgets. The constructor therefore keeps an order: describe the
 * data sets, build the widgets, start the transaction, open the edit set, then load the list and
 * show its current row.
 */
#include "FMedikamente.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/DbFloat.h>
#include <controls/GridColumn.h>
#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <controls/SilentAbort.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>
#include <core/StammdatenZyklus.h>
#include <core/Suchform.h>
#include <core/Validierungsfehler.h>
#include <db/DataSet.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Member order matters: ta is built first because the data sets and zyklus receive it in their
// constructors, and it is destroyed last for the same reason.
struct TfrmMedikamente::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            u"TAMedikamente"_s)
        , medikament(ta)
        , liste(ta)
        , zyklus{medikament, ta, liste, u"MEDIKAMENT"_s,
              u"\r\rWollen Sie die Bearbeitung des neuen Medikaments rückgängig machen?\r"
              "Die eingegebenen Daten werden dann nicht gespeichert!"_s,
              u"Wollen Sie wirklich die Bearbeitung des Medikaments rückgängig machen?\r"
              "Alle durchgeführten Änderungen werden dabei verworfen!"_s}
    {
    }
    db::Transaction ta; // TAMedikamente
    db::DataSet medikament; // QMedikamente
    db::DataSet liste; // QListe
    TStammdatenZyklus zyklus; // FForceClose, FValidating
    // The widgets belong to their Qt parents and these pointers only borrow them. They stay null
    // until the dialog's constructor body has created the widgets.
    QGroupBox *gruppe = nullptr;
    THVFilterEdit *suche = nullptr;
    THVDBcxGrid *grid = nullptr;
    TDBHVBaseEdit *bezeichnung = nullptr;
    TDBVoCheckbox *anzeigen = nullptr;
    TDBFloatEdit *wMilch = nullptr;
    TDBFloatEdit *wMilchKalb = nullptr;
    TDBFloatEdit *wFleisch = nullptr;
    QPushButton *speichern = nullptr;
};

TfrmMedikamente::TfrmMedikamente(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Medikamente"_s);
    SetzeHilfeKontext(this, 13400);

    // The edit set covers one row, picked by the parameter MEDIKAMENT. ID is the key in the
    // condition and is not among the edited columns.
    d->medikament.setTable({.table = u"T_MEDIKAMENTE"_s,
        .columns = {u"BEZEICHNUNG"_s, u"WMILCH"_s, u"WMILCHKALB"_s, u"WFLEISCH"_s, u"ANZEIGEN"_s},
        .where = u"ID = :MEDIKAMENT"_s,
        .generator = u"G_MEDIKAMENTE"_s});
    // A new record starts with zeros because the number editors below refuse null, and with T, the
    // checkbox's checked value, so it starts out visible.
    d->medikament.onNewRecord = [](db::DataSet &ds) {
        ds.setValue(u"WMILCH"_s, db::Value(0));
        ds.setValue(u"WMILCHKALB"_s, db::Value(0));
        ds.setValue(u"WFLEISCH"_s, db::Value(0));
        ds.setValue(u"ANZEIGEN"_s, u"T"_s);
    };
    // Runs before a record is written; throwing here stops the write. The lambda captures this and
    // reads d->bezeichnung only when it runs, so it may be set up before that widget exists.
    d->medikament.beforePost = [this](db::DataSet &ds) {
        if (d->zyklus.validating)
            return;
        // Trimming makes a name of blanks count as empty. The exception also carries the name
        // field, so the error stays tied to the input that caused it.
        if (ds.field(u"BEZEICHNUNG"_s).asString().trimmed().isEmpty())
            throw Validierungsfehler(
                u"Sie müssen eine Bezeichnung für das Medikament eingeben."_s, d->bezeichnung);
    };
    d->liste.setSql({.select = u"SELECT ID, BEZEICHNUNG, WMILCH, WMILCHKALB, WFLEISCH, ANZEIGEN "
                               "FROM T_MEDIKAMENTE ORDER BY BEZEICHNUNG NULLS LAST"_s});
    // ID identifies a list row although no grid column shows it; names may repeat.
    d->liste.setKeyFields({u"ID"_s});

    auto *haupt = new QHBoxLayout(this);
    d->gruppe = new QGroupBox(this);
    d->gruppe->setObjectName(u"GListe"_s);
    auto *links = new QVBoxLayout(d->gruppe);
    auto *suchZeile = new QHBoxLayout;
    suchZeile->addWidget(new QLabel(u"Suche:"_s, d->gruppe));
    d->suche = new THVFilterEdit(d->gruppe);
    d->suche->setObjectName(u"Suche"_s);
    suchZeile->addWidget(d->suche);
    links->addLayout(suchZeile);
    d->grid = new THVDBcxGrid(d->gruppe);
    d->grid->setObjectName(u"Liste"_s);
    // T and F must match the letters the checkbox beside the list writes, or the two would
    // disagree about the same record.
    d->grid->addColumn({.name = u"ANZEIGEN"_s,
        .caption = u"Sichtbar"_s,
        .width = 60,
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = u"T"_s,
        .uncheckedValue = u"F"_s});
    d->grid->addColumn({.name = u"BEZEICHNUNG"_s, .caption = u"Bezeichnung"_s, .width = 180});
    d->grid->addColumn(
        {.name = u"WMILCH"_s, .caption = u"W. Milch"_s, .width = 55, .alignment = Qt::AlignRight});
    d->grid->addColumn({.name = u"WMILCHKALB"_s,
        .caption = u"n. Kalb"_s,
        .width = 60,
        .alignment = Qt::AlignRight});
    d->grid->addColumn({.name = u"WFLEISCH"_s,
        .caption = u"W. Fleisch"_s,
        .width = 70,
        .alignment = Qt::AlignRight});
    d->grid->setEmptyText(u"< Keine Medikamente vorhanden >"_s);
    d->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->grid->setSelectionMode(QAbstractItemView::SingleSelection);
    d->grid->setDataSet(d->liste);
    links->addWidget(d->grid);
    haupt->addWidget(d->gruppe, 1);

    auto *rechts = new QVBoxLayout;
    auto *form = new QFormLayout;
    d->bezeichnung = new TDBHVBaseEdit(this);
    d->bezeichnung->setObjectName(u"Bezeichnung"_s);
    d->bezeichnung->setMaxLength(50);
    d->bezeichnung->setDataSet(&d->medikament);
    d->bezeichnung->setDataField(u"BEZEICHNUNG"_s);
    form->addRow(u"Bezeichnung"_s, d->bezeichnung);
    d->anzeigen = new TDBVoCheckbox(u"sichtbar"_s, this);
    d->anzeigen->setObjectName(u"ANZEIGEN"_s);
    d->anzeigen->setValueChecked(u"T"_s);
    d->anzeigen->setValueUnchecked(u"F"_s);
    d->anzeigen->setDataSet(&d->medikament);
    d->anzeigen->setDataField(u"ANZEIGEN"_s);
    form->addRow(QString(), d->anzeigen);
    // Builds one editor for a waiting period: whole numbers from 0 to 250, never null, bound to
    // the given column of the edit set. All three periods share these limits, so a change here
    // affects each of them.
    const auto zahl = [this](const QString &name, const QString &feld) {
        auto *e = new TDBFloatEdit(this);
        e->setObjectName(name);
        e->setDigits(0);
        e->setAllowNull(false);
        e->setMin(0);
        e->setMax(250);
        e->setDataSet(&d->medikament);
        e->setDataField(feld);
        return e;
    };
    d->wMilch = zahl(u"WMilch"_s, u"WMILCH"_s);
    d->wMilchKalb = zahl(u"WMilchKalb"_s, u"WMILCHKALB"_s);
    d->wFleisch = zahl(u"WFleisch"_s, u"WFLEISCH"_s);
    form->addRow(u"Wartezeit Milch:"_s, d->wMilch);
    form->addRow(u"nach Kalb:"_s, d->wMilchKalb);
    form->addRow(u"Fleisch:"_s, d->wFleisch);
    rechts->addLayout(form);
    rechts->addStretch();
    auto *neu = new QPushButton(u"Neues\nMedika."_s, this);
    neu->setObjectName(u"NeuesMedika"_s);
    auto *loeschen = new QPushButton(u"Medika.\nlöschen"_s, this);
    loeschen->setObjectName(u"MedikaLoeschen"_s);
    d->speichern = new QPushButton(u"Speichern"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    auto *knoepfe = new QGridLayout;
    knoepfe->addWidget(neu, 0, 0);
    knoepfe->addWidget(loeschen, 0, 1);
    knoepfe->addWidget(d->speichern, 0, 2);
    knoepfe->addWidget(hilfe, 1, 0);
    knoepfe->addWidget(schliessen, 1, 2);
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
    // Enter has to stay free for moving between the fields, see eventFilter.
    for (QPushButton *b : {neu, loeschen, d->speichern, hilfe, schliessen})
        b->setAutoDefault(false);
    rechts->addLayout(knoepfe);
    haupt->addLayout(rechts);

    // Only the five editors of the record are watched; Enter in the search field and in the list
    // keeps its own meaning there.
    for (QWidget *w : std::initializer_list<QWidget *>{
             d->bezeichnung, d->anzeigen, d->wMilch, d->wMilchKalb, d->wFleisch})
        w->installEventFilter(this);
    connect(neu, &QPushButton::clicked, this, Abgesichert([this] { NeuesMedikament(); }));
    connect(loeschen, &QPushButton::clicked, this, Abgesichert([this] { MedikamentLoeschen(); }));
    connect(
        d->speichern, &QPushButton::clicked, this, Abgesichert([this] { SpeichereDatensatz(); }));
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(13400); });
    // QDialog::reject ends in the virtual done, so this button, Escape and the window's close box
    // all pass the check made there.
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->grid, &THVDBcxGrid::rowOpened, this, Abgesichert([this] { ZeigeListenZeile(); }));
    d->suche->setDataSet(&d->liste);
    // Keeps a row when its name contains the search text anywhere. Both sides go through Suchform
    // so that they are compared in the same form; an empty search form keeps every row.
    d->suche->setRecordFilter([this](const db::DataSet &ds, int row) {
        const QString gesucht = Suchform(d->suche->text());
        return gesucht.isEmpty()
            || Suchform(db::toVariant(ds.value(row, ds.fieldIndex(u"BEZEICHNUNG"_s))).toString())
                   .contains(gesucht);
    });
    connect(d->suche, &THVFilterEdit::select, this, Abgesichert([this] { ZeigeListenZeile(); }));
    // Renews the count in the group title after filtering: a rowCount of 12 gives "12
    // Medikament(e)". The wording must match zyklus.einheit below.
    connect(d->suche, &THVFilterEdit::afterFilter, this, [this] {
        d->gruppe->setTitle(QString::number(d->liste.rowCount()) + u" Medikament(e)"_s);
    });
    resize(760, 400);

    d->ta.start();
    // In SQL a comparison with null matches no row, so the edit set opens empty and waits for the
    // first medicine to be shown.
    d->medikament.setParam(u"MEDIKAMENT"_s, db::Value());
    d->medikament.open();
    // zyklus needs the list widgets and the unit text before the first load, and they do not exist
    // yet when Private is constructed.
    d->zyklus.listenGrid = d->grid;
    d->zyklus.listenGruppe = d->gruppe;
    d->zyklus.einheit = u" Medikament(e)"_s;
    d->zyklus.LadeListe();
    d->zyklus.ZeigeListenZeile();
}

TfrmMedikamente::~TfrmMedikamente()
{
    // Must run in the destructor's body, while the data sets, the transaction and the widgets all
    // still exist.
    d->zyklus.Freigeben();
}

// This and the following accessors return references into the dialog; they are valid only as long
// as the dialog lives.
db::DataSet &TfrmMedikamente::QMedikamente() const
{
    return d->medikament;
}

db::DataSet &TfrmMedikamente::QListe() const
{
    return d->liste;
}

THVDBcxGrid &TfrmMedikamente::Liste() const
{
    return *d->grid;
}

THVFilterEdit &TfrmMedikamente::Suche() const
{
    return *d->suche;
}

QGroupBox &TfrmMedikamente::GListe() const
{
    return *d->gruppe;
}

TDBHVBaseEdit &TfrmMedikamente::Bezeichnung() const
{
    return *d->bezeichnung;
}

TDBVoCheckbox &TfrmMedikamente::Anzeigen() const
{
    return *d->anzeigen;
}

TDBFloatEdit &TfrmMedikamente::WMilch() const
{
    return *d->wMilch;
}

TDBFloatEdit &TfrmMedikamente::WMilchKalb() const
{
    return *d->wMilchKalb;
}

TDBFloatEdit &TfrmMedikamente::WFleisch() const
{
    return *d->wFleisch;
}

void TfrmMedikamente::ZeigeListenZeile()
{
    d->zyklus.ZeigeListenZeile();
}

void TfrmMedikamente::ZeigeMedikament(int id)
{
    d->zyklus.Zeige(id);
}

void TfrmMedikamente::SpeichereDatensatz()
{
    d->zyklus.SpeichereUndLade(false);
}

// Saves the current record first. If that throws, for example because the name is empty, insert is
// not reached and the record being edited stays in place. The insert then fills in the defaults
// from onNewRecord.
void TfrmMedikamente::NeuesMedikament()
{
    SpeichereDatensatz();
    d->medikament.insert();
    d->bezeichnung->setFocus();
}

void TfrmMedikamente::MedikamentLoeschen()
{
    // Without a confirmed deletion the method ends here, and neither the list nor the shown record
    // is touched.
    if (!DeleteConfirmed(d->medikament, u"Wollen Sie das Medikament wirklich löschen?"_s))
        return;
    d->zyklus.NachLoeschen(); // committed at once like every other saved change
}

// Every way of closing the dialog comes through here. When Schliessen returns false, the base
// method is not called and the dialog stays open with its data.
void TfrmMedikamente::done(int result)
{
    if (d->zyklus.Schliessen())
        QDialog::done(result);
}

// Makes Enter move through the editors. On the checkbox it is directed to the Speichern button
// instead of the next field. Returning true swallows the key, so the editor does not see it as
// well.
bool TfrmMedikamente::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *taste = static_cast<QKeyEvent *>(event);
        if (watched == d->anzeigen) {
            if (EnterFokus(d->speichern, taste))
                return true;
        } else if (EnterAlsTab(this, taste)) {
            return true;
        }
    }
    // Whatever was not handled above goes on to the base class and then to the editor itself.
    return QDialog::eventFilter(watched, event);
}
