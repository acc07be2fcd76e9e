/*
 * Shows the bulls in a searchable grid beside a form bound to one row of T_BULLEN_STAMM, where
 * they are added, changed and deleted. Two data sets share one transaction: liste feeds the grid,
 * bulle the form. The TStammdatenZyklus object is given both and handles loading, saving and
 * closing, so several methods only forward to it. Defaults and checks sit in the hooks onNewRecord
 * and beforePost of bulle. The constructor starts the transaction before it opens a set, and
 * equips the zyklus before the first load.
 */
#include "FBullenStammdaten.h"

#include "herd/selection/FStierWahl.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"
#include "herd/GrossEdit.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/GridColumn.h>
#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/StammdatenZyklus.h>
#include <core/Suchform.h>
#include <core/Validierungsfehler.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// RASSE is the breed's text here, while the column of that name in T_BULLEN_STAMM holds the
// breed's ID. The inner join lists a bull only if its breed exists in T_RASSEN.
const QString kListe = u"SELECT B.HBNR, B.ID, B.LETZTE_VERWENDUNG, B.NAME, B.SICHTBAR,\n"
                       "R.BEZEICHNUNG RASSE FROM T_BULLEN_STAMM B JOIN T_RASSEN R\n"
                       "ON B.RASSE = R.ID ORDER BY NAME NULLS LAST"_s;

// The columns of the edited row, built once on the first call. ID is not among them, since the
// where clause and the generator deal with the key.
const QStringList &spalten()
{
    static const QStringList s{u"NAME"_s, u"HBNR"_s, u"RASSE"_s, u"GEBDAT"_s, u"VATER"_s,
        u"VATERNR"_s, u"MUTTER"_s, u"MUTTERNR"_s, u"SICHTBAR"_s, u"LETZTE_VERWENDUNG"_s,
        u"BEMERKUNG"_s, u"PRUEFBULLE_BIS"_s};
    return s;
}

} // namespace

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// The transaction therefore exists before the two sets and outlives them, and the zyklus, which is
// given all three, comes after them.
struct TfrmBullenStammdaten::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            u"TABullenStammdaten"_s)
        , bulle(ta)
        , liste(ta)
        , zyklus{bulle, ta, liste, u"BULLE"_s,
              u"\r\rWollen Sie die Bearbeitung des neuen Bullen rückgängig machen?\r"
              "Die eingegebenen Daten werden dann nicht gespeichert!"_s,
              u"Wollen Sie wirklich die Bearbeitung des Bullen rückgängig machen?\r"
              "Alle durchgeführten Änderungen werden dabei verworfen!"_s}
    {
    }
    db::Transaction ta; // TABullenStammdaten
    db::DataSet bulle; // QBullenStammdaten
    db::DataSet liste; // QListe
    TStammdatenZyklus zyklus; // FForceClose, FValidating
    // The widget pointers do not own anything; the widgets belong to their Qt parents. They are
    // null until the constructor has created them.
    QGroupBox *gruppe = nullptr;
    THVFilterEdit *suche = nullptr;
    THVDBcxGrid *grid = nullptr;
    TDBHVBaseEdit *name = nullptr;
    TDBHVBaseEdit *hbnr = nullptr;
    TDBHVDateEdit *gebdat = nullptr;
    TDBAuswahlBox *rasse = nullptr; // over QRassen
    TDBHVBaseEdit *vater = nullptr;
    TDBHVBaseEdit *vaterNr = nullptr;
    TDBHVBaseEdit *mutter = nullptr;
    TDBHVBaseEdit *mutterNr = nullptr;
    TDBVoCheckbox *sichtbar = nullptr;
    TDBHVDateEdit *letzteVerwendung = nullptr;
    TDBHVDateEdit *pruefbulleBis = nullptr;
    TDBMemo *bemerkung = nullptr;
    QPushButton *speichern = nullptr;
    // The grid gets this as its layout store, so it is kept here for the life of the dialog and
    // not as a local of the constructor.
    IniFile layouts;
};

