#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows of a list as they are exported: typed cells as db/ reads them (QString, int,
// qint64, double, db::Decimal, bool, QDate, QTime, QDateTime or null), titles from the list's
// screen design.
struct ExportTabelle
{
    QString titel;
    QStringList spalten;
    QList<Qt::Alignment> ausrichtung; // per column; missing: left
    QList<QList<QVariant>> zeilen;
    QDate erstellt; // "Erstellt:" line; invalid: none
};

enum class ExportFormat { HTML, Excel, Word, Text, CSV, TextTab, RTF, Zwischenablage };

struct ExportFormatInfo
{
    ExportFormat format;
    QString name;   // as the format list shows it
    QString filter; // file dialog filter
    QString endung; // file extension without the dot
};
[[nodiscard]] const QList<ExportFormatInfo> &ExportFormate();

// A cell as text, as the grid and the printout show it (DisplayFormat): dates dd.MM.yyyy,
// date and time "hh:mm dd.MM.yyyy", times hh:mm, numbers with the decimal comma, Booleans
// "Wahr"/"Falsch".
[[nodiscard]] QString ExportZellenText(const QVariant &wert);

// The text formats, complete files (UTF-8). CSV separates by ";" (numbers carry the decimal
// comma) and quotes cells with ";", quotes or line breaks; the tab format quotes the same way.
[[nodiscard]] QByteArray ExportCsv(const ExportTabelle &tabelle, QChar trenner = u';');
[[nodiscard]] QByteArray ExportTextTab(const ExportTabelle &tabelle);
// Fixed-width columns; a cell of several lines continues below, and records are then
// separated by a blank line.
[[nodiscard]] QByteArray ExportText(const ExportTabelle &tabelle);
[[nodiscard]] QByteArray ExportHtml(const ExportTabelle &tabelle);
[[nodiscard]] QByteArray ExportWord(const ExportTabelle &tabelle); // HTML that Word reads
[[nodiscard]] QByteArray ExportRtf(const ExportTabelle &tabelle);
// Writes the spreadsheet file; throws std::runtime_error with a German text on failure.
void ExportXlsx(const ExportTabelle &tabelle, const QString &datei);

// Writes the table in the format to the file (or the clipboard); throws std::runtime_error
// with a German text when the file cannot be written.
void SchreibeExport(const ExportTabelle &tabelle, ExportFormat format, const QString &datei);
