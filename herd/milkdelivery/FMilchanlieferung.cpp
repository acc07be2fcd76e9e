/*
 * Edits one month's milk statement in fields bound to a data set and shows a quota-year summary
 * below them. Picking another month goes through verlasseMonat, which settles unsaved edits, and
 * then zeigeMonat, which reopens the data set, fits the price units and recalculates; NeuerMonat
 * saves without asking instead. Speichern posts, commits, rebuilds the list with ladeMonate and
 * shows the saved month again. The month list, the combo box and the current index run in parallel
 * and have to change together. berechne keeps the last sums, so trying another fat content needs
 * no query.
 */
#include "FMilchanlieferung.h"

#include "herd/DialogHilfen.h"
#include "FMilchanlieferungNeu.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"

#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/FloatEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>
#include <db/DataSet.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The columns a new month takes over from the shown one, in the designed order.
const QStringList &wertSpalten()
{
    static const QStringList spalten{u"MENGE"_s, u"FETT"_s, u"EIWEIS"_s, u"KEIMZAHL"_s,
        u"ZELLZAHL"_s, u"GEFRIERPUNKT"_s, u"PREIS37"_s, u"PREISEIGEN"_s, u"MILCHGELD"_s,
        u"REFERENZMENGE"_s, u"REFERENZFETT"_s};
    return spalten;
}

// One row of the input grid. The column name also serves as the edit's object name and as its key
// in Private::felder, so it has to match the column list given to the data set.
struct Feldart
{
    QString spalte;
    QString text;
    QString einheit;
    int digits;
    double min;
    double max;
};

const QList<Feldart> &feldarten()
{
    static const QList<Feldart> arten{
        {u"MENGE"_s, u"Menge:"_s, u"kg"_s, 0, 0, 1000000000},
        {u"FETT"_s, u"Fett:"_s, u"%"_s, 2, 0, 100},
        {u"EIWEIS"_s, u"Eiweiß:"_s, u"%"_s, 2, 0, 100},
        {u"KEIMZAHL"_s, u"Keimzahl:"_s, u"in 1000"_s, 0, 0, 1000},
        {u"ZELLZAHL"_s, u"Zellgehalt:"_s, u"in 1000"_s, 0, 0, 1000},
        {u"GEFRIERPUNKT"_s, u"Gefrierpunkt:"_s, u"°C"_s, 3, -2, 2},
        {u"PREIS37"_s, u"Preis bei 3,70% Fett und 3,40% Eiweiß:"_s, {}, 2, 0, 10000},
        {u"PREISEIGEN"_s, u"Preis bei eigen Fett und Eiweiß:"_s, {}, 2, 0, 10000},
        {u"MILCHGELD"_s, u"Milchgeld:"_s, {}, 2, 0, 10000000},
        {u"REFERENZMENGE"_s, u"Referenzmenge:"_s, u"kg"_s, 0, 0, 100000000},
        {u"REFERENZFETT"_s, u"Referenzfett:"_s, u"%"_s, 2, 0, 100},
    };
    return arten;
}

// A price times 100 or divided by 100, kept at the column's two places.
db::Decimal preisUmrechnen(db::Decimal wert, bool mal100)
{
    // The scale stays and only the units grow: 35.12 (3512, scale 2) becomes 3512.00 (351200,
    // scale 2).
    if (mal100) {
        wert.units *= 100;
        return wert;
    }
    // Raising the scale by two divides by 100 without touching the digits; the loop then cuts back
    // to two places. 3512 at scale 2 becomes 3512 at scale 4, then 351 and 35, which is 0.35.
    // Digits are cut off, not rounded. A whole 35 at scale 0 ends at scale 2 at once and skips the
    // loop.
    wert.scale += 2;
    while (wert.scale > 2) {
        wert.units /= 10;
        --wert.scale;
    }
    return wert;
}

QString zahl(qint64 wert)
{
    // The trailing space keeps the right-aligned number off the sunken frame of its label.
    return GermanFormat::integer(wert) + u' ';
}

