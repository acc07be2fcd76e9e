#pragma once

#include "ListenExportFormate.h"

#include <functional>

namespace db {
class Database;
class DataSet;
} // namespace db

// Column titles for the fields of a list's rows: the first design row whose field
// reference without its first "." names the field gives the title, else the field name.
struct ListenFeldTitel
{
    QString feld;
    QString titel;
};
[[nodiscard]] QStringList ExportSpaltenTitel(const QStringList &felder,
                                             const QList<ListenFeldTitel> &design);

// Where the user's choice of format and file comes from. The program shows the dialog
// "Exportiere Liste"; tests install their own. false: cancelled.
using ExportZielWahl = std::function<bool(ExportFormat &format, QString &datei)>;
void SetExportZielWahl(ExportZielWahl wahl); // nullptr: the dialog again

// Writes the rows of a list. Without daten the list's stored SQL is run (farm-site filter
// applied) in a read-only transaction of its own; with daten, the rows the caller shows.
// The header is titel, or the list's stored title when titel is empty.
class TdmListenExport
{
public:
    explicit TdmListenExport(db::Database &datenbank);
    ~TdmListenExport();

    [[nodiscard]] ExportTabelle LeseTabelle(int liste, int betriebsstaette,
                                            const QString &titel,
                                            const db::DataSet *daten = nullptr);
    // Asks for format and file (and before overwriting); false when the user cancelled.
    bool DoExport(int liste, int betriebsstaette, const QString &titel,
                  const db::DataSet *daten = nullptr);

private:
    db::Database &m_datenbank;
};

// Asks for format and file (and before overwriting a file) and writes the table; false when
// the user cancelled. For windows whose rows are not a designed list.
bool ExportiereTabelle(const ExportTabelle &tabelle);

// Through the data module's database.
void ExportiereListe(int listeId, int betriebsstaette, const QString &titel);
void ExportiereListe(int listeId, int betriebsstaette, const db::DataSet &daten,
                     const QString &titel);
