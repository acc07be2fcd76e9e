/*
 * Edits one pregnancy check through a data set whose fields are bound to the input widgets. Init
 * has to come before OkClick and QTU, because it creates the data set; SetzeTransaktion, if used,
 * has to come before Init. Saving runs from OkClick into the post, whose beforePost hook calls
 * testTU, and an exception thrown there stops the save. The choice of transaction decides who
 * commits: the shared one is committed here, another one is left to its owner.
 */
#include "FTU.h"

#include "herd/BemerkungsWahl.h"
#include "BesamungRegeln.h"
#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DBTools.h>
#include <controls/HVDateEditPruefung.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 2210;
}

struct TfrmTU::Private
{
    // Not owned. It must outlive the data set, which works in it.
    db::Transaction *ta = nullptr;
    std::unique_ptr<db::DataSet> qTU;
    int tier = 0;
    QDate geburt;
    // Loaded once by Init and compared with the date at each post.
    TLaktation laktation;
    TDBHVDateEdit *datum = nullptr;
    TDBAuswahlBox *ergebnis = nullptr;
    TDBHVBaseEdit *untersucher = nullptr;
    QStringListModel *untersucherListe = nullptr;
    TDBMemo *bemerkung = nullptr;
    TBemerkungsWahl *bemerkungen = nullptr;
};

