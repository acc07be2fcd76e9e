/*
 * Edits one row of T_BETRIEBSGRUPPEN or adds a new one. Init opens the data set in the caller's
 * transaction, moves to the row and binds the three controls to it; OkClick posts the row, and
 * closing in another way discards it in done. Nothing is committed here, so a posted change lasts
 * only if the caller commits.
 */
#include "FBetriebsgruppe.h"

#include "FSettingBase.h"
#include "Hilfe.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <db/DataSet.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// select and refresh deliver the same columns. BNR is calculated by the database, null for a
// missing number, and is never written back. OLD_ID is the key before the edit, so the row is
// found even if ID itself changed.
db::DataSetSql BetriebsgruppenSql()
{
    return {.select = QStringLiteral(
                "SELECT ID, BEZEICHNUNG, NUMMER, GV, CASE WHEN NUMMER IS NULL THEN NULL ELSE "
                "HVBO_FORMATBNR(NUMMER) END AS BNR FROM T_BETRIEBSGRUPPEN ORDER BY BEZEICHNUNG"),
        .refresh = QStringLiteral(
            "SELECT ID, BEZEICHNUNG, NUMMER, GV, CASE WHEN NUMMER IS NULL THEN NULL ELSE "
            "HVBO_FORMATBNR(NUMMER) END AS BNR FROM T_BETRIEBSGRUPPEN WHERE ID = :ID"),
        .insert = QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
                                 "VALUES (:ID, :BEZEICHNUNG, :NUMMER, :GV)"),
        .update = QStringLiteral("UPDATE T_BETRIEBSGRUPPEN SET ID = :ID, BEZEICHNUNG = "
                                 ":BEZEICHNUNG, NUMMER = :NUMMER, GV = :GV WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM T_BETRIEBSGRUPPEN WHERE ID = :OLD_ID")};
}

TfrmBetriebsgruppe::TfrmBetriebsgruppe(QWidget *parent)
    : QDialog(parent)
    , m_bezeichnung(new TDBHVBaseEdit(this))
    , m_nummer(new TDBHVBaseEdit(this))
    , m_gv(new TDBVoCheckbox(QStringLiteral("Betrieb fließt in die GV-Berechnung ein"), this))
{
    setWindowTitle(QStringLiteral("Betriebsgruppe"));
    SetzeHilfeKontext(this, 13120);
    m_bezeichnung->setMaxLength(50);
    m_nummer->setMaxLength(15);
    // The column holds the letters T and F, which the check box translates.
    m_gv->setValueChecked(QStringLiteral("T"));
    m_gv->setValueUnchecked(QStringLiteral("F"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Bezeichnung:"), m_bezeichnung);
    form->addRow(QStringLiteral("Betriebsnummer:"), m_nummer);
    form->addRow(m_gv);

    auto *knoepfe = OkAbbrechenZeile(
        *this, new QPushButton(QStringLiteral("Ok"), this), [this] { OkClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(knoepfe);
    setMinimumWidth(380);
}

// m_gruppe is a member and is destroyed before the child controls, which the base class deletes
// later. They are detached first so that none keeps a pointer to the freed data set.
TfrmBetriebsgruppe::~TfrmBetriebsgruppe()
{
    m_bezeichnung->setDataSet(nullptr);
    m_nummer->setDataSet(nullptr);
    m_gv->setDataSet(nullptr);
}

// An id of 0 or less starts a new row. The transaction is used beyond this call and must outlive
// the data set.
void TfrmBetriebsgruppe::Init(db::Transaction &transaktion, int id)
{
    m_gruppe = std::make_unique<db::DataSet>(transaktion);
    m_gruppe->setSql(BetriebsgruppenSql());
    m_gruppe->setKeyFields({QStringLiteral("ID")});
    m_gruppe->setGenerator(QStringLiteral("ID"), QStringLiteral("G_BETRIEBSGRUPPEN"));
    m_gruppe->open();
    if (id <= 0) {
        m_gruppe->append();
        // A new group takes part in the GV calculation unless the user clears the box.
        m_gruppe->setValue(QStringLiteral("GV"), QStringLiteral("T"));
    } else {
        LocateInteger(*m_gruppe, QStringLiteral("ID"), id);
    }
    m_bezeichnung->setDataSet(m_gruppe.get());
    m_bezeichnung->setDataField(QStringLiteral("BEZEICHNUNG"));
    m_nummer->setDataSet(m_gruppe.get());
    m_nummer->setDataField(QStringLiteral("NUMMER"));
    m_gv->setDataSet(m_gruppe.get());
    m_gv->setDataField(QStringLiteral("GV"));
}

void TfrmBetriebsgruppe::OkClick()
{
    // If posting throws, accept() is not reached and the window stays open with the input.
    if (m_gruppe)
        SafePost(*m_gruppe);
    accept();
}

// accept() and reject() both end here, so Cancel and Escape discard the pending edit in the same
// place.
void TfrmBetriebsgruppe::done(int result)
{
    if (result != QDialog::Accepted)
        DatensatzVerwerfen(m_gruppe.get());
    QDialog::done(result);
}
