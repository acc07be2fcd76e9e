/*
 * Edits one farm group record in a modal dialog and brings its farm number into a uniform 15-digit
 * form. Init must run before the dialog is shown: it opens the data set, picks or appends the
 * record and binds the three fields. OkClick checks and normalises the number, posts the record
 * and accepts; any other way of closing discards the changes in done.
 */
#include "FBetriebsgruppe.h"

#include "FSettingBase.h"
#include "core/help/Hilfe.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/Meldungen.h>
#include <db/DataSet.h>
#include <db/TableSql.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// BNR is a formatted copy of NUMMER computed by the SELECT, so it is missing from the column list.
db::DataSetSql BetriebsgruppenSql()
{
    return db::tableSql({.table = QStringLiteral("T_BETRIEBSGRUPPEN"),
        .columns = {QStringLiteral("BEZEICHNUNG"), QStringLiteral("NUMMER"), QStringLiteral("GV")},
        .orderBy = QStringLiteral("BEZEICHNUNG"),
        .selectList = QStringLiteral("ID, BEZEICHNUNG, NUMMER, GV, CASE WHEN NUMMER IS NULL THEN "
                                     "NULL ELSE HVBO_FORMATBNR(NUMMER) END AS BNR")});
}

// Blank input gives an empty string, which means no number, while nullopt means an invalid one.
// For example, "12 3456 789012" becomes "276123456789012", and 14 digits give nullopt.
std::optional<QString> NormaleBetriebsnummer(const QString &eingabe)
{
    QString nummer;
    for (const QChar c : eingabe) {
        if (!c.isSpace())
            nummer.append(c);
    }
    if (nummer.isEmpty())
        return nummer;
    if (nummer.size() == 12)
        nummer.prepend(QStringLiteral("276"));
    // The check runs after the prefix is added, so twelve letters reach the length of 15 but still
    // fail here. Only 0 to 9 count, not the digits of other scripts.
    const bool ziffern = std::all_of(
        nummer.cbegin(), nummer.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ziffern || nummer.size() != 15)
        return std::nullopt;
    return nummer;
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
    // Room for the blanks of the number as printed on the farm's papers; stored without them.
    m_nummer->setMaxLength(20);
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

// The input fields are child widgets, which Qt deletes only after the members of this class are
// gone. They are detached here so that they do not point to a destroyed data set.
TfrmBetriebsgruppe::~TfrmBetriebsgruppe()
{
    m_bezeichnung->setDataSet(nullptr);
    m_nummer->setDataSet(nullptr);
    m_gv->setDataSet(nullptr);
}

void TfrmBetriebsgruppe::Init(db::Transaction &transaktion, int id)
{
    m_gruppe = std::make_unique<db::DataSet>(transaktion);
    m_gruppe->setSql(BetriebsgruppenSql());
    m_gruppe->setKeyFields({QStringLiteral("ID")});
    m_gruppe->setGenerator(QStringLiteral("ID"), QStringLiteral("G_BETRIEBSGRUPPEN"));
    m_gruppe->open();
    // An id of 0 or less means a new group, which starts with the GV box ticked.
    if (id <= 0) {
        m_gruppe->append();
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
    if (m_gruppe) {
        const db::Field feld = m_gruppe->field(QStringLiteral("NUMMER"));
        if (!feld.isNull()) {
            const std::optional<QString> nummer = NormaleBetriebsnummer(feld.asString());
            if (!nummer) {
                // This call must leave the function, because the number is dereferenced right
                // after it.
                FehlerUndAbbruch(m_nummer,
                    QStringLiteral("Die Betriebsnummer muß 12 Ziffern (ohne Länderkennung) oder "
                                   "15 Ziffern (mit Länderkennung, z. B. 276) haben."));
            }
            // The field is written only when normalising changed it or nothing is left; blanks
            // alone are stored as NULL.
            if (*nummer != feld.asString() || nummer->isEmpty()) {
                // A record already being edited or inserted must not be switched to edit again.
                if (m_gruppe->state() == db::DataSetState::Browse)
                    m_gruppe->edit();
                if (nummer->isEmpty())
                    m_gruppe->setNull(QStringLiteral("NUMMER"));
                else
                    m_gruppe->setValue(QStringLiteral("NUMMER"), *nummer);
            }
        }
        SafePost(*m_gruppe);
    }
    accept();
}

void TfrmBetriebsgruppe::done(int result)
{
    // Escape and the close button also arrive here through reject, so one place covers each way of
    // cancelling.
    if (result != QDialog::Accepted)
        DatensatzVerwerfen(m_gruppe.get());
    QDialog::done(result);
}