QString prozent(int hundertstel)
{
    // Fat contents are integers in hundredths of a percent, so 412 is passed on as 4.12.
    return GermanFormat::number(hundertstel / 100.0, 2) + u' ';
}

} // namespace

struct TfrmMilchanlieferung::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            u"TAMilchanlieferung"_s)
        , ds(ta)
    {
    }
    // Declared before the data set, which is built on it: members are constructed in this order
    // and destroyed in reverse, so the transaction outlives the data set.
    db::Transaction ta; // TAMilchanlieferung
    db::DataSet ds; // QMilchanlieferung
    struct Monat
    {
        int id;
        QDate monat;
    };
    // Same order as the items of monatBox, so one index serves both. An id of 0 marks a new month
    // that is not saved yet.
    QList<Monat> monate; // FMonate
    // Position of the shown month in monate, -1 for none.
    int aktMonat = -1; // FaktMonat
    TQuotenjahr jahr;
    // Set while berechne runs, so that a call arriving from within it returns at once.
    bool inBerechnung = false;
    // "Neu" copies the prices with their currency: already in that currency's unit.
    bool uebernahme = false;
    // True until the first summary with a delivery has put its last fat content into fettWert;
    // after that the user's own value stays.
    bool erstellung = true;
    // Decimal places the two price edits have now. It starts at the 2 given in feldarten, and a
    // change of it is what tells waehrungAnwenden to convert prices.
    int preisDigits = 2;

    QComboBox *monatBox = nullptr;
    QMap<QString, TDBFloatEdit *> felder;
    TDBAuswahlBox *waehrung = nullptr;
    TFloatEdit *fettWert = nullptr;
    QPushButton *fettPlus = nullptr;
    QPushButton *fettMinus = nullptr;
    QMap<QString, QLabel *> anzeigen;
    // Widgets that are usable only while a month is shown, the summary box included.
    QList<QWidget *> monatsFelder;

    [[nodiscard]] bool bearbeitet() const
    {
        return ds.isOpen()
            && (ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert);
    }
};

