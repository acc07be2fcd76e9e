/*
 * Edits the flag row of one animal in a modal dialog with a transaction of its own. The
 * constructor describes the table and binds one check box to each column of MelkInfoFelder, so the
 * order of that array also fixes the order of captions and boxes. GeheZuTier must follow before
 * the dialog is of use: it starts the transaction and loads the row, or prepares a new one.
 * OkClick posts the row, and done() ends the transaction for either outcome.
 */
#include "FMelkenStatus.h"

#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammMelkenDaten.h"

#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {
constexpr int kHilfeKontext = 2200;
}

struct TfrmMelkenStatus::Private
{
    Private()
        : TAStatus(DM->Datenbank(), {.lockTimeoutSeconds = db::kSperrWartezeit},
            QStringLiteral("TfrmMelkenStatus"))
        , QStatus(TAStatus)
    {
    }

    // Declared before QStatus because members are built in this order and destroyed in reverse:
    // the data set is constructed on this transaction and has to be gone before it.
    db::Transaction TAStatus;
    db::DataSet QStatus;
    std::array<TDBVoCheckbox *, MelkInfoFelder.size()> boxen{};
};

TfrmMelkenStatus::TfrmMelkenStatus(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Melkstatus"));
    db::DataSet &q = d->QStatus;
    QStringList felder;
    for (const char *feld : MelkInfoFelder)
        felder << QString::fromLatin1(feld);
    q.setTable({.table = QStringLiteral("T_MELKEN_INFO"),
        .columns = QStringList{QStringLiteral("TIER")} + felder,
        .where = QStringLiteral("TIER = :TIER"),
        .generator = QStringLiteral("GEN_T_MELKEN_INFO_ID"),
        .canRemove = false});

    // Ten captions in the order of MelkInfoFelder: four reminders, whose texts come from the
    // settings where these are loaded, then six fixed ones. A new column needs its caption at the
    // same position, otherwise a box would write a flag other than the one it names.
    QStringList texte;
    for (int i = 1; i <= 4; ++i) {
        texte << (Einstellungen ? Einstellungen->GetValueIndexedString(sMelkenErinnerung, i)
                                : QStringLiteral("Erinnerung %1").arg(i));
    }
    texte << QStringLiteral("Nicht melken") << QStringLiteral("Nicht in Tank melken")
          << QStringLiteral("Morgens behandeln") << QStringLiteral("Abends behandeln")
          << QStringLiteral("Morgens Separieren") << QStringLiteral("Abends separieren");
    auto *raster = new QGridLayout;
    // Example for the placement: box 2 goes to row 2, column 0; box 7 goes to row (7 - 4) / 2 = 1,
    // column 1 + 3 % 2 = 2.
    for (size_t i = 0; i < d->boxen.size(); ++i) {
        auto *box = new TDBVoCheckbox(texte.value(int(i)), this);
        box->setValueChecked(QStringLiteral("T"));
        box->setValueUnchecked(QStringLiteral("F"));
        box->setDataSet(&q);
        box->setDataField(felder.value(int(i)));
        d->boxen[i] = box;
        // The reminders in the left column, the fixed instructions in pairs beside them.
        raster->addWidget(box, i < 4 ? int(i) : int(i - 4) / 2, i < 4 ? 0 : 1 + int(i - 4) % 2);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    const TDialogKnoepfe knoepfe = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(knoepfe.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
}

TfrmMelkenStatus::~TfrmMelkenStatus()
{
    d->QStatus.close();
}

void TfrmMelkenStatus::GeheZuTier(int tier)
{
    // A further call for another animal stays in the running transaction; only the data set is
    // reopened.
    if (!d->TAStatus.isActive())
        d->TAStatus.start();
    db::DataSet &q = d->QStatus;
    q.close();
    q.setParam(QStringLiteral("TIER"), tier);
    q.open();
    // The new row stays in insert state until OkClick posts it. All flags start as "F", the
    // unchecked value of the boxes, so none of them begins without a value.
    if (q.isEmpty()) {
        q.insert();
        q.setValue(QStringLiteral("TIER"), tier);
        for (const char *feld : MelkInfoFelder)
            q.setValue(QString::fromLatin1(feld), QStringLiteral("F"));
    }
}

void TfrmMelkenStatus::OkClick()
{
    // The dialog writes its row only here, so its snapshot holds no work of its own yet. Begun
    // anew, it sees what other seats stored since the dialog opened, and the save merges that
    // instead of meeting the engine's update conflict on every "Ok".
    if (d->QStatus.isOpen() && d->QStatus.state() != db::DataSetState::Browse) {
        d->TAStatus.rollback();
        d->TAStatus.start();
    }
    SafePost(d->QStatus);
    // accept() ends in done(), which commits, so the row has to be posted before.
    accept();
}

// QDialog sends OK, Cancel and Escape through here, which makes it the one place where the
// transaction ends.
void TfrmMelkenStatus::done(int result)
{
    if (result == QDialog::Accepted) {
        d->TAStatus.commit();
    } else {
        if (d->QStatus.isOpen() && d->QStatus.state() != db::DataSetState::Browse)
            d->QStatus.cancel();
        d->TAStatus.rollback();
    }
    QDialog::done(result);
}

db::DataSet &TfrmMelkenStatus::QStatus() const
{
    return d->QStatus;
}

QCheckBox *TfrmMelkenStatus::Box(const QString &feld) const
{
    for (size_t i = 0; i < MelkInfoFelder.size(); ++i) {
        if (feld == QLatin1String(MelkInfoFelder[i]))
            return d->boxen[i];
    }
    return nullptr;
}
