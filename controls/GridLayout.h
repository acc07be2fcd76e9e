#pragma once

#include <QString>

#include <optional>
#include <vector>

class IniFile;

// The user's layout of one grid view: per column its place, width and visibility, and the
// sort column. Stored as one section of the settings file, named after the window and the view:
//   [TfrmMelkenListe]
//   Spalte_MENGE1=3;60;1        place;width;visible
//   Sortierung=KNRDISPLAY;auf   column;auf|ab (empty: unsorted)
struct GridLayout
{
    struct Column
    {
        QString name;
        int position = 0;
        int width = 0;
        bool visible = true;
    };
    std::vector<Column> columns;
    QString sortColumn; // empty: not sorted
    bool sortDescending = false;

    [[nodiscard]] const Column *find(const QString &name) const;

    // Reads the section; nullopt when the file has no such section.
    [[nodiscard]] static std::optional<GridLayout> read(const IniFile &ini, const QString &section);
    // Writes the section's keys (other sections and keys stay as they are).
    void write(IniFile &ini, const QString &section) const;
};