// Builds the form, wires it up and opens the last month of the list. The data set gets its table
// before the edits are bound to it, and the months are loaded only after all the widgets they
// touch exist.
TfrmMilchanlieferung::TfrmMilchanlieferung(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Milchanlieferung"_s);
    SetzeHilfeKontext(this, 7000);

    QStringList spalten{u"MONAT"_s, u"WAEHRUNG"_s};
    spalten << wertSpalten();
    d->ds.setTable({.table = u"T_MILCHANLIEFERUNG"_s,
        .columns = spalten,
        .where = u"ID = :ID"_s,
        .generator = u"G_MILCHANLIEFERUNG"_s});

    auto *haupt = new QVBoxLayout(this);
    auto *kopf = new QHBoxLayout;
    auto *neu = new QPushButton(this);
    neu->setObjectName(u"Neu"_s);
    neu->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    neu->setToolTip(u"Neues Monat"_s);
    kopf->addWidget(neu);
    kopf->addWidget(new QLabel(u"Monat:"_s, this));
    d->monatBox = new QComboBox(this);
    d->monatBox->setObjectName(u"Monat"_s);
    d->monatBox->setMaxVisibleItems(13);
    d->monatBox->setMinimumContentsLength(8);
    kopf->addWidget(d->monatBox);
    kopf->addStretch();
    auto *speichern = new QPushButton(u"Speichern"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    kopf->addWidget(speichern);
    kopf->addWidget(schliessen);
    kopf->addWidget(hilfe);
    haupt->addLayout(kopf);

    auto *daten = new QGroupBox(this);
    auto *raster = new QGridLayout(daten);
    int zeile = 0;
    for (const Feldart &f : feldarten()) {
        auto *e = new TDBFloatEdit(daten);
        e->setObjectName(f.spalte);
        e->setDigits(f.digits);
        e->setMin(f.min);
        e->setMax(f.max);
        e->setAllowNull(true);
        // Six characters hold the longest value of the range: sign, one digit, separator and three
        // decimals, as in -0,520.
        if (f.spalte == u"GEFRIERPUNKT")
            e->setMaxLength(6);
        e->setDataSet(&d->ds);
        e->setDataField(f.spalte);
        e->setAlignment(Qt::AlignRight);
        d->felder.insert(f.spalte, e);
        auto *einheit = new QLabel(f.einheit, daten);
        // These three unit labels are kept by name because waehrungAnwenden rewrites them with the
        // currency; the other units stay fixed.
        if (f.spalte == u"PREIS37")
            d->anzeigen.insert(u"EinheitPreis37"_s, einheit);
        else if (f.spalte == u"PREISEIGEN")
            d->anzeigen.insert(u"EinheitPreisEigen"_s, einheit);
        else if (f.spalte == u"MILCHGELD")
            d->anzeigen.insert(u"EinheitMilchgeld"_s, einheit);
        raster->addWidget(new QLabel(f.text, daten), zeile, 0);
        raster->addWidget(e, zeile, 1);
        raster->addWidget(einheit, zeile, 2);
        d->monatsFelder << e;
        ++zeile;
    }
    d->waehrung = new TDBAuswahlBox(daten);
    d->waehrung->setObjectName(u"WAEHRUNG"_s);
    d->waehrung->setEintraege({{u"EUR"_s, u"EUR"_s}, {u"DEM"_s, u"DEM"_s}, {u"ATS"_s, u"ATS"_s}});
    d->waehrung->setDataSet(&d->ds);
    d->waehrung->setDataField(u"WAEHRUNG"_s);
    raster->addWidget(new QLabel(u"Währung:"_s, daten), zeile, 0);
    raster->addWidget(d->waehrung, zeile, 1);
    d->monatsFelder << d->waehrung;
    haupt->addWidget(daten);

    auto *summe = new QGroupBox(this);
    summe->setObjectName(u"Summe"_s);
    auto *s = new QGridLayout(summe);
    const auto wert = [&](const QString &name) {
        auto *l = new QLabel(summe);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(90);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        d->anzeigen.insert(name, l);
        return l;
    };
    const auto text = [&](const QString &t) { return new QLabel(t, summe); };
    s->addWidget(text(u"Bisherige Anlieferung:"_s), 0, 0);
    s->addWidget(wert(u"Anlieferung"_s), 0, 1);
    s->addWidget(text(u"kg"_s), 0, 2);
    s->addWidget(wert(u"Fett"_s), 0, 3);
    s->addWidget(text(u"% Fett"_s), 0, 4);
    s->addWidget(text(u"Korrekturwert:"_s), 1, 0);
    s->addWidget(wert(u"Korrektur"_s), 1, 1);
    s->addWidget(text(u"kg"_s), 1, 2);
    s->addWidget(wert(u"FettDifferenz"_s), 1, 3);
    s->addWidget(text(u"% Fett"_s), 1, 4);
    s->addWidget(text(u"Korrigierte Anlieferung:"_s), 2, 0);
    s->addWidget(wert(u"Korrigiert"_s), 2, 1);
    s->addWidget(text(u"kg"_s), 2, 2);
    auto *restLabel = text(u"noch lieferbar bei Ref.-Fett:"_s);
    restLabel->setObjectName(u"RestLabel"_s);
    d->anzeigen.insert(u"RestLabel"_s, restLabel);
    s->addWidget(restLabel, 3, 0);
    s->addWidget(wert(u"Rest"_s), 3, 1);
    s->addWidget(text(u"kg"_s), 3, 2);
    s->addWidget(wert(u"ProTag"_s), 3, 3);
    s->addWidget(text(u"kg/Tag"_s), 3, 4);
    auto *fettZeile = new QHBoxLayout;
    fettZeile->addWidget(text(u"noch lieferbar bei"_s));
    d->fettWert = new TFloatEdit(summe);
    d->fettWert->setObjectName(u"FettWert"_s);
    d->fettWert->setDigits(2);
    d->fettWert->setMin(2);
    d->fettWert->setMax(7);
    d->fettWert->setValue(2);
    d->fettWert->setMaximumWidth(60);
    d->fettPlus = new QPushButton(u"+"_s, summe);
    d->fettMinus = new QPushButton(u"-"_s, summe);
    for (QPushButton *b : {d->fettPlus, d->fettMinus}) {
        b->setMaximumWidth(24);
        // Push buttons in a QDialog are auto-default, so Enter in an edit could press one. Enter
        // is meant to move on to the next field here, see eventFilter.
        b->setAutoDefault(false);
    }
    fettZeile->addWidget(d->fettWert);
    fettZeile->addWidget(d->fettPlus);
    fettZeile->addWidget(d->fettMinus);
    fettZeile->addWidget(text(u"% Fett:"_s));
    s->addLayout(fettZeile, 4, 0, 1, 3);
    s->addWidget(wert(u"ProTagBeiFett"_s), 4, 3);
    s->addWidget(text(u"kg/Tag"_s), 4, 4);
    haupt->addWidget(summe);
    d->monatsFelder << summe;

    for (QPushButton *b : {neu, speichern, schliessen, hilfe})
        b->setAutoDefault(false);
    for (QWidget *w : std::as_const(d->monatsFelder))
        w->installEventFilter(this);
    d->monatBox->installEventFilter(this);
    d->fettWert->installEventFilter(this);

    connect(neu, &QPushButton::clicked, this, Abgesichert([this] { NeuerMonat(); }));
    connect(speichern, &QPushButton::clicked, this, Abgesichert([this] { Speichern(); }));
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(7000); });
    // activated is emitted for a choice by the user only, not for setCurrentIndex, so the index
    // changes made by the code don't come back here.
    connect(d->monatBox, &QComboBox::activated, this,
        [this](int index) { Sicher([this, index] { WaehleMonat(index); }); });
    // Only a change of the currency field matters; the price values that waehrungAnwenden writes
    // itself are filtered out by name.
    connect(&d->ds, &db::DataSet::fieldChanged, this, [this](const QString &feld) {
        if (feld.compare(u"WAEHRUNG"_s, Qt::CaseInsensitive) == 0)
            waehrungAnwenden(true);
    });
    connect(d->fettPlus, &QPushButton::clicked, this, [this] { fettWertAendern(0.05); });
    connect(d->fettMinus, &QPushButton::clicked, this, [this] { fettWertAendern(-0.05); });
    // Leaving the edit recalculates from the sums already held, without a query.
    connect(d->fettWert, &TFloatEdit::exited, this, Abgesichert([this] { berechne(false); }));

    WaehleNeuenMonat = [this](const QList<QDate> &monate) {
        TfrmMilchanlieferungNeu wahl(this);
        wahl.SetzeMonate(monate);
        return wahl.exec() == QDialog::Accepted ? wahl.Monat() : QDate();
    };
    // The list is sorted by month, so its last entry is the newest one, or a row without a month
    // if there is any, as those sort last. With an empty list the -1 leaves the data set closed
    // and the fields disabled.
    ladeMonate();
    zeigeMonat(d->monate.isEmpty() ? -1 : d->monate.last().id, false);
}

