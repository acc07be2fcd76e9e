/*
 * Edits one row of T_BETRIEBSSTAETTEN through a dataset of its own in the caller's transaction.
 * Init fills the group list, opens the dataset, finds the given site or appends a new one and then
 * binds the two editors, so it has to come before any use of the dialog. The group has no bound
 * editor: gruppeAnzeigen carries it from the dataset to the combo box, gruppeGewaehlt carries a
 * choice back. OkClick posts the row and accepts; done cancels an unsaved row on every other way
 * out.
 */
#include "FBetriebsstaette.h"

#include "FSettingBase.h"
#include "core/help/Hilfe.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/Meldungen.h>
#include <db/DataSet.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by select and refresh, so a row re-read by its ID has the same columns as the list.
// GRP_BEZEICHNUNG, GV, NUMMER and BNR are only read; insert and update write the other four
// columns.
const QString kAuswahl
    = QStringLiteral("SELECT ID, BEZEICHNUNG, GRUPPE, STANDARD, GRP_BEZEICHNUNG, GV, NUMMER, BNR "
                     "FROM V_BETRIEBSSTAETTEN_GRUPPEN");

} // namespace

db::DataSetSql BetriebsstaettenSql()
{
    return {.select = kAuswahl + QStringLiteral(" ORDER BY BEZEICHNUNG"),
        .refresh = kAuswahl + QStringLiteral(" WHERE ID = :ID"),
        .insert = QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, "
                                 "STANDARD) VALUES (:ID, :BEZEICHNUNG, :GRUPPE, :STANDARD)"),
        .update = QStringLiteral("UPDATE T_BETRIEBSSTAETTEN SET BEZEICHNUNG = :BEZEICHNUNG, "
                                 "GRUPPE = :GRUPPE, STANDARD = :STANDARD WHERE ID = :OLD_ID"),
        .remove = QStringLiteral("DELETE FROM T_BETRIEBSSTAETTEN WHERE ID = :OLD_ID")};
}

