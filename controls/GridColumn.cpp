/*
 * Maps a cell value to 1, 0 or -1 by comparing it with the column's checked and unchecked values.
 */
#include "GridColumn.h"

int GridColumn::tickOf(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return -1;
    if (checkedValue.metaType().id() == QMetaType::Bool) {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return value.toBool() ? 1 : 0;
        default:
            return -1;
        }
    }
    // With "T" as checkedValue, "T" gives 1.
    const QString text = value.toString();
    if (text == checkedValue.toString())
        return 1;
    if (text == uncheckedValue.toString())
        return 0;
    return -1;
}