// Closes the data set before ending the transaction it works in. Whatever Speichern has not
// committed is rolled back.
TfrmMilchanlieferung::~TfrmMilchanlieferung()
{
    if (d->ds.isOpen())
        d->ds.close();
    if (d->ta.isActive())
        d->ta.rollback();
}

db::DataSet &TfrmMilchanlieferung::QMilchanlieferung() const
{
    return d->ds;
}

QComboBox &TfrmMilchanlieferung::MonatBox() const
{
    return *d->monatBox;
}

// The column has to be one of those in feldarten, since an unknown key yields a null pointer that
// is dereferenced here. The currency is not among them and has its own accessor.
TDBFloatEdit &TfrmMilchanlieferung::Feld(const QString &spalte) const
{
    return *d->felder.value(spalte);
}

QComboBox &TfrmMilchanlieferung::Waehrung() const
{
    return *d->waehrung;
}

TFloatEdit &TfrmMilchanlieferung::FettWert() const
{
    return *d->fettWert;
}

QPushButton &TfrmMilchanlieferung::FettPlus() const
{
    return *d->fettPlus;
}

QPushButton &TfrmMilchanlieferung::FettMinus() const
{
    return *d->fettMinus;
}

QLabel &TfrmMilchanlieferung::Anzeige(const QString &name) const
{
    return *d->anzeigen.value(name);
}

