/*
 * Shows the dairy's collections over a chosen period as a list, computed from the milkings in
 * T_MELKEN. A change of a control goes to geaendert, which restarts a one-second timer, and the
 * timeout calls UpdateListe for the reload. DatenOeffnen does the work of a load: it queries the
 * milkings, turns the amounts into whole hundredths, lets BerechneAnlieferung sum them into
 * collections and fills the model Q that the grid shows. Nothing is loaded before Laden has set
 * eingerichtet, so the constructor can set up the controls without a query. closeEvent stores the
 * period, collection time and interval, and the constructor of the next window reads them back.
 */
#include "FMelkenMilchanlieferung.h"

#include "MelkenAnlieferung.h"
#include "herd/DialogHilfen.h"
#include "herd/HerdOeffner.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <core/lists/ListenExport.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The result table's fields, in the order of the model's columns.
const QStringList kFelder{u"DATUM"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s, u"M1EIMER"_s,
    u"M2EIMER"_s, u"M3EIMER"_s, u"M4EIMER"_s, u"GESAMT"_s, u"EIMER"_s};

// The way back from hundredths to a decimal for the model: 1250 becomes 12.50. No amount gives an
// empty QVariant, so a missing milking stays distinct from an amount of 0.
QVariant menge(const std::optional<qint64> &hundertstel)
{
    if (!hundertstel)
        return {};
    return QVariant::fromValue(db::Decimal{.units = *hundertstel, .scale = 2});
}

// The normal text of the empty grid. DatenOeffnen swaps it for an explanation when the period is
// the wrong way round, and puts it back on the next load with a valid period.
const QString kLeer = u"< Die Liste ist leer >"_s;

// Brings a database number to whole hundredths so that amounts can be summed without rounding
// errors; a value that is no number gives nullopt.
std::optional<qint64> hundertstel(const db::Value &wert)
{
    const std::optional<db::Decimal> d = db::Field({}, wert).asDecimal();
    if (!d)
        return std::nullopt;
    qint64 units = d->units;
    // Fewer than two decimals are padded: 12.5 arrives as units 125 with scale 1 and becomes 1250.
    for (int s = d->scale; s < 2; ++s)
        units *= 10;
    // Further decimals are cut off, not rounded: 12.345 arrives as units 12345 with scale 3 and
    // becomes 1234.
    for (int s = d->scale; s > 2; --s)
        units /= 10;
    return units;
}

} // namespace

struct TfrmMelkenMilchanlieferung::Private
{
    THVDateEdit *von = nullptr;
    THVDateEdit *bis = nullptr;
    QComboBox *abholung = nullptr;
    QComboBox *intervall = nullptr;
    QCheckBox *verschiebung = nullptr;
    QCheckBox *eimermelkung = nullptr;
    QTimer *updateTimer = nullptr;
    THVDBcxGrid *liste = nullptr;
    // The model behind the grid. It has one column for each entry of kFelder, including M1EIMER to
    // M4EIMER, for which baueSpalten makes no grid column.
    QStandardItemModel Q;
    // The computed collections in the order of the rows of Q; both are replaced together in
    // DatenOeffnen.
    QList<TAnlieferungTag> tage;
    bool eingerichtet = false; // the set-up is finished: changes reload
    // The source row noted by PositionMerken; -1 as long as none was noted.
    int svPos = -1;
    int ladevorgaenge = 0;
};