TfrmBullenStammdaten::TfrmBullenStammdaten(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Bullen Stammdaten"_s);
    SetzeHilfeKontext(this, 13300);

    d->bulle.setTable({.table = u"T_BULLEN_STAMM"_s,
        .columns = spalten(),
        .where = u"ID = :BULLE"_s,
        .generator = u"G_BULLEN_STAMM"_s});
    // Runs when a row is inserted, by which time the breed box exists. The default breed is the
    // first entry loaded, by name; with an empty list the breed stays unset. An empty
    // PRUEFBULLE_BIS would mean a test bull, hence a day long past.
    d->bulle.onNewRecord = [this](db::DataSet &ds) {
        ds.setValue(u"SICHTBAR"_s, u"T"_s);
        if (!d->rasse->eintraege().isEmpty())
            ds.setValue(u"RASSE"_s, d->rasse->eintraege().first().wert);
        // Not a test bull.
        ds.setValue(u"PRUEFBULLE_BIS"_s, QDate(1900, 1, 1));
    };
    // An exception from here stops the post. The checks run in order and the first failure wins;
    // each one passes along the widget it concerns. They are skipped while zyklus.validating is
    // set.
    d->bulle.beforePost = [this](db::DataSet &ds) {
        if (d->zyklus.validating)
            return;
        if (ds.field(u"NAME"_s).asString().trimmed().isEmpty())
            throw Validierungsfehler(u"Sie müssen einen Namen für den Bullen eingeben."_s, d->name);
        if (ds.field(u"HBNR"_s).asString().trimmed().isEmpty())
            throw Validierungsfehler(
                u"Sie müssen eine Herdbuch-Nummer für den Bullen eingeben."_s, d->hbnr);
        const QDate heute = ProgrammDatum();
        // A missing date is replaced by today and so passes, as does today itself; a date from
        // tomorrow on throws. The last use further down follows the same rule.
        if (ds.field(u"GEBDAT"_s).asDate().value_or(heute) > heute)
            throw Validierungsfehler(
                u"Das Geburtsdatum darf nicht in der Zukunft sein."_s, d->gebdat);
        if (ds.field(u"LETZTE_VERWENDUNG"_s).asDate().value_or(heute) > heute)
            throw Validierungsfehler(
                u"Die letzte Verwendung darf nicht in der Zukunft sein."_s, d->letzteVerwendung);
    };
    d->liste.setSql({.select = kListe});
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
    d->grid->addColumn({.name = u"SICHTBAR"_s,
        .caption = u"Sichtbar"_s,
        .width = 55,
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = u"T"_s,
        .uncheckedValue = u"F"_s});
    d->grid->addColumn({.name = u"NAME"_s, .caption = u"Name"_s, .width = 110});
    d->grid->addColumn({.name = u"HBNR"_s, .caption = u"HB Nr."_s, .width = 120});
    d->grid->addColumn(
        {.name = u"LETZTE_VERWENDUNG"_s, .caption = u"l. Verwendung"_s, .width = 95});
    d->grid->addColumn({.name = u"RASSE"_s, .caption = u"Rasse"_s, .width = 100});
    d->grid->setEmptyText(u"< Keine Bullen vorhanden >"_s);
    d->grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->grid->setSelectionMode(QAbstractItemView::SingleSelection);
    d->grid->setDataSet(d->liste);
    links->addWidget(d->grid);
    haupt->addWidget(d->gruppe, 1);

    auto *rechts = new QVBoxLayout;
    auto *form = new QFormLayout;
    // Creates a text field bound to bulle. With gross set it is a GrossEdit, as used for the three
    // number fields; the length limits the input, 15 characters except for the mother's number
    // with 20.
    const auto text = [this](const QString &name, const QString &feld, int laenge, bool gross) {
        TDBHVBaseEdit *e = gross ? new GrossEdit(this) : new TDBHVBaseEdit(this);
        e->setObjectName(name);
        e->setMaxLength(laenge);
        e->setDataSet(&d->bulle);
        e->setDataField(feld);
        return e;
    };
    const auto datum = [this](const QString &name, const QString &feld) {
        auto *e = new TDBHVDateEdit(this);
        e->setObjectName(name);
        e->setDataSet(&d->bulle);
        e->setDataField(feld);
        return e;
    };
    d->name = text(u"Name"_s, u"NAME"_s, 15, false);
    d->hbnr = text(u"HBNr"_s, u"HBNR"_s, 15, true);
    d->gebdat = datum(u"GebDat"_s, u"GEBDAT"_s);
    // Holds the breed's ID in the record and shows its name. It has no entries until ladeRassen
    // runs near the end of the constructor.
    d->rasse = new TDBAuswahlBox(this);
    d->rasse->setObjectName(u"Rasse"_s);
    d->rasse->setMaxVisibleItems(10);
    d->rasse->setDataSet(&d->bulle);
    d->rasse->setDataField(u"RASSE"_s);
    d->vater = text(u"Vater"_s, u"VATER"_s, 15, false);
    d->vaterNr = text(u"VaterNr"_s, u"VATERNR"_s, 15, true);
    d->mutter = text(u"Mutter"_s, u"MUTTER"_s, 15, false);
    d->mutterNr = text(u"MutterNr"_s, u"MUTTERNR"_s, 20, true);
    d->sichtbar = new TDBVoCheckbox(u"sichtbar"_s, this);
    d->sichtbar->setObjectName(u"Sichtbar"_s);
    d->sichtbar->setValueChecked(u"T"_s);
    d->sichtbar->setValueUnchecked(u"F"_s);
    d->sichtbar->setDataSet(&d->bulle);
    d->sichtbar->setDataField(u"SICHTBAR"_s);
    d->letzteVerwendung = datum(u"LetzteVerwendung"_s, u"LETZTE_VERWENDUNG"_s);
    d->pruefbulleBis = datum(u"PruefbulleBis"_s, u"PRUEFBULLE_BIS"_s);
    d->bemerkung = new TDBMemo(this);
    d->bemerkung->setObjectName(u"Bemerkung"_s);
    d->bemerkung->setDataSet(&d->bulle);
    d->bemerkung->setDataField(u"BEMERKUNG"_s);
    d->bemerkung->setMaximumHeight(70);

    form->addRow(u"Name:"_s, d->name);
    form->addRow(u"HB. Nr.:"_s, d->hbnr);
    form->addRow(u"Geb. Dat.:"_s, d->gebdat);
    form->addRow(u"Rasse:"_s, d->rasse);
    // This button takes the place of the row's label and opens the choice of a sire.
    auto *vaterKnopf = new QPushButton(u" Vater:"_s, this);
    vaterKnopf->setObjectName(u"VaterWahl"_s);
    vaterKnopf->setToolTip(u"Vater auswählen"_s);
    vaterKnopf->setAutoDefault(false);
    form->addRow(vaterKnopf, d->vater);
    form->addRow(u"HB. Nr.:"_s, d->vaterNr);
    form->addRow(u"Mutter:"_s, d->mutter);
    form->addRow(u"Nummer:"_s, d->mutterNr);
    form->addRow(QString(), d->sichtbar);
    form->addRow(u"letzte Verwendung"_s, d->letzteVerwendung);
    auto *pruefZeile = new QHBoxLayout;
    pruefZeile->addWidget(d->pruefbulleBis, 1);
    auto *info = new QPushButton(u"?"_s, this);
    info->setObjectName(u"PruefbulleInfo"_s);
    info->setMaximumWidth(26);
    info->setAutoDefault(false);
    pruefZeile->addWidget(info);
    form->addRow(u"Prüfbulle bis"_s, pruefZeile);
    form->addRow(u"Bemerkung:"_s, d->bemerkung);
    rechts->addLayout(form);
    rechts->addStretch();
    auto *neu = new QPushButton(u" Neuer\nBulle"_s, this);
    neu->setObjectName(u"NeuerBulle"_s);
    auto *loeschen = new QPushButton(u"Bulle\nlöschen"_s, this);
    loeschen->setObjectName(u"BulleLoeschen"_s);
    d->speichern = new QPushButton(u"Speichern"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    auto *knoepfe = new QGridLayout;
    knoepfe->addWidget(neu, 0, 0);
    knoepfe->addWidget(loeschen, 0, 1);
    knoepfe->addWidget(d->speichern, 0, 2);
    knoepfe->addWidget(hilfe, 1, 0);
    knoepfe->addWidget(schliessen, 1, 2);
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them.
    // Here Enter is meant to move to the next field, see eventFilter.
    for (QPushButton *b : {neu, loeschen, d->speichern, hilfe, schliessen})
        b->setAutoDefault(false);
    rechts->addLayout(knoepfe);
    haupt->addLayout(rechts);

    // The memo is left out on purpose of the list, because Enter has to start a new line there.
    for (QWidget *w :
        std::initializer_list<QWidget *>{d->name, d->hbnr, d->gebdat, d->rasse, d->vater,
            d->vaterNr, d->mutter, d->mutterNr, d->sichtbar, d->letzteVerwendung, d->pruefbulleBis})
        w->installEventFilter(this);
    connect(neu, &QPushButton::clicked, this, Abgesichert([this] { NeuerBulle(); }));
    connect(loeschen, &QPushButton::clicked, this, Abgesichert([this] { BulleLoeschen(); }));
    connect(
        d->speichern, &QPushButton::clicked, this, Abgesichert([this] { SpeichereDatensatz(); }));
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(13300); });
    // reject ends in done, so this button is subject to the same refusal as the window's own close
    // button.
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(vaterKnopf, &QPushButton::clicked, this, Abgesichert([this] { VaterWaehlen(); }));
    connect(info, &QPushButton::clicked, this, [] {
        ZeigeInfo(u"Geben Sie hier das Datum ein, an dem der Bulle\rden Status \"Prüfbulle\" "
                  "abgelegt hat.\r\rIst kein Datum angegeben, so ist der Bulle ein Prüfbulle,\r"
                  "ist ein Datum angegeben, so ist der Bulle nach dem Datum\rkein Prüfbulle "
                  "mehr.\r\rDas Datum kann sowohl in der Vergangenheit als auch in der\rZukunft "
                  "liegen."_s);
    });
    connect(d->grid, &THVDBcxGrid::rowOpened, this, Abgesichert([this] { ZeigeListenZeile(); }));
    d->suche->setDataSet(&d->liste);
    // Decides for each row whether it stays visible. The search text and the fields go through
    // Suchform alike, so both sides are compared in the same form. An empty search keeps every
    // row; otherwise the text may occur anywhere in the name or the herd book number.
    d->suche->setRecordFilter([this](const db::DataSet &ds, int row) {
        const QString gesucht = Suchform(d->suche->text());
        const auto feld = [&](const QString &name) {
            return Suchform(db::toVariant(ds.value(row, ds.fieldIndex(name))).toString());
        };
        return gesucht.isEmpty() || feld(u"NAME"_s).contains(gesucht)
            || feld(u"HBNR"_s).contains(gesucht);
    });
    connect(d->suche, &THVFilterEdit::select, this, Abgesichert([this] { ZeigeListenZeile(); }));
    // Renews the count in the group title after each filter run. The wording is the same as in
    // zyklus.einheit and should be changed together with it.
    connect(d->suche, &THVFilterEdit::afterFilter, this,
        [this] { d->gruppe->setTitle(QString::number(d->liste.rowCount()) + u" Bulle(n)"_s); });
    resize(860, 460);

    d->ta.start();
    // In SQL a comparison with NULL is never true, so this opens bulle without a row but with its
    // fields, ready for the bound controls.
    d->bulle.setParam(u"BULLE"_s, db::Value());
    d->bulle.open();
    // The zyklus gets its grid, group and callback before LadeListe, its first use of them.
    d->zyklus.listenGrid = d->grid;
    d->zyklus.listenGruppe = d->gruppe;
    d->zyklus.einheit = u" Bulle(n)"_s;
    d->zyklus.auswahlLaden = [this] { ladeRassen(); };
    d->zyklus.LadeListe();
    // The breeds have to be loaded before the first row is shown, so that the box has an entry to
    // match the record's ID.
    ladeRassen();
    d->zyklus.ZeigeListenZeile();
    // Without settings the grid keeps the widths given above. The columns have to exist and the
    // store has to be set before restoreLayout.
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        d->grid->setLayoutStore(d->layouts, u"TfrmBullenStammdaten"_s, u"Liste"_s);
        d->grid->restoreLayout();
    }
}

