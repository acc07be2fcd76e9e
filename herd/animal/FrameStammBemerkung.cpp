/*
 * Lists an animal's remarks and lets the user add, edit and delete them. Grid, date edit and memo
 * share one dataset, so the editors work on the record the list stands on. UpdatePage loads the
 * remarks of the current animal; HinzufuegenClick only starts a new record, which is stored later
 * by TestDaten or by the next UpdatePage. The editors are enabled according to the dataset's
 * state, which is checked again after each reset, insertion and removal.
 */
#include "FrameStammBemerkung.h"

#include "herd/DialogHilfen.h"
#include "TierSeitenDaten.h"

#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/TableSql.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

struct TframeStammBemerkung::Private
{
    // DM is dereferenced here, so the data module must exist before the page is created.
    Private()
        : QBemerkungen(DM->TAStammdaten())
    {
    }

    db::DataSet QBemerkungen;
    IniFile ini;
    THVDBcxGrid *liste = nullptr;
    TDBHVDateEdit *datum = nullptr;
    TDBMemo *memo = nullptr;
    QPushButton *hinzufuegen = nullptr;
    QPushButton *entfernen = nullptr;
};

TframeStammBemerkung::TframeStammBemerkung(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    db::DataSet &q = d->QBemerkungen;
    // The query is limited to one animal through :TIER, which UpdatePage sets before opening.
    // Remarks without a date sort to the end.
    q.setTable({.table = QStringLiteral("T_BEMERKUNGEN"),
        .columns = {QStringLiteral("TIER"), QStringLiteral("DATUM"), QStringLiteral("BEMERKUNG")},
        .where = QStringLiteral("TIER = :TIER"),
        .orderBy = QStringLiteral("DATUM NULLS LAST"),
        .generator = QStringLiteral("G_BEMERKUNGEN_ID")});

    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(QStringLiteral("Liste"));
    d->liste->addColumn(
        {.name = QStringLiteral("DATUM"), .caption = QStringLiteral("Datum"), .width = 80});
    // BEMERKUNGLISTE is no column of the table; its text is computed from BEMERKUNG for the row
    // asked for, which need not be the current record. An unknown field or a row out of range
    // gives an empty cell.
    d->liste->addColumn({.name = QStringLiteral("BEMERKUNGLISTE"),
        .caption = QStringLiteral("Bemerkung"),
        .width = 480,
        .value = [this](int row) -> QVariant {
            const db::DataSet &ds = d->QBemerkungen;
            const int feld = ds.fieldIndex(QStringLiteral("BEMERKUNG"));
            if (feld < 0 || row < 0 || row >= ds.rowCount())
                return {};
            return BemerkungListenText(db::toVariant(ds.value(row, feld)).toString());
        }});
    d->liste->setColumnAutoWidth(true);
    d->liste->setEmptyText(QStringLiteral("< Keine Bemerkungen vorhanden >"));
    d->liste->setDataSet(q);
    // Without the settings object the grid keeps the widths given above and has no layout store.
    // The stored layout is applied last, once the columns exist.
    if (Einstellungen) {
        d->ini.load(Einstellungen->IniDatei());
        d->liste->setLayoutStore(
            d->ini, QStringLiteral("TframeStammBemerkung"), QStringLiteral("ListeView"));
        d->liste->restoreLayout();
    }

    d->datum = new TDBHVDateEdit(this);
    d->datum->setDataSet(&q);
    d->datum->setDataField(QStringLiteral("DATUM"));
    d->memo = new TDBMemo(this);
    d->memo->setObjectName(QStringLiteral("Memo"));
    d->memo->setDataSet(&q);
    d->memo->setDataField(QStringLiteral("BEMERKUNG"));
    d->hinzufuegen = new QPushButton(QStringLiteral("Hinzufügen"), this);
    d->hinzufuegen->setToolTip(QStringLiteral("Bemerkung hinzufügen"));
    d->entfernen = new QPushButton(QStringLiteral("Entfernen"), this);
    d->entfernen->setToolTip(QStringLiteral("Bemerkung entfernen"));

    auto *datumZeile = new QHBoxLayout;
    datumZeile->addWidget(new QLabel(QStringLiteral("Datum:"), this));
    datumZeile->addWidget(d->datum);
    datumZeile->addStretch();
    datumZeile->addWidget(d->hinzufuegen);
    datumZeile->addWidget(d->entfernen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->liste, 3);
    layout->addLayout(datumZeile);
    layout->addWidget(d->memo, 2);

    // The handler can throw, for instance when DoDatenSpeichern refuses, and an exception must not
    // travel back through Qt's signal delivery; hence the call through Sicher.
    connect(d->hinzufuegen, &QPushButton::clicked, this,
        [this] { Sicher([this] { HinzufuegenClick(); }); });
    connect(d->entfernen, &QPushButton::clicked, this,
        [this] { Sicher([this] { EntfernenClick(); }); });
    connect(&q, &db::DataSet::reset, this, [this] { editorenAktivieren(); });
    connect(&q, &db::DataSet::rowInserted, this, [this] { editorenAktivieren(); });
    connect(&q, &db::DataSet::rowRemoved, this, [this] { editorenAktivieren(); });
    // The dataset is not open yet, so this first call disables the editors and the delete button.
    editorenAktivieren();
}