TfrmMelkenMilchanlieferung::TfrmMelkenMilchanlieferung(QWidget *parent)
    : TfrmListe(parent)
    , d(std::make_unique<Private>())
{
    setWindowTitle(u"Milchanlieferung"_s);
    setObjectName(u"frmMelkenMilchanlieferung"_s);

    d->von = new THVDateEdit(this);
    d->von->setObjectName(u"Von"_s);
    d->bis = new THVDateEdit(this);
    d->bis->setObjectName(u"Bis"_s);
    d->abholung = new QComboBox(this);
    d->abholung->addItems(
        {u"Vor Morgen-Melkung"_s, u"Zwischen Morgen/Abend"_s, u"Nach Abend-Melkung"_s});
    d->intervall = new QComboBox(this);
    d->intervall->addItems({u"täglich"_s, u"2-tägig"_s});
    d->verschiebung = new QCheckBox(u"1 Tag verschieben"_s, this);
    d->eimermelkung = new QCheckBox(u"Eimermelkung anzeigen"_s, this);
    d->updateTimer = new QTimer(this);
    // A single shot, so one burst of changes ends in one reload and the timer then rests until the
    // next change.
    d->updateTimer->setSingleShot(true);
    d->updateTimer->setInterval(1000);

    auto *oben = new QHBoxLayout;
    oben->addWidget(new QLabel(u"Von:"_s, this));
    oben->addWidget(d->von);
    oben->addWidget(new QLabel(u"Bis:"_s, this));
    oben->addWidget(d->bis);
    oben->addSpacing(12);
    oben->addWidget(new QLabel(u"Abholung:"_s, this));
    oben->addWidget(d->abholung);
    oben->addWidget(d->intervall);
    oben->addWidget(d->verschiebung);
    oben->addWidget(d->eimermelkung);
    oben->addStretch();

    d->Q.setHorizontalHeaderLabels(kFelder);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(u"Liste"_s);
    d->liste->setSourceModel(&d->Q);
    d->liste->setColumnsMovable(false);
    d->liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->liste->setSelectionMode(QAbstractItemView::SingleSelection);
    d->liste->setEmptyText(kLeer);
    d->liste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->liste, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (IstMdiKind())
            ListePopup()->exec(d->liste->viewport()->mapToGlobal(pos));
    });
    // The grid gets its columns before the first load. Both check boxes are still off and the
    // interval is still "täglich" here, so the third and fourth milking and the bucket column
    // start hidden; each load builds the columns anew.
    baueSpalten();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(oben);
    layout->addWidget(d->liste, 1);

    // Going to an animal and printing have no meaning here.
    for (const char *name : {"actZuTierGehen", "actDrucken", "actDruckVorschau"}) {
        QAction *a = Aktion(QString::fromLatin1(name));
        a->setEnabled(false);
        a->setVisible(false);
    }
    // With some of the actions hidden, the menu's separators would divide nothing useful, so they
    // go too.
    for (QAction *a : ListePopup()->actions()) {
        if (a->isSeparator())
            a->setVisible(false);
    }

    // The stored choices.
    const QDate gespeichertBis = Einstellungen->GetValueDate(sMelkenMilchanlieferungBis);
    // Without a stored end the period ends on the program's date. Without a stored start it begins
    // 365 days before the end, which makes 366 days with both ends counted.
    const QDate bis = gespeichertBis.isValid() ? gespeichertBis : ProgrammDatum();
    const QDate gespeichertVon = Einstellungen->GetValueDate(sMelkenMilchanlieferungVon);
    d->bis->setDate(bis);
    d->von->setDate(gespeichertVon.isValid() ? gespeichertVon : bis.addDays(-365));
    // A stored number that the box does not have falls back to the first entry: for the interval
    // with its two entries, 0 and 1 are taken as they are, while 5 or -1 gives 0.
    const auto index
        = [](QComboBox *box, int i) { box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0); };
    index(d->abholung, Einstellungen->GetValueInt(sMelkenMilchanlieferungAbholung));
    index(d->intervall, Einstellungen->GetValueInt(sMelkenMilchanlieferungIntervall));

    // Connected after the stored values are set, so restoring them does not count as a change by
    // the user.
    connect(d->von, &THVDateEdit::dateChanged, this, [this] { geaendert(); });
    connect(d->bis, &THVDateEdit::dateChanged, this, [this] { geaendert(); });
    connect(d->abholung, &QComboBox::currentIndexChanged, this, [this] { geaendert(); });
    connect(d->intervall, &QComboBox::currentIndexChanged, this, [this] { geaendert(); });
    connect(d->verschiebung, &QCheckBox::toggled, this, [this] { geaendert(); });
    connect(d->eimermelkung, &QCheckBox::toggled, this, [this] { geaendert(); });
    connect(d->updateTimer, &QTimer::timeout, this, [this] {
        d->updateTimer->stop();
        Sicher([this] { UpdateListe(); });
    });
}

