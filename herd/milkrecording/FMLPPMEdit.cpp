/*
 * Edits the number and date of one test day. Both edits are bound to the dialog's data set, so Neu
 * and Bearbeiten just open it, put it into insert or edit state and set the focus; pruefen checks
 * the date as it stands in the edit.
 */
#include "FMLPPMEdit.h"

#include <controls/DBHVDateEdit.h>
#include <controls/DbFloat.h>
#include <controls/HVDateTools.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/TableSql.h>

#include <QFormLayout>

namespace {
constexpr int kHilfeKontext = 8000;
// NUMMER is a SMALLINT: a larger number would be refused by the engine without a German text.
constexpr double kNummerMax = 32767;
} // namespace

TfrmMLPPMEdit::TfrmMLPPMEdit(QWidget *owner)
    : TMLPEditDialog(owner,
        {.table = QStringLiteral("T_PROBEMELKEN"),
            .columns = {QStringLiteral("NUMMER"), QStringLiteral("DATUM")},
            .where = QStringLiteral("ID = :ID"),
            .generator = QStringLiteral("G_PROBEMELKEN"),
            .canRemove = false},
        kHilfeKontext)
{
    setWindowTitle(QStringLiteral("Probemelken"));
    m_nummer = zahlFeld(QStringLiteral("NUMMER"), 0, kNummerMax);
    m_datum = new TDBHVDateEdit(this);
    m_datum->setObjectName(QStringLiteral("DATUM"));
    m_datum->setDataSet(&Daten());
    m_datum->setDataField(QStringLiteral("DATUM"));
    form()->addRow(QStringLiteral("Nummer"), m_nummer);
    form()->addRow(QStringLiteral("Datum"), m_datum);
    resize(280, 130);
}

TfrmMLPPMEdit::~TfrmMLPPMEdit() = default;

void TfrmMLPPMEdit::Neu()
{
    // No row is expected under -1, so the new test day is appended to an empty result.
    Daten().setParam(QStringLiteral("ID"), -1);
    oeffnen();
    Daten().append();
    m_nummer->setFocus();
}

void TfrmMLPPMEdit::Bearbeiten(int id)
{
    Daten().setParam(QStringLiteral("ID"), id);
    oeffnen();
    // An id that is not found leaves the data set empty and without an edit state.
    if (!Daten().isEmpty())
        Daten().edit();
    m_nummer->setFocus();
}

// When DatumPruefen answers true, the SilentAbort leaves the caller at this point, so its next
// steps do not run.
void TfrmMLPPMEdit::pruefen()
{
    if (DatumPruefen(m_datum->text(), m_datum, true))
        throw SilentAbort();
}
