#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One line of the file-version list.
struct TFileInfo
{
    QString Filename;
    QString Path;
    QString Version;
    QString Description;
    bool HashOk = true;
};

// Collects files and every shared library they need (ELF DT_NEEDED, found beside the file,
// along its RUNPATH, or in the system's library folders), each once.
class TFilesVersionInfo
{
public:
    void Clear() { m_modules.clear(); }
    // Adds the file and, recursively, the libraries it needs.
    void AddFile(const QString &datei);
    // Adds every library the running program has loaded.
    void AddLoaded();
    [[nodiscard]] const QStringList &Modules() const { return m_modules; }
    // "name;folder;version;description"; the name only for a file that is no readable ELF file.
    [[nodiscard]] static QString GetModuleByName(const QString &datei);

    // The libraries an ELF file names as needed, and its RUNPATH folders; empty when it is no
    // ELF file.
    [[nodiscard]] static QStringList Needed(const QString &datei, QStringList *runpath = nullptr);
    // The version a library's real file name carries ("libz.so.1.2.13" -> "1.2.13").
    [[nodiscard]] static QString Version(const QString &datei);

private:
    void hinzu(const QString &datei);
    QStringList m_modules;
};

// The list as the window shows it: the program first, then the server-function library, then
// every other file in name order.
[[nodiscard]] std::vector<TFileInfo> SammleDateiVersionen(
    const QString &programm, const QString &udfBibliothek, bool geladene = true);

// The text for the clipboard (lines ended by CR LF).
[[nodiscard]] QString VersionsText(const QString &programmverzeichnis, const QString &datenbank,
    const QString &version, const QString &betriebssystem, const std::vector<TFileInfo> &dateien);

// The server-function library: below the program folder, beside it in a build, or in the
// engine's UDF folder; empty when none is found.
[[nodiscard]] QString UdfBibliothek(const QString &programmverzeichnis);

// The operating system as the information windows name it.
[[nodiscard]] QString BetriebssystemText();