// Defined here because the header only declares Private, and unique_ptr needs the complete type to
// delete it.
TfrmMelkenMilchanlieferung::~TfrmMelkenMilchanlieferung() = default;

void TfrmMelkenMilchanlieferung::Laden()
{
    // Has to come before UpdateListe: without the flag DatenOeffnen returns at once and the list
    // would stay empty.
    d->eingerichtet = true;
    UpdateListe();
}

// Starting a running QTimer begins its interval again. Three changes half a second apart therefore
// cause one reload, one second after the third.
void TfrmMelkenMilchanlieferung::geaendert()
{
    if (d->eingerichtet)
        d->updateTimer->start();
}

// Builds all grid columns anew from the present state of the bucket box and the interval, because
// these two decide which columns are visible. The names must match entries of kFelder.
void TfrmMelkenMilchanlieferung::baueSpalten()
{
    const bool eimer = d->eimermelkung->isChecked();
    const bool zweiTaegig = d->intervall->currentIndex() == int(TAbholIntervall::ZweiTaegig);
    THVDBcxGrid &g = *d->liste;
    g.clearColumns();
    g.addColumn({.name = u"DATUM"_s, .caption = u"Datum"_s, .width = 80});
    g.addColumn({.name = u"GESAMT"_s,
        .caption = u"Anlieferung"_s,
        .width = 90,
        .alignment = Qt::AlignRight,
        .displayFormat = u"0.0"_s,
        .footer = GridColumn::Footer::Sum});
    g.addColumn({.name = u"EIMER"_s,
        .caption = u"Anlieferung (incl. Eimermelkung)"_s,
        .width = 120,
        .alignment = Qt::AlignRight,
        .visible = eimer,
        .displayFormat = u"0.0"_s,
        .footer = GridColumn::Footer::Sum});
    // One day has two milkings, so a collection on every second day can cover four; the third and
    // fourth columns are shown only for that interval.
    for (int i = 1; i <= 4; ++i) {
        g.addColumn({.name = u"M%1"_s.arg(i),
            .caption = u"%1. Melkung"_s.arg(i),
            .width = 80,
            .alignment = Qt::AlignRight,
            .visible = i <= 2 || zweiTaegig,
            .displayFormat = u"0.0"_s});
    }
}