const TQuotenjahr &TfrmMilchanlieferung::Quotenjahr() const
{
    return d->jahr;
}

// Reads the months and fills list and combo box in the same order. It leaves no month selected, so
// a caller that keeps the window open has to call zeigeMonat next. A row without a month gets an
// empty text.
void TfrmMilchanlieferung::ladeMonate()
{
    if (!d->ta.isActive())
        d->ta.start();
    d->monate.clear();
    db::Query q(d->ta, u"SELECT ID, MONAT FROM T_MILCHANLIEFERUNG ORDER BY MONAT NULLS LAST"_s);
    q.execute();
    while (q.next())
        d->monate.append({q.field(0).asInt(0), q.field(1).asDate().value_or(QDate())});
    const QSignalBlocker still(d->monatBox);
    d->monatBox->clear();
    for (const Private::Monat &m : std::as_const(d->monate))
        d->monatBox->addItem(m.monat.toString(u"MM/yyyy"_s));
    d->aktMonat = -1;
    // Adding the first item to an empty combo box selects it by itself, so the selection is taken
    // back here to agree with aktMonat.
    d->monatBox->setCurrentIndex(-1);
}

void TfrmMilchanlieferung::monatsFelderAn(bool an)
{
    for (QWidget *w : std::as_const(d->monatsFelder))
        w->setEnabled(an);
}

// Shows the stored month with this id, or starts a new record when neu is set. Without either it
// only closes the data set and disables the fields. Unsaved edits have to be settled before,
// because the data set is closed right away.
void TfrmMilchanlieferung::zeigeMonat(int id, bool neu)
{
    if (d->ds.isOpen())
        d->ds.close();
    monatsFelderAn(neu || id > 0);
    if (!neu && id <= 0)
        return;
    if (!d->ta.isActive())
        d->ta.start();
    // A new month comes with id 0 and is opened with -1, the id used here for no stored record,
    // before insert adds the empty one.
    d->ds.setParam(u"ID"_s, id > 0 ? id : -1);
    d->ds.open();
    if (neu)
        d->ds.insert();
    // The position is looked up anew because the list may have been rebuilt. A new month is found
    // as well, since NeuerMonat has appended it with id 0.
    d->aktMonat = -1;
    for (int i = 0; i < d->monate.size(); ++i) {
        if (d->monate.at(i).id == id)
            d->aktMonat = i;
    }
    {
        const QSignalBlocker still(d->monatBox);
        d->monatBox->setCurrentIndex(d->aktMonat);
    }
    // Stored prices are already in the unit of their currency, so only labels and decimal places
    // are adapted.
    waehrungAnwenden(false);
    berechne(true);
}

