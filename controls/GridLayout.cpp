/*
 * Converts a grid layout to and from one settings section, with a key per column and one for the
 * sort order. Reading tolerates damaged column entries by skipping them.
 */
#include "GridLayout.h"

#include "IniFile.h"

namespace {

const QString columnPrefix = QStringLiteral("Spalte_");
const QString sortKey = QStringLiteral("Sortierung");

} // namespace

// The pointer leads into columns and is valid only until that vector changes.
const GridLayout::Column *GridLayout::find(const QString &name) const
{
    for (const Column &c : columns) {
        if (QString::compare(c.name, name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

std::optional<GridLayout> GridLayout::read(const IniFile &ini, const QString &section)
{
    if (!ini.hasSection(section))
        return std::nullopt;
    GridLayout layout;
    const QStringList keys = ini.keys(section);
    for (const QString &key : keys) {
        if (!key.startsWith(columnPrefix, Qt::CaseInsensitive))
            continue;
        const QStringList parts = ini.value(section, key).split(u';');
        bool okPos = false, okWidth = false;
        // value() gives an empty string for a missing part, which fails toInt, so an entry without
        // place or width is skipped.
        const int position = parts.value(0).toInt(&okPos);
        const int width = parts.value(1).toInt(&okWidth);
        if (!okPos || !okWidth || width < 0)
            continue; // a damaged entry leaves the column as designed
        // Only "0" hides a column: "3;60" gives place 3, width 60, visible.
        layout.columns.push_back(Column{.name = key.mid(columnPrefix.size()),
            .position = position,
            .width = width,
            .visible = parts.value(2) != u"0"});
    }
    const QStringList sort = ini.value(section, sortKey).split(u';');
    layout.sortColumn = sort.value(0).trimmed();
    layout.sortDescending = sort.value(1).trimmed() == u"ab";
    return layout;
}

void GridLayout::write(IniFile &ini, const QString &section) const
{
    for (const Column &c : columns) {
        ini.setValue(section, columnPrefix + c.name,
            QStringLiteral("%1;%2;%3").arg(c.position).arg(c.width).arg(c.visible ? 1 : 0));
    }
    // An unsorted grid writes an empty value over an earlier sort column.
    ini.setValue(section, sortKey,
        sortColumn.isEmpty()
            ? QString()
            : sortColumn + (sortDescending ? QStringLiteral(";ab") : QStringLiteral(";auf")));
}