// Reads the milkings through the base class's dataset, computes the collections and refills Q. The
// dataset only serves as input and is closed before the rows are built.
void TfrmMelkenMilchanlieferung::DatenOeffnen()
{
    if (!d->eingerichtet)
        return;
    // An empty "Von" counts as the program's date and an empty "Bis" as the same day as "Von", so
    // two empty fields ask for a single day.
    const QDate von = d->von->date().value_or(ProgrammDatum());
    const QDate bis = d->bis->date().value_or(von);
    // A period that ends before it begins has no days: the empty list says why.
    d->liste->setEmptyText(von > bis
            ? u"Das Datum \"Von\" (%1) liegt nach dem Datum \"Bis\" (%2)."_s.arg(
                von.toString(u"dd.MM.yyyy"_s), bis.toString(u"dd.MM.yyyy"_s))
            : kLeer);
    // The days to read come from AnlieferungAbfrage and not straight from the controls, because a
    // collection can contain milkings from days other than its own. The chosen period itself goes
    // to BerechneAnlieferung below.
    const TAnlieferungAbfrage abfrage = AnlieferungAbfrage(von, bis);
    db::DataSet &q = QDaten();
    q.setSql({.select = u"SELECT DATUM, MENGE1, MENGE2, ART1, ART2 FROM T_MELKEN "
                        "WHERE DATUM >= :VON AND DATUM <= :BIS ORDER BY DATUM NULLS LAST"_s});
    // SQL and parameters must be in place before the base class's DatenOeffnen, after which the
    // rows are read.
    q.setParam(u"VON"_s, abfrage.erster);
    q.setParam(u"BIS"_s, abfrage.letzter);
    TfrmListe::DatenOeffnen();

    QList<TMelkTag> melkungen;
    const int datum = q.fieldIndex(u"DATUM"_s);
    const int menge1 = q.fieldIndex(u"MENGE1"_s);
    const int menge2 = q.fieldIndex(u"MENGE2"_s);
    const int art1 = q.fieldIndex(u"ART1"_s);
    const int art2 = q.fieldIndex(u"ART2"_s);
    melkungen.reserve(q.rowCount());
    for (int r = 0; r < q.rowCount(); ++r) {
        const db::Value tag = q.value(r, datum);
        // A milking without a date cannot be assigned to a collection and is left out.
        if (!std::holds_alternative<QDate>(tag))
            continue;
        melkungen << TMelkTag{.datum = std::get<QDate>(tag),
            .menge1 = hundertstel(q.value(r, menge1)),
            .menge2 = hundertstel(q.value(r, menge2)),
            .art1 = db::Field({}, q.value(r, art1)).asString(),
            .art2 = db::Field({}, q.value(r, art2)).asString()};
    }
    // A combo box without a selection reports -1. The clamp turns that into the first collection
    // time, and the comparison with 1 turns it into the daily interval, so the enums get valid
    // values.
    d->tage = BerechneAnlieferung(
        {.von = von,
            .bis = bis,
            .abholung = TAbholung(std::clamp(d->abholung->currentIndex(), 0, 2)),
            .intervall = d->intervall->currentIndex() == 1 ? TAbholIntervall::ZweiTaegig
                                                           : TAbholIntervall::Taeglich,
            .verschieben = d->verschiebung->isChecked()},
        melkungen);
    q.close(); // the milkings are summed up; the grid shows Q

    // Removing the rows keeps the header labels; QStandardItemModel::clear would drop them as
    // well.
    d->Q.removeRows(0, d->Q.rowCount());
    for (const TAnlieferungTag &t : std::as_const(d->tage)) {
        // The order must follow kFelder: the date, the four tank amounts, the four amounts from
        // alle, then the two totals. A new field has to be added in both places at the same
        // position.
        const QList<QVariant> werte{t.datum, menge(t.tank[0]), menge(t.tank[1]), menge(t.tank[2]),
            menge(t.tank[3]), menge(t.alle[0]), menge(t.alle[1]), menge(t.alle[2]),
            menge(t.alle[3]), menge(t.gesamt), menge(t.eimer)};
        QList<QStandardItem *> items;
        for (const QVariant &w : werte) {
            auto *item = new QStandardItem;
            // The value goes in as a number or date and not as text, which leaves the formatting
            // to the column, such as "0.0" for amounts.
            item->setData(w, Qt::DisplayRole);
            item->setEditable(false);
            items << item;
        }
        d->Q.appendRow(items);
    }
    // Comes after the refill so that the visible columns match the interval and bucket choice used
    // for these rows.
    baueSpalten();
    ++d->ladevorgaenge;
}

void TfrmMelkenMilchanlieferung::PositionMerken()
{
    // Remembers the row's number, not its date: after a change of the period the same number can
    // stand for another collection.
    d->svPos = d->liste->currentSourceRow();
}

void TfrmMelkenMilchanlieferung::PositionWiederherstellen()
{
    // If the new list is shorter than the remembered position, the selection is left alone: row 9
    // is not restored in a list of 5 rows.
    if (d->svPos >= 0 && d->svPos < d->liste->rowCount())
        d->liste->setCurrentSourceRow(d->svPos);
}

int TfrmMelkenMilchanlieferung::GetAnzahlZeilen() const
{
    // Answers -1 as long as there is no grid, which differs from 0 for an empty list.
    return d->liste ? d->liste->rowCount() : -1;
}

void TfrmMelkenMilchanlieferung::UpdateAktionen()
{
    // Keeps the action disabled whenever the states are refreshed, as the rows here are
    // collections and not animals.
    Aktion(u"actZuTierGehen"_s)->setEnabled(false);
}