// Returns true when the shown month may be left: nothing was changed, the changes were saved, or
// they were dropped. On false the caller has to stay where it is.
bool TfrmMilchanlieferung::verlasseMonat()
{
    if (!d->bearbeitet())
        return true;
    // Asked before cancel, which ends the insert state.
    const bool neu = d->ds.state() == db::DataSetState::Insert;
    const int antwort
        = ZeigeMeldung(u"Die Daten des Monats wurden geändert.\rWollen Sie diese nun speichern?"_s,
            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel);
    if (antwort == ModalResult::Yes) {
        // A SilentAbort means the save did not go through, so the month stays open with its edits.
        // Other exceptions pass on to the caller.
        try {
            Speichern();
        } catch (const SilentAbort &) {
            return false;
        }
        return true;
    }
    if (antwort == ModalResult::No) {
        d->ds.cancel();
        if (neu) {
            // The unsaved month leaves the list again.
            ladeMonate();
        }
        return true;
    }
    return false;
}

void TfrmMilchanlieferung::WaehleMonat(int index)
{
    if (index < 0 || index >= d->monate.size() || index == d->aktMonat)
        return;
    // The id is taken before verlasseMonat, which may rebuild the list and shift positions. With
    // 01 and 03 stored and a new 02 appended at index 2, saving sorts 02 to index 1 and moves 03
    // from 1 to 2.
    const int ziel = d->monate.at(index).id;
    if (!verlasseMonat()) {
        // The combo box already shows the month just picked, so it is set back to the one that
        // stays open.
        const QSignalBlocker still(d->monatBox);
        d->monatBox->setCurrentIndex(d->aktMonat);
        return;
    }
    zeigeMonat(ziel, false);
}

// Posts the record, commits and shows the same month again. Does nothing when no month is open.
void TfrmMilchanlieferung::Speichern()
{
    if (!d->ds.isOpen())
        return;
    SafePost(d->ds);
    // Read while the record is still open: zeigeMonat closes the data set and needs the id to find
    // the month at its place in the rebuilt list.
    const int id = d->ds.isEmpty() ? -1 : d->ds.field(u"ID"_s).asInt(-1);
    d->ta.commit();
    ladeMonate();
    zeigeMonat(id, false);
}

// Saves the shown month without asking, lets the user pick a free month and starts a record for it
// with the values of the month shown before. If saving throws, no choice is offered and nothing
// new is started.
void TfrmMilchanlieferung::NeuerMonat()
{
    // Collected before Speichern, which closes and reopens the data set. With no record open the
    // map stays empty and no currency is taken over.
    QMap<QString, db::Value> gemerkt;
    if (d->ds.isOpen() && !d->ds.isEmpty()) {
        for (const QString &s : wertSpalten())
            gemerkt.insert(s, d->ds.field(s).value());
        gemerkt.insert(u"WAEHRUNG"_s, d->ds.field(u"WAEHRUNG"_s).value());
    }
    const int gezeigt = d->ds.isOpen() && !d->ds.isEmpty() ? d->ds.field(u"ID"_s).asInt(-1) : -1;
    Speichern();

    QList<QDate> vorhanden;
    {
        if (!d->ta.isActive())
            d->ta.start();
        db::Query q(d->ta, u"SELECT MONAT FROM T_MILCHANLIEFERUNG ORDER BY MONAT NULLS LAST"_s);
        q.execute();
        while (q.next()) {
            if (const auto m = q.field(0).asDate())
                vorhanden << *m;
        }
    }
    const QDate monat = WaehleNeuenMonat(FreieMonate(vorhanden, ProgrammDatum()));
    // No month was chosen: the list is reloaded and the month shown before comes back.
    if (!monat.isValid()) {
        ladeMonate();
        const int id
            = d->ds.isOpen() && !d->ds.isEmpty() ? d->ds.field(u"ID"_s).asInt(-1) : gezeigt;
        zeigeMonat(id, false);
        return;
    }
    // Appended at the end whatever its date; the sorted place comes with the next ladeMonate. It
    // has to be in the list before zeigeMonat looks for id 0.
    d->monate.append({0, monat});
    {
        const QSignalBlocker still(d->monatBox);
        d->monatBox->addItem(monat.toString(u"MM/yyyy"_s));
    }
    zeigeMonat(0, true);
    d->ds.setValue(u"MONAT"_s, monat);
    // Only possible after zeigeMonat has put the data set into insert state. A remembered null is
    // stored as 0.
    for (const QString &s : wertSpalten()) {
        const db::Value v = gemerkt.value(s);
        d->ds.setValue(s, std::holds_alternative<std::monostate>(v) ? db::Value(0) : v);
    }
    const db::Value w = gemerkt.value(u"WAEHRUNG"_s);
    if (!std::holds_alternative<std::monostate>(w)) {
        // Setting the currency fires fieldChanged and so waehrungAnwenden(true). The empty record
        // has 2 price decimals and ATS has 0, so without this flag a copied ATS price of 450 would
        // be converted to 45000.
        d->uebernahme = true;
        // Resets the flag even if setValue throws; otherwise later currency changes would no
        // longer convert.
        const auto ende = qScopeGuard([this] { d->uebernahme = false; });
        d->ds.setValue(u"WAEHRUNG"_s, w);
    }
    d->felder.value(u"MENGE"_s)->setFocus();
}