TfrmTU::TfrmTU(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Trächtigkeitsuntersuchung"));
    d->datum = new TDBHVDateEdit(this);
    d->ergebnis = new TDBAuswahlBox(this);
    d->ergebnis->setEintraege({{QStringLiteral("Trächtig"), QStringLiteral("T")},
        {QStringLiteral("Nicht trächtig"), QStringLiteral("N")},
        {QStringLiteral("Cyste"), QStringLiteral("C")},
        {QStringLiteral("Kalb abgegangen"), QStringLiteral("A")}});
    d->untersucher = new TDBHVBaseEdit(this);
    d->untersucher->setMaxLength(15);
    // Stays empty until Init fills it; the completer works on this same model and so sees the
    // names then.
    d->untersucherListe = new QStringListModel(this);
    auto *completer = new QCompleter(d->untersucherListe, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    d->untersucher->setCompleter(completer);
    d->bemerkung = new TDBMemo(this);
    d->bemerkungen = new TBemerkungsWahl(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum"), d->datum);
    form->addRow(QStringLiteral("Ergebnis"), d->ergebnis);
    form->addRow(QStringLiteral("Untersucher"), d->untersucher);
    auto *bemerkungZeile = new QHBoxLayout;
    bemerkungZeile->addWidget(d->bemerkung, 1);
    bemerkungZeile->addWidget(d->bemerkungen, 0, Qt::AlignTop);
    form->addRow(QStringLiteral("Bemerkung"), bemerkungZeile);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    // The chosen remark is written to the field rather than to the memo, so it is part of the row
    // that gets posted. The test covers a choice made before Init has opened the data set.
    connect(d->bemerkungen, &TBemerkungsWahl::gewaehlt, this, [this](const QString &text) {
        Sicher([this, &text] {
            if (d->qTU && d->qTU->isOpen())
                d->qTU->setValue(QStringLiteral("BEMERKUNG"), text);
        });
    });
    resize(380, 260);
}

TfrmTU::~TfrmTU() = default;

void TfrmTU::SetzeTransaktion(db::Transaction &transaktion)
{
    d->ta = &transaktion;
}

void TfrmTU::Init(int tier, const QDate &gebDat, int kalbung, int id, bool neu)
{
    // Settled first, because the data set is tied to its transaction when it is created. One set
    // by the caller is kept.
    if (!d->ta)
        d->ta = &DM->TAStammdaten();
    d->datum->setFocus();
    d->tier = tier;
    d->geburt = gebDat;
    d->qTU = std::make_unique<db::DataSet>(*d->ta);
    db::DataSet &q = *d->qTU;
    q.setTable({.table = QStringLiteral("T_TU"),
        .columns = {QStringLiteral("TIER"), QStringLiteral("DATUM"), QStringLiteral("ERGEBNIS"),
            QStringLiteral("UNTERSUCHER"), QStringLiteral("BEMERKUNG")},
        .where = QStringLiteral("ID = :ID"),
        .generator = QStringLiteral("GEN_T_TU_ID"),
        .canRemove = false});
    // A new check opens the set with id -1 instead of an existing row; the row itself is appended
    // further down.
    q.setParam(QStringLiteral("ID"), neu ? -1 : id);
    // Hooked in ahead of any post, so the date rules also hold for a post that does not come from
    // OkClick.
    q.beforePost = [this](db::DataSet &ds) { testTU(ds); };
    q.open();

    d->laktation = LaktationsBereich(*d->ta, tier, kalbung);
    QStringList untersucher;
    DM->GetSQLValuesString(*d->ta,
        QStringLiteral("SELECT DISTINCT UNTERSUCHER FROM T_TU\n"
                       "WHERE UNTERSUCHER IS NOT NULL ORDER BY UNTERSUCHER"),
        false, {}, 0, untersucher);
    d->untersucherListe->setStringList(untersucher);
    d->bemerkungen->laden(*d->ta,
        QStringLiteral("SELECT BEMERKUNG FROM T_TU\n"
                       "WHERE BEMERKUNG IS NOT NULL ORDER BY BEMERKUNG"));

    d->datum->setDataSet(&q);
    d->datum->setDataField(QStringLiteral("DATUM"));
    d->ergebnis->setDataSet(&q);
    d->ergebnis->setDataField(QStringLiteral("ERGEBNIS"));
    d->untersucher->setDataSet(&q);
    d->untersucher->setDataField(QStringLiteral("UNTERSUCHER"));
    d->bemerkung->setDataSet(&q);
    d->bemerkung->setDataField(QStringLiteral("BEMERKUNG"));

    if (neu) {
        q.append();
        // No widget carries the animal, so it must be set here. The result starts as "T", shown as
        // "Trächtig"; the date gets no default, and an empty one is refused by testTU.
        q.setValue(QStringLiteral("TIER"), tier);
        q.setValue(QStringLiteral("ERGEBNIS"), QStringLiteral("T"));
    }
}

// Returning lets the post go on, throwing stops it. A missing date, a future one and one before
// the birth are refused outright; only a date outside the lactation can be confirmed by the user.
void TfrmTU::testTU(db::DataSet &q)
{
    const std::optional<QDate> datum = q.field(QStringLiteral("DATUM")).asDate();
    switch (PruefeEreignisDatum(datum, ProgrammDatum(), d->geburt, d->laktation)) {
    case TDatumFehler::Keiner:
        return;
    case TDatumFehler::Leer:
        FehlerUndAbbruch(d->datum,
            QStringLiteral("Sie müssen ein Datum für die Trächtigkeitsuntersuchung eingeben"));
    case TDatumFehler::Zukunft:
        FehlerUndAbbruch(d->datum, QStringLiteral("Das Datum darf nicht in der Zukunft liegen"));
    case TDatumFehler::VorGeburt:
        FehlerUndAbbruch(
            d->datum, QStringLiteral("Das Datum darf nicht vor dem Geburtsdatum sein"));
    case TDatumFehler::AusserLaktation:
        if (ZeigeFrage(QStringLiteral("Das Datum ist nicht in der Laktation\n"
                                      "Soll die TU trotzdem eingetragen werden?"),
                1)
            != ModalResult::Yes) {
            d->datum->setFocus();
            // The user has just declined, so no further message is needed; the exception only has
            // to stop the post.
            throw SilentAbort();
        }
        return;
    }
}

// The order matters: the date fields are checked, the row is posted, and only then may the
// transaction be committed. If the post throws, the commit, the callback and the closing are all
// skipped.
void TfrmTU::OkClick()
{
    DatumsfelderPruefen(this);
    db::DataSet &q = *d->qTU;
    SafePost(q);
    // Compares addresses, not contents. The commit is a retaining one so that the animal window
    // can go on working in the same transaction.
    if (&q.transaction() == &DM->TAStammdaten())
        q.transaction().commitRetaining();
    // With a transaction set by the caller, this runs before that caller's commit, so a listener
    // must read in the same transaction to see the row.
    if (OnBesamungUpdate)
        OnBesamungUpdate();
    accept();
}

// Drops whatever has not been posted, on every way out. After Ok the row is already posted, so
// only a cancelled dialog loses input.
void TfrmTU::done(int result)
{
    if (d->qTU && d->qTU->isOpen())
        d->qTU->cancel();
    QDialog::done(result);
}

// Valid only after Init; before that there is no data set to refer to.
db::DataSet &TfrmTU::QTU() const
{
    return *d->qTU;
}

QStringList TfrmTU::Untersucher() const
{
    return d->untersucherListe->stringList();
}

TBemerkungsWahl *TfrmTU::Bemerkungen() const
{
    return d->bemerkungen;
}

TDBHVDateEdit *TfrmTU::DatumEdit() const
{
    return d->datum;
}