// Exports what the user sees: the visible columns with their captions and alignment, and the cells
// as displayed text. With the daily interval and no bucket column these are four columns, with
// both extras seven.
void TfrmMelkenMilchanlieferung::Exportieren()
{
    ExportTabelle t;
    t.titel = windowTitle();
    t.erstellt = ProgrammDatum();
    const THVDBcxGrid &g = *d->liste;
    // The grid positions of the exported columns. Hidden columns are skipped, so a position in the
    // export is not a position in the grid, and the cells must be read through this list.
    QList<int> spalten;
    for (int c = 0; c < g.gridColumnCount(); ++c) {
        if (!g.gridColumn(c).visible)
            continue;
        spalten << c;
        t.spalten << g.gridColumn(c).caption;
        t.ausrichtung << g.gridColumn(c).alignment;
    }
    for (int r = 0; r < g.rowCount(); ++r) {
        QList<QVariant> zeile;
        for (const int c : std::as_const(spalten))
            zeile << QVariant(g.cellText(r, c));
        t.zeilen << zeile;
    }
    (void)ExportiereTabelle(t);
}

void TfrmMelkenMilchanlieferung::closeEvent(QCloseEvent *event)
{
    try {
        // An empty date field is not stored, so the date saved earlier stays in the settings. The
        // day shift and the bucket display are not stored at all and start switched off in a new
        // window.
        if (const auto von = d->von->date())
            Einstellungen->SetValueDate(sMelkenMilchanlieferungVon, *von);
        if (const auto bis = d->bis->date())
            Einstellungen->SetValueDate(sMelkenMilchanlieferungBis, *bis);
        Einstellungen->SetValueInt(sMelkenMilchanlieferungAbholung, d->abholung->currentIndex());
        Einstellungen->SetValueInt(sMelkenMilchanlieferungIntervall, d->intervall->currentIndex());
    } catch (...) {
        // The window closes all the same; the choices are only not remembered.
        GlobalExceptionHandler::handle(std::current_exception());
    }
    TfrmListe::closeEvent(event);
}

THVDateEdit *TfrmMelkenMilchanlieferung::Von() const
{
    return d->von;
}
THVDateEdit *TfrmMelkenMilchanlieferung::Bis() const
{
    return d->bis;
}
QComboBox *TfrmMelkenMilchanlieferung::Abholung() const
{
    return d->abholung;
}
QComboBox *TfrmMelkenMilchanlieferung::Intervall() const
{
    return d->intervall;
}
QCheckBox *TfrmMelkenMilchanlieferung::Verschiebung() const
{
    return d->verschiebung;
}
QCheckBox *TfrmMelkenMilchanlieferung::Eimermelkung() const
{
    return d->eimermelkung;
}
QTimer *TfrmMelkenMilchanlieferung::UpdateTimer() const
{
    return d->updateTimer;
}
THVDBcxGrid *TfrmMelkenMilchanlieferung::Liste() const
{
    return d->liste;
}
// Refers to the window's own list, whose contents are replaced by the next load; a caller that
// needs the rows for longer must copy them.
const QList<TAnlieferungTag> &TfrmMelkenMilchanlieferung::Tage() const
{
    return d->tage;
}
int TfrmMelkenMilchanlieferung::Ladevorgaenge() const
{
    return d->ladevorgaenge;
}

void RegistriereMelkenMilchanlieferungOeffner()
{
    Oeffner().ZeigeMelkenMilchanlieferung
        = [](QWidget *owner, const AnzahlChanged &onAnzahlChanged) {
              // The window belongs to this pointer until it is shown. When LadeListenFenster
              // returns false, the window is destroyed without having appeared; otherwise
              // ownership moves on to ZeigeListenKind.
              auto fenster = std::make_unique<TfrmMelkenMilchanlieferung>(owner);
              if (!LadeListenFenster([&] { fenster->Laden(); }, u"Milchanlieferung"_s))
                  return;
              ZeigeListenKind(std::move(fenster), owner, onAnzahlChanged);
          };
}