// Fits unit labels, price decimals and, if umrechnen is set, the price values to the record's
// currency. An empty or unknown currency is treated like EUR.
void TfrmMilchanlieferung::waehrungAnwenden(bool umrechnen)
{
    const QString w = d->ds.isOpen() && !d->ds.isEmpty()
        ? d->ds.field(u"WAEHRUNG"_s).asString().trimmed()
        : QString();
    QString preis = u"Cent"_s;
    QString geld = u"Euro"_s;
    int digits = 2;
    if (w == u"DEM") {
        preis = u"Pf"_s;
        geld = u"DM"_s;
    } else if (w == u"ATS") {
        preis = u"g"_s;
        geld = u"ÖS"_s;
        digits = 0;
    }
    d->anzeigen.value(u"EinheitPreis37"_s)->setText(preis);
    d->anzeigen.value(u"EinheitPreisEigen"_s)->setText(preis);
    d->anzeigen.value(u"EinheitMilchgeld"_s)->setText(geld);
    // EUR and DEM both use 2 decimals, so a change between them ends here with new labels and the
    // same numbers.
    if (digits == d->preisDigits)
        return;
    const bool mal100 = digits == 0;
    d->preisDigits = digits;
    for (const QString &s : {u"PREIS37"_s, u"PREISEIGEN"_s}) {
        // Converts only for a currency change made in a record being edited, not when a month is
        // opened or copied. Going to ATS turns 35.00 into 3500, going back turns 3500 into 35.00;
        // no exchange rate is involved. A price without a value is left alone.
        if (umrechnen && !d->uebernahme && d->bearbeitet()) {
            if (const auto preisWert = d->ds.field(s).asDecimal())
                d->ds.setValue(s, preisUmrechnen(*preisWert, mal100));
        }
        d->felder.value(s)->setDigits(digits);
    }
}

// Renews the summary. With ausDatenbank the sums are read again, otherwise those in d->jahr are
// used with the current fettWert.
void TfrmMilchanlieferung::berechne(bool ausDatenbank)
{
    if (d->inBerechnung)
        return;
    d->inBerechnung = true;
    const auto fertig = qScopeGuard([this] { d->inBerechnung = false; });
    if (ausDatenbank) {
        // The period depends on the program date, not on the month shown, so browsing through the
        // months leaves the sums as they are.
        const auto [start, ende] = QuotenjahrZeitraum(ProgrammDatum());
        if (!d->ta.isActive())
            d->ta.start();
        db::Query q(d->ta,
            u"SELECT MONAT, MENGE, FETT, REFERENZMENGE, REFERENZFETT\n"
            "FROM T_MILCHANLIEFERUNG WHERE MONAT BETWEEN :START AND :ENDE\n"
            "ORDER BY MONAT NULLS LAST"_s);
        q.setParam(u"START"_s, start);
        q.setParam(u"ENDE"_s, ende);
        q.execute();
        std::vector<TMilchMonat> monate;
        while (q.next()) {
            monate.push_back({q.field(0).asDate().value_or(QDate()), q.field(1).toInt64(),
                q.field(2).asDecimal(), q.field(3).toInt64(), q.field(4).asDecimal()});
        }
        const TQuotenjahr jahr = SummiereQuotenjahr(monate);
        // Without a delivery the fields keep what they showed.
        if (!jahr.geliefert)
            return;
        d->jahr = jahr;
        // Only the first summary presets the fat content, from hundredths: 412 becomes 4.12.
        if (d->erstellung) {
            d->fettWert->setValue(jahr.letztesFett / 100.0);
            d->erstellung = false;
        }
    }
    // Before any delivery there are no days to share the rest over.
    if (d->jahr.geliefert)
        zeigeSumme();
}

