/*
 * Binds the date and remark editors to the delivery record of the base dialog, which receives the
 * table, its columns and its ID generator from here.
 */
#include "FContainerLieferung.h"

#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/ProgrammDatum.h>

#include <QFormLayout>

using namespace Qt::StringLiterals;

TfrmContainerLieferung::TfrmContainerLieferung(QWidget *owner)
    : TfrmContainerEditBasis(owner, u"Lieferung"_s, u"T_CONTAINER_LIEFERUNG"_s,
        {u"ID"_s, u"DATUM"_s, u"BEMERKUNG"_s}, u"GEN_T_CONTAINER_LIEFERUNG_ID"_s)
{
    // Presets the date of a new delivery. The handler is set in the constructor, so it is in place
    // before a caller can run Neu().
    Datensatz().onNewRecord = [](db::DataSet &ds) { ds.setValue(u"DATUM"_s, ProgrammDatum()); };
    m_datum = new TDBHVDateEdit(this);
    m_datum->setObjectName(u"Datum"_s);
    m_datum->setDataSet(&Datensatz());
    m_datum->setDataField(u"DATUM"_s);
    m_bemerkung = new TDBMemo(this);
    m_bemerkung->setObjectName(u"Bemerkung"_s);
    m_bemerkung->setDataSet(&Datensatz());
    m_bemerkung->setDataField(u"BEMERKUNG"_s);
    Formular()->addRow(u"Datum"_s, m_datum);
    Formular()->addRow(u"Bemerkung:"_s, m_bemerkung);
    resize(360, 220);
}
