#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A failure of the backup engine. ProgHalt: the program has no database connection any more
// and must end; Protokoll: the log is worth showing.
class EBackupError : public std::runtime_error
{
public:
    EBackupError(const QString &meldung, bool progHalt, bool protokoll);

    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] bool ProgHalt() const { return m_progHalt; }
    [[nodiscard]] bool Protokoll() const { return m_protokoll; }

private:
    QString m_message;
    bool m_progHalt;
    bool m_protokoll;
};

enum TZipFehler : int { zfKeinFehler, zfKeineZipDatei, zfKommentarFehler };

// Backs the database up into one zip archive ("bovaro.gbk" from the engine's backup service
// plus a copy of the settings file, with a recognisable comment) and restores it from such an
// archive. One object per backup or restore; the default archive name follows from the time
// the object was made.
//
// Nothing is replaced before its successor is proven: the archive is written under a
// temporary name of its own, read back, flushed and only then renamed to BackupDatei; a
// restore builds the
// database in a new file beside the live one and checks it while the program still runs on
// the old one. Only then OnDeinit closes the program's connections, the files are swapped and
// OnInit reopens; if reopening fails the old database and settings file are put back. So every
// failure before OnDeinit leaves the program running (ProgHalt false), and no failure loses the
// data the program had.
//
// The services run in a worker thread; the caller's thread keeps handling events meanwhile
// (user input excluded), and progress arrives on the caller's thread.
class TBackupRestore
{
public:
    TBackupRestore();
    ~TBackupRestore();
    TBackupRestore(const TBackupRestore &) = delete;
    TBackupRestore &operator=(const TBackupRestore &) = delete;

    // A local file, or "host:path" for a database on a server (backup only).
    void SetDBName(const QString &name);
    [[nodiscard]] const QString &DBName() const { return m_dbName; }
    // Empty: Sicherungsverzeichnis + "yyyy-MM-dd-hh-mm-ss.zip" of the creation time.
    [[nodiscard]] QString BackupDatei();
    void SetBackupDatei(const QString &datei) { m_backupDatei = datei; }
    QString Sicherungsverzeichnis;
    QString Benutzer = QStringLiteral("SYSDBA"); // the database administrator
    QString Passwort; // never logged
    QString IniDatei; // full name of the settings file
    QString DateinameIni = QStringLiteral("Bovaro.ini"); // its name inside the archive
    QString TempOrdner; // where the private temporary folders go; empty: the system's
    // Whether an existing BackupDatei is replaced (a slot of the automatic rotation, a name
    // the user confirmed). Otherwise an archive of that name is never overwritten: the backup
    // is refused naming it, also when another backup made it a moment ago.
    bool Ueberschreiben = false;

    [[nodiscard]] const QStringList &Log() const { return m_log; }
    void AddLog(const QString &zeile) { m_log.append(zeile); }

    std::function<void(const QString &msg)> OnProgress; // "..." every 100 lines of output
    std::function<void()> OnDeinit; // close every connection to the database now
    std::function<void()> OnInit; // reopen; an exception counts as failure

    void StartBackup();
    void StartRestore(bool inclIni);

    // Whether datei is a zip archive with our comment (then kommentar is the whole comment).
    [[nodiscard]] static TZipFehler TestValidSicherung(const QString &datei, QString &kommentar);
    [[nodiscard]] static QString Kommentar(const QDateTime &zeit);
    static const QString kKommentarAnfang;
    static const QString kBackupEintrag; // "bovaro.gbk"

private:
    void MeldeFortschritt(const QString &text);
    void dienstZeile(const QString &zeile);
    [[nodiscard]] QString tempOrdner() const;

    QString m_dbName;
    QString m_backupDatei;
    QDateTime m_backupZeit;
    QStringList m_log;
    int m_zeilen = 0;
};

// The name a restore builds a file under, beside the live one (database and settings file);
// the start removes or completes what a killed restore left under it.
[[nodiscard]] QString RuecksicherungArbeitsname(const QString &datei);