void TfrmMilchanlieferung::zeigeSumme()
{
    // Rounded because the product may fall just below the whole number: 4.35 * 100 is
    // 434.99999999999994 as a double, which a plain cast would cut to 434.
    const int fettWert = static_cast<int>(std::lround(d->fettWert->value() * 100));
    const TQuotenAnzeige a = QuotenAnzeige(d->jahr, fettWert);
    const auto setze = [this](const char *name, const QString &text) {
        d->anzeigen.value(QString::fromLatin1(name))->setText(text);
    };
    setze("Anlieferung", zahl(d->jahr.anliefermenge));
    setze("Fett", prozent(a.fett));
    // Blank while a full 365 days are still ahead, see differenzZeigen.
    setze("FettDifferenz", a.differenzZeigen ? prozent(a.fettDifferenz) : QString());
    setze("Korrektur", zahl(a.korrektur));
    setze("Korrigiert", zahl(a.korrigiert));
    setze("Rest", zahl(a.rest));
    QLabel *label = d->anzeigen.value(u"RestLabel"_s);
    const QString rot = u"color: red;"_s;
    if (a.ueberlieferung) {
        label->setText(u"Überlieferung"_s);
        label->setStyleSheet(rot + u" font-weight: bold; text-decoration: underline;"_s);
        setze("ProTag", u"-- "_s);
        setze("ProTagBeiFett", u"-- "_s);
    } else {
        label->setText(u"noch lieferbar bei Ref.-Fett:"_s);
        // The same label serves both cases, so the red warning style has to be cleared once there
        // is no excess.
        label->setStyleSheet(QString());
        setze("ProTag", zahl(a.proTag));
        setze("ProTagBeiFett", zahl(a.proTagBeiFett));
    }
    for (const char *name : {"Rest", "ProTag", "ProTagBeiFett"})
        d->anzeigen.value(QString::fromLatin1(name))
            ->setStyleSheet(a.ueberlieferung ? rot : QString());
    // With an excess nothing is left to spread over the days, so trying other fat contents is
    // switched off.
    for (QWidget *w : std::initializer_list<QWidget *>{d->fettWert, d->fettPlus, d->fettMinus})
        w->setEnabled(!a.ueberlieferung);
}

// Shifts the trial fat content by um percentage points, for example from 4.12 to 4.17, and
// recalculates from the held sums.
void TfrmMilchanlieferung::fettWertAendern(double um)
{
    d->fettWert->setValue(d->fettWert->value() + um);
    berechne(false);
}

// The close button, Escape and closing the window all arrive here through reject. Returning
// without the base call keeps the dialog open.
void TfrmMilchanlieferung::done(int result)
{
    try {
        if (!verlasseMonat())
            return;
    } catch (...) {
        // Reported here because an exception must not travel through Qt's event handling; the
        // window stays open with its data.
        GlobalExceptionHandler::handle(std::current_exception());
        return;
    }
    QDialog::done(result);
}

// Lets Enter act as Tab in the watched fields. Returning true swallows the key, so the field
// itself does not see it.
bool TfrmMilchanlieferung::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && EnterAlsTab(this, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