TfrmBetriebsstaette::TfrmBetriebsstaette(QWidget *parent)
    : QDialog(parent)
    , m_bezeichnung(new TDBHVBaseEdit(this))
    , m_gruppen(new QComboBox(this))
    , m_standard(new TDBVoCheckbox(QStringLiteral("Standardbetrieb"), this))
{
    setWindowTitle(QStringLiteral("Betriebsstätte"));
    // The same help topic as the "Betriebsstätten" page of the settings dialog.
    SetzeHilfeKontext(this, 13130);
    m_bezeichnung->setMaxLength(50);
    m_gruppen->setMaxVisibleItems(10);
    m_standard->setValueChecked(QStringLiteral("T"));
    m_standard->setValueUnchecked(QStringLiteral("F"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Bezeichnung:"), m_bezeichnung);
    form->addRow(QStringLiteral("Betriebsgruppe:"), m_gruppen);
    form->addRow(m_standard);

    // activated comes only from a choice by the user, not from setCurrentIndex, so gruppeAnzeigen
    // does not write the group back and put the row into edit.
    connect(m_gruppen, &QComboBox::activated, this, &TfrmBetriebsstaette::gruppeGewaehlt);
    auto *knoepfe = OkAbbrechenZeile(
        *this, new QPushButton(QStringLiteral("Ok"), this), [this] { OkClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(knoepfe);
    setMinimumWidth(380);
}

TfrmBetriebsstaette::~TfrmBetriebsstaette()
{
    // The dataset is a member and dies before QDialog's destructor deletes the child widgets; the
    // editors must let go of it while it still exists.
    m_bezeichnung->setDataSet(nullptr);
    m_standard->setDataSet(nullptr);
}

void TfrmBetriebsstaette::Init(db::Transaction &transaktion, db::DataSet &gruppen, int id)
{
    // Entry i of the combo box and item i of m_gruppenIds must be the same group, as both
    // directions translate by position. The rows are read by index, and the current row of gruppen
    // is still needed below as the default group.
    m_gruppen->clear();
    m_gruppenIds.Clear();
    const int idSpalte = gruppen.fieldIndex(QStringLiteral("ID"));
    const int nameSpalte = gruppen.fieldIndex(QStringLiteral("BEZEICHNUNG"));
    for (int row = 0; row < gruppen.rowCount(); ++row) {
        m_gruppenIds.Add(quint32(db::toVariant(gruppen.value(row, idSpalte)).toInt()));
        m_gruppen->addItem(db::toVariant(gruppen.value(row, nameSpalte)).toString().trimmed());
    }

    m_staette = std::make_unique<db::DataSet>(transaktion);
    m_staette->setSql(BetriebsstaettenSql());
    m_staette->setKeyFields({QStringLiteral("ID")});
    m_staette->setGenerator(QStringLiteral("ID"), QStringLiteral("G_BETRIEBSSTAETTEN"));
    m_staette->setFieldLabel(QStringLiteral("GRUPPE"), QStringLiteral("Betriebsgruppe"));
    m_staette->setFieldLabel(QStringLiteral("STANDARD"), QStringLiteral("Standardbetrieb"));
    // The group can be missing when there was none to preselect. The check hangs on the dataset,
    // so it covers every post and not just the one from OkClick.
    m_staette->beforePost = [this](db::DataSet &daten) {
        if (daten.field(QStringLiteral("GRUPPE")).isNull())
            FehlerUndAbbruch(m_gruppen, QStringLiteral("Bitte wählen Sie eine Betriebsgruppe."));
    };
    // A save may take the group another seat stored meanwhile: the list shows it.
    connect(m_staette.get(), &db::DataSet::rowChanged, this, [this] { gruppeAnzeigen(); });
    m_staette->open();
    if (id <= 0) {
        // Must be asked before append, which adds a row of its own.
        const bool erste = m_staette->isEmpty();
        m_staette->append();
        m_staette->setValue(
            QStringLiteral("STANDARD"), erste ? QStringLiteral("T") : QStringLiteral("F"));
        if (!gruppen.isEmpty())
            m_staette->setValue(
                QStringLiteral("GRUPPE"), gruppen.field(QStringLiteral("ID")).asInt(0));
        if (erste)
            m_staette->setValue(QStringLiteral("BEZEICHNUNG"), QStringLiteral("Stall"));
    } else {
        LocateInteger(*m_staette, QStringLiteral("ID"), id);
    }
    // Taken after the defaults are set, so a new first site counts as standard too: it starts with
    // "T" and OkClick will not let it be unmarked. A second site starts with "F" and may be
    // switched freely.
    m_warStandard = m_staette->field(QStringLiteral("STANDARD")).asString().trimmed() == u"T";
    m_bezeichnung->setDataSet(m_staette.get());
    m_bezeichnung->setDataField(QStringLiteral("BEZEICHNUNG"));
    m_standard->setDataSet(m_staette.get());
    m_standard->setDataField(QStringLiteral("STANDARD"));
    gruppeAnzeigen();
}

void TfrmBetriebsstaette::gruppeAnzeigen()
{
    const int gruppe = m_staette->field(QStringLiteral("GRUPPE")).asInt(0);
    m_gruppen->setCurrentIndex(m_gruppenIds.Find(quint32(gruppe)));
}

void TfrmBetriebsstaette::gruppeGewaehlt(int index)
{
    if (index >= 0 && index < m_gruppenIds.Count())
        m_staette->setValue(QStringLiteral("GRUPPE"), int(m_gruppenIds.GetItems(index)));
}

void TfrmBetriebsstaette::OkClick()
{
    if (!m_staette)
        return;
    // Only the change from standard to not standard is refused. The flag is put back to "T", which
    // the bound checkbox shares, and the dialog stays open with the other entries kept.
    if (m_warStandard
        && m_staette->field(QStringLiteral("STANDARD")).asString().trimmed() == u"F") {
        ZeigeFehler(QStringLiteral("Damit diese Betriebsstätte nicht mehr als Standard\n"
                                   "verwendet wird, müssen Sie eine andere Betriebsstätte\n"
                                   "als Standard markieren."));
        // Writing a field needs a row in edit or insert state; a new site is already in insert and
        // must not be switched.
        if (m_staette->state() == db::DataSetState::Browse)
            m_staette->edit();
        m_staette->setValue(QStringLiteral("STANDARD"), QStringLiteral("T"));
        return;
    }
    SafePost(*m_staette);
    accept();
}

void TfrmBetriebsstaette::done(int result)
{
    // accept, reject and the window's close button all end in done. After "Ok" the row is already
    // posted, so only the other results have something to drop.
    if (result != QDialog::Accepted)
        DatensatzVerwerfen(m_staette.get());
    QDialog::done(result);
}