TfrmBullenStammdaten::~TfrmBullenStammdaten()
{
    // Has to run while d is still complete. The data sets go with d right after this body, but the
    // controls bound to them are child widgets and are deleted only later, by the base class
    // destructor.
    d->zyklus.Freigeben();
}

// This and the following accessors return references to objects of the dialog, valid only as long
// as it lives.
db::DataSet &TfrmBullenStammdaten::QBullenStammdaten() const
{
    return d->bulle;
}

db::DataSet &TfrmBullenStammdaten::QListe() const
{
    return d->liste;
}

THVDBcxGrid &TfrmBullenStammdaten::Liste() const
{
    return *d->grid;
}

THVFilterEdit &TfrmBullenStammdaten::Suche() const
{
    return *d->suche;
}

QGroupBox &TfrmBullenStammdaten::GListe() const
{
    return *d->gruppe;
}

TDBHVBaseEdit &TfrmBullenStammdaten::Name() const
{
    return *d->name;
}

TDBHVBaseEdit &TfrmBullenStammdaten::HBNr() const
{
    return *d->hbnr;
}

TDBHVDateEdit &TfrmBullenStammdaten::GebDat() const
{
    return *d->gebdat;
}

TDBHVDateEdit &TfrmBullenStammdaten::LetzteVerwendung() const
{
    return *d->letzteVerwendung;
}

