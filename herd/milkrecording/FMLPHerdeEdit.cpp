/*
 * Edits one herd average of a test day. The number fields are made by zahlFeld, but the farm
 * number sits in an editable combo box that is joined to its field by hand: a change of text is
 * written to the data set, and betriebZeigen copies the field back after a load. Init fills the
 * list and has to run before Neu or Bearbeiten, since it empties the box without touching the
 * field.
 */
#include "FMLPHerdeEdit.h"

#include <controls/DbFloat.h>
#include <controls/FieldLink.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/TableSql.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int kHilfeKontext = 8000;
const QString kBetrieb = QStringLiteral("BETRIEB");
} // namespace

TfrmMLPHerdeEdit::TfrmMLPHerdeEdit(QWidget *owner)
    : TMLPEditDialog(owner,
        {.table = QStringLiteral("T_PROBEMELKEN_HERDE"),
            .columns = {QStringLiteral("PROBEMELKEN"), QStringLiteral("BETRIEB"),
                QStringLiteral("MILCH"), QStringLiteral("FETTKG"), QStringLiteral("EIWEISKG"),
                QStringLiteral("FETTPRO"), QStringLiteral("EIWEISPRO")},
            .where = QStringLiteral("ID = :ID"),
            .generator = QStringLiteral("G_PROBEMELKEN_HERDE"),
            .canRemove = false},
        kHilfeKontext)
{
    setWindowTitle(QStringLiteral("Herdendurchschnitt bearbeiten"));
    m_betrieb = new QComboBox(this);
    m_betrieb->setObjectName(kBetrieb);
    m_betrieb->setEditable(true);
    // A typed number goes to the data set but is not added to the list.
    m_betrieb->setInsertPolicy(QComboBox::NoInsert);
    m_betrieb->lineEdit()->setMaxLength(20);
    form()->addRow(QStringLiteral("Betriebsnummer"), m_betrieb);
    form()->addRow(QStringLiteral("Milchleistung"), zahlFeld(QStringLiteral("MILCH"), 0, 99999));
    form()->addRow(QStringLiteral("Fett (kg)"), zahlFeld(QStringLiteral("FETTKG"), 0, 2000));
    form()->addRow(QStringLiteral("Fett (%)"), zahlFeld(QStringLiteral("FETTPRO"), 2, 100));
    form()->addRow(QStringLiteral("Eiweis (kg)"), zahlFeld(QStringLiteral("EIWEISKG"), 0, 2000));
    form()->addRow(QStringLiteral("Eiweis (%)"), zahlFeld(QStringLiteral("EIWEISPRO"), 2, 100));

    // The farm number is written as it is typed or picked; an empty text is NULL, which the
    // database refuses with its own text.
    connect(m_betrieb, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        db::DataSet &ds = Daten();
        // An empty result has no row to write to. The test is limited to Browse, so a row just
        // being appended is still written.
        if (!ds.isOpen() || (ds.state() == db::DataSetState::Browse && ds.isEmpty()))
            return;
        const QString t = text.trimmed();
        // Compared without outer spaces: a blank typed after "123" does not count as a change.
        if (ds.field(kBetrieb).asString().trimmed() == t)
            return;
        if (t.isEmpty())
            ds.setNull(kBetrieb);
        else
            ds.setValue(kBetrieb, t);
    });
    resize(300, 240);
}

TfrmMLPHerdeEdit::~TfrmMLPHerdeEdit() = default;

void TfrmMLPHerdeEdit::Init()
{
    QStringList betriebe;
    DM->GetSQLValuesString(TAEdit(),
        QStringLiteral("SELECT DISTINCT BETRIEB FROM T_PROBEMELKEN_HERDE "
                       "ORDER BY BETRIEB NULLS LAST"),
        false, {}, 0, betriebe);
    // Clearing and refilling changes the text; without the blocker the handler would write those
    // texts into the open row.
    const QSignalBlocker sperre(m_betrieb);
    m_betrieb->clear();
    m_betrieb->addItems(betriebe);
    m_betrieb->setCurrentIndex(-1);
}

void TfrmMLPHerdeEdit::Neu(int probemelken)
{
    setWindowTitle(QStringLiteral("Neuer Herdendurchschnitt"));
    // An ID of -1 is meant to match no row, so the data set opens empty for the append.
    Daten().setParam(QStringLiteral("ID"), -1);
    oeffnen();
    Daten().append();
    Daten().setValue(QStringLiteral("PROBEMELKEN"), probemelken);
    betriebZeigen();
    m_betrieb->setFocus();
}

void TfrmMLPHerdeEdit::Bearbeiten(int id)
{
    Daten().setParam(QStringLiteral("ID"), id);
    oeffnen();
    // If the average no longer exists, nothing is put into edit state and the handler above
    // ignores what is typed into the box.
    if (!Daten().isEmpty())
        Daten().edit();
    betriebZeigen();
    m_betrieb->setFocus();
}

// Has to follow each load, or the box would go on showing the number of the row before. The
// signals are blocked because showing a number is no input.
void TfrmMLPHerdeEdit::betriebZeigen()
{
    const QSignalBlocker sperre(m_betrieb);
    m_betrieb->setEditText(Daten().field(kBetrieb).asString().trimmed());
}
