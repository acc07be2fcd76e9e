/*
 * Edits the two amounts of one animal on one day, in a transaction that belongs to the dialog.
 * GeheZuEinzelwert has to be called before the dialog is shown: it starts the transaction and
 * opens the row or prepares a new one, and the input controls are bound to that dataset. OkClick
 * posts the row and accepts; done then commits, or discards everything for any other result.
 */
#include "FMelkenEdit.h"

#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/DbFloat.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 2200;
}

struct TfrmMelkenEdit::Private
{
    Private()
        : TAEdit(DM->Datenbank(), {.lockTimeoutSeconds = db::kSperrWartezeit},
            QStringLiteral("TfrmMelkenEdit"))
        , QMelken(TAEdit)
    {
    }

    // Must stay declared before QMelken: the dataset is built on this transaction and, as members
    // are destroyed in reverse order, is gone before it.
    db::Transaction TAEdit;
    db::DataSet QMelken;
    // Index 0 is the morning and 1 the evening, in this array and the next.
    TDBFloatEdit *menge[2] = {nullptr, nullptr};
    TDBVoCheckbox *eimer[2] = {nullptr, nullptr};
};

TfrmMelkenEdit::TfrmMelkenEdit(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Milchmenge bearbeiten"));
    db::DataSet &q = d->QMelken;
    // An example for the update: with 12.50 stored, saving 12.50 again leaves MENGE1_MOD as it
    // was, while 13.00 sets it to 'T'. Clearing the amount sets it too, since IS DISTINCT FROM
    // treats null against a value as a difference. On insert an empty amount keeps the flag it was
    // given, and an entered 0 counts as an amount.
    q.setSql({.select = QStringLiteral(
                  "select ID, MENGE1, MENGE2, TIER, DATUM, MENGE1_MOD, MENGE2_MOD, ART1, ART2 "
                  "from T_MELKEN where TIER = :TIER and DATUM = :DATUM"),
        .refresh = QStringLiteral(
            "select ID, MENGE1, MENGE2, TIER, DATUM, MENGE1_MOD, MENGE2_MOD, ART1, ART2 "
            "from T_MELKEN where ID = :ID"),
        // An amount entered or changed here is set by hand: the parlour exchange must not
        // overwrite it (the SET clause compares with the stored value).
        .insert = QStringLiteral(
            "INSERT INTO T_MELKEN (ID, TIER, DATUM, MENGE1, MENGE2, MENGE1_MOD, MENGE2_MOD, "
            "ART1, ART2) VALUES (:ID, :TIER, :DATUM, :MENGE1, :MENGE2, "
            "CASE WHEN CAST(:MENGE1 AS NUMERIC(9, 2)) IS NULL THEN :MENGE1_MOD ELSE 'T' END, "
            "CASE WHEN CAST(:MENGE2 AS NUMERIC(9, 2)) IS NULL THEN :MENGE2_MOD ELSE 'T' END, "
            ":ART1, :ART2)"),
        .update = QStringLiteral(
            "UPDATE T_MELKEN SET MENGE1 = :MENGE1, MENGE2 = :MENGE2, "
            "MENGE1_MOD = CASE WHEN MENGE1 IS DISTINCT FROM CAST(:MENGE1 AS NUMERIC(9, 2)) "
            "THEN 'T' ELSE MENGE1_MOD END, "
            "MENGE2_MOD = CASE WHEN MENGE2 IS DISTINCT FROM CAST(:MENGE2 AS NUMERIC(9, 2)) "
            "THEN 'T' ELSE MENGE2_MOD END, "
            "ART1 = :ART1, ART2 = :ART2 WHERE ID = :OLD_ID")});
    q.setKeyFields({QStringLiteral("ID")});
    // New rows take their ID from the generator, so GeheZuEinzelwert does not set one.
    q.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_T_MELKEN_ID"));
    q.setFieldLabel(QStringLiteral("MENGE1"), QStringLiteral("Menge Morgen"));
    q.setFieldLabel(QStringLiteral("MENGE2"), QStringLiteral("Menge Abend"));
    q.setFieldLabel(QStringLiteral("ART1"), QStringLiteral("Eimermelkung Morgen"));
    q.setFieldLabel(QStringLiteral("ART2"), QStringLiteral("Eimermelkung Abend"));

    auto *raster = new QGridLayout;
    const QString texte[2] = {QStringLiteral("Menge Morgen:"), QStringLiteral("Menge Abend:")};
    // Row i of the dialog edits the fields with the suffix i + 1: row 0 is bound to MENGE1 and
    // ART1, row 1 to MENGE2 and ART2.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        d->menge[i] = new TDBFloatEdit(this);
        d->menge[i]->setDigits(2);
        d->menge[i]->setMin(0);
        d->menge[i]->setMax(99);
        // An empty amount means not milked or not measured and must remain different from 0.
        d->menge[i]->setAllowNull(true);
        d->menge[i]->setDataSet(&q);
        d->menge[i]->setDataField(QStringLiteral("MENGE") + n);
        d->menge[i]->installEventFilter(this);
        d->eimer[i] = new TDBVoCheckbox(QStringLiteral("Eimermelkung"), this);
        // The box writes the letters the lists select by: 'E' for bucket milk, 'N' otherwise.
        d->eimer[i]->setValueChecked(QStringLiteral("E"));
        d->eimer[i]->setValueUnchecked(QStringLiteral("N"));
        d->eimer[i]->setDataSet(&q);
        d->eimer[i]->setDataField(QStringLiteral("ART") + n);
        d->eimer[i]->installEventFilter(this);
        raster->addWidget(new QLabel(texte[i], this), i, 0);
        raster->addWidget(d->menge[i], i, 1);
        raster->addWidget(d->eimer[i], i, 2);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    const TDialogKnoepfe knoepfe = DialogKnoepfe(this, layout, kHilfeKontext);
    // OK runs through OkClick so that the row is posted before done commits.
    connect(knoepfe.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
}

// Closes the dataset while its transaction still exists.
TfrmMelkenEdit::~TfrmMelkenEdit()
{
    d->QMelken.close();
}

void TfrmMelkenEdit::GeheZuEinzelwert(int tier, const QDate &datum)
{
    // A second call for another animal or day goes on in the running transaction.
    if (!d->TAEdit.isActive())
        d->TAEdit.start();
    db::DataSet &q = d->QMelken;
    q.close();
    q.setParam(QStringLiteral("TIER"), tier);
    q.setParam(QStringLiteral("DATUM"), datum);
    q.open();
    // Only fills the dataset's buffer; nothing reaches the table before the post, so a cancelled
    // dialog leaves no empty row behind.
    if (q.isEmpty()) {
        q.insert();
        q.setValue(QStringLiteral("TIER"), tier);
        q.setValue(QStringLiteral("DATUM"), datum);
        for (const char *feld : {"MENGE1_MOD", "MENGE2_MOD"})
            q.setValue(QString::fromLatin1(feld), QStringLiteral("F"));
        for (const char *feld : {"ART1", "ART2"})
            q.setValue(QString::fromLatin1(feld), QStringLiteral("N"));
    }
}

void TfrmMelkenEdit::OkClick()
{
    // The dialog writes its row only here, so its snapshot holds no work of its own yet. Begun
    // anew, it sees what other seats stored since the dialog opened, and the save merges that
    // instead of meeting the engine's update conflict on every "Ok".
    if (d->QMelken.isOpen() && d->QMelken.state() != db::DataSetState::Browse) {
        d->TAEdit.rollback();
        d->TAEdit.start();
    }
    // If the post throws, accept is not reached and the dialog stays open with the entered values.
    SafePost(d->QMelken);
    accept();
}

// QDialog leads accept and reject, and with them Escape and closing the window, through done, so
// the transaction is ended here in each case. A commit that throws leaves before QDialog::done,
// and the dialog remains open.
void TfrmMelkenEdit::done(int result)
{
    if (result == QDialog::Accepted) {
        d->TAEdit.commit();
    } else {
        // The pending edit or insert is dropped first, so the dataset holds no unsaved row when
        // its transaction is rolled back.
        if (d->QMelken.state() != db::DataSetState::Browse && d->QMelken.isOpen())
            d->QMelken.cancel();
        d->TAEdit.rollback();
    }
    QDialog::done(result);
}

bool TfrmMelkenEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on to the next control, as in the designed dialog.
    if (event->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent *>(event)->key();
        if ((taste == Qt::Key_Return || taste == Qt::Key_Enter) && watched->isWidgetType()) {
            // Returning true consumes the key. Otherwise Enter could reach the dialog and press
            // its default button. The filter is installed on the two amounts and two boxes only,
            // so the buttons keep their own handling.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

db::DataSet &TfrmMelkenEdit::QMelken() const
{
    return d->QMelken;
}
// Only 2 selects the evening; any other number gives the morning, here and in Eimer.
TDBFloatEdit *TfrmMelkenEdit::Menge(int melkung) const
{
    return d->menge[melkung == 2 ? 1 : 0];
}
QCheckBox *TfrmMelkenEdit::Eimer(int melkung) const
{
    return d->eimer[melkung == 2 ? 1 : 0];
}