TDBAuswahlBox &TfrmBullenStammdaten::Rasse() const
{
    return *d->rasse;
}

TDBVoCheckbox &TfrmBullenStammdaten::Sichtbar() const
{
    return *d->sichtbar;
}

void TfrmBullenStammdaten::ladeRassen()
{
    // Only breeds marked as used are offered. The list's query has no such condition, so a bull of
    // a breed no longer used still appears in the grid with its breed's name.
    d->rasse->ladeEintraege(d->ta,
        u"SELECT ID, BEZEICHNUNG FROM T_RASSEN WHERE VERWENDET = 'T' ORDER BY BEZEICHNUNG"_s);
}

void TfrmBullenStammdaten::ZeigeListenZeile()
{
    d->zyklus.ZeigeListenZeile();
}

void TfrmBullenStammdaten::ZeigeBulle(int id)
{
    d->zyklus.Zeige(id);
}

void TfrmBullenStammdaten::SpeichereDatensatz()
{
    d->zyklus.SpeichereUndLade(false);
}

void TfrmBullenStammdaten::NeuerBulle()
{
    // Pending changes to the current bull are saved first. If that throws, for instance because
    // the name is empty, insert is not reached and the user stays on the old record.
    SpeichereDatensatz();
    d->bulle.insert();
    d->name->setFocus();
}