TframeStammBemerkung::~TframeStammBemerkung()
{
    // Runs while d and the child widgets still exist: members go after this body, and the children
    // later still, in the base class. A slot set off by close() can therefore still use them.
    d->QBemerkungen.close();
}

void TframeStammBemerkung::editorenAktivieren()
{
    const db::DataSet &q = d->QBemerkungen;
    // The Insert state counts as well, since an animal's first remark must be editable while the
    // list may still be empty.
    const bool da = q.isOpen() && (!q.isEmpty() || q.state() == db::DataSetState::Insert);
    d->datum->setEnabled(da);
    d->memo->setEnabled(da);
    d->entfernen->setEnabled(da);
}

void TframeStammBemerkung::UpdatePage()
{
    db::DataSet &q = d->QBemerkungen;
    // A remark still being typed is stored before the list is read again (a reload of the
    // animal after a dialog comes here without a save of the page).
    if (q.isOpen() && q.state() != db::DataSetState::Browse) {
        QString text;
        // A failed save does not stop the reload: its text, if there is one, is shown and the list
        // is read again.
        if (!SafePostEx(q, false, text, false) && !text.isEmpty())
            ZeigeFehler(text);
    }
    q.close();
    // The parameter has to be set between close and open, as the query runs with it on opening.
    // Without animal data it is 0, which HinzufuegenClick also treats as no animal.
    q.setParam(QStringLiteral("TIER"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.open();
    editorenAktivieren();
}

QString TframeStammBemerkung::GetPageTitle() const
{
    return QStringLiteral("Bemerkungen");
}

void TframeStammBemerkung::SetzeFokus()
{
    if (d->liste->isEnabled() && d->liste->isVisible())
        d->liste->setFocus();
}

void TframeStammBemerkung::TestDaten()
{
    // Must come before the post: text that is no date never reaches the field, so SafePost would
    // store the old value without noticing. A bad date throws here and nothing is posted.
    PruefeDatumsfelder({d->datum});
    SafePost(d->QBemerkungen);
}

void TframeStammBemerkung::HinzufuegenClick()
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    if (tier <= 0)
        return;
    // Saves what is pending first; if that is refused it throws, and no new remark is started. An
    // animal without an id has already left above.
    DoDatenSpeichern(false, false);
    db::DataSet &q = d->QBemerkungen;
    // The page loads lazily, so the dataset may still be closed here; UpdatePage opens it for this
    // animal.
    if (!q.isOpen())
        UpdatePage();
    q.append();
    // The animal's id must be in the record, or the query's TIER condition would not find the
    // remark at the next load.
    q.setValue(QStringLiteral("TIER"), tier);
    q.setValue(QStringLiteral("DATUM"), ProgrammDatum());
    editorenAktivieren();
    if (d->memo->isVisible())
        d->memo->setFocus();
}

void TframeStammBemerkung::EntfernenClick()
{
    DeleteConfirmed(
        d->QBemerkungen, QStringLiteral("Wollen Sie diese Bemerkung wirklich löschen?"));
    // Runs whether or not the user agreed to the deletion; after the last remark is gone it
    // disables the editors.
    editorenAktivieren();
}

// Although the method is const, the caller gets a modifiable dataset. It belongs to the page, so
// neither this reference nor the widget pointers returned below may be kept beyond the page's
// life.
db::DataSet &TframeStammBemerkung::QBemerkungen() const
{
    return d->QBemerkungen;
}
THVDBcxGrid *TframeStammBemerkung::Liste() const
{
    return d->liste;
}
TDBMemo *TframeStammBemerkung::Memo() const
{
    return d->memo;
}
TDBHVDateEdit *TframeStammBemerkung::Datum() const
{
    return d->datum;
}