void TfrmBullenStammdaten::BulleLoeschen()
{
    // A row still being inserted, or no current row at all, cannot be referred to by a container
    // portion, so the query is needed only for a stored bull.
    if (d->bulle.state() != db::DataSetState::Insert && d->zyklus.AktuelleId() > 0) {
        db::Query q(d->ta, u"SELECT COUNT(*) FROM T_CONTAINER_PORTION WHERE BULLE = :BULLE"_s);
        q.setParam(u"BULLE"_s, d->zyklus.AktuelleId());
        // Wrapping the scalar in a Field gives access to asInt, which turns a null result into 0.
        if (db::Field(QString(), q.scalar()).asInt(0) > 0) {
            ZeigeFehler(u"Sie können den Bullen nicht löschen, da dieser in der\r"
                        "Container-Verwaltung benötigt wird."_s);
            return;
        }
    }
    // If the deletion does not go through, nothing else happens; NachLoeschen may follow only a
    // real one.
    if (!DeleteConfirmed(d->bulle, u"Wollen Sie den Bullen wirklich löschen?"_s))
        return;
    d->zyklus.NachLoeschen();
}

// Takes name and number of the father from the sire selection. Nothing is posted here; the values
// are saved along with the rest of the record.
void TfrmBullenStammdaten::VaterWaehlen()
{
    TfrmStierWahl wahl(this);
    const QString vater = d->bulle.field(u"VATER"_s).asString().trimmed();
    // Every text starts with the empty one, so without this test a record with no father would
    // always select the first row.
    if (!vater.isEmpty()) {
        // Positioned on the first sire whose name begins with the record's.
        db::DataSet &q = wahl.QTiere();
        // With "Max" in the record the search stops at "Maximus" if that row comes before "Max".
        // Without a hit the dialog's current row stays as it was.
        for (int i = 0; i < q.rowCount(); ++i) {
            if (db::toVariant(q.value(i, q.fieldIndex(u"STIER"_s)))
                    .toString()
                    .startsWith(vater, Qt::CaseInsensitive)) {
                q.setCurrentRow(i);
                break;
            }
        }
    }
    if (wahl.exec() != QDialog::Accepted)
        return;
    // Values can be set only in an editing state. A record already in edit or insert is left
    // alone, so earlier input is kept.
    if (d->bulle.state() == db::DataSetState::Browse)
        d->bulle.edit();
    d->bulle.setValue(u"VATER"_s, wahl.Stier());
    d->bulle.setValue(u"VATERNR"_s, wahl.Nummer());
}

void TfrmBullenStammdaten::done(int result)
{
    // When Schliessen returns false the base class is not called, so the dialog stays open and its
    // result is not set.
    if (d->zyklus.Schliessen())
        QDialog::done(result);
}

bool TfrmBullenStammdaten::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, since the cast is valid only for key events. Returning true
    // swallows the key, so neither the field nor the dialog sees the Enter.
    if (event->type() == QEvent::KeyPress && EnterAlsTab(this, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
