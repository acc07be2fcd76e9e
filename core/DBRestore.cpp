/*
 * Restores the database, and on request the settings file, from a zip archive. First the archive
 * is unpacked into a temporary folder and a new database is built and tested beside the live one,
 * so a failure up to there leaves the live data alone. Then OnDeinit is called, the two database
 * files change places, the settings are written and OnInit is called. Once the new file is in
 * place, a later failure goes through one rollback that brings back the old database and settings.
 * EBackupError carries false as its second argument before OnDeinit and true afterwards.
 */
#include "DBBackup.h"

#include "DBBackupPrivate.h"
#include "DatenbankVerbindung.h"

#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Service.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace backup_detail;

namespace {

const QString kNichtAlle = QStringLiteral("Das Backup enthält nicht alle notwendigen Dateien");
const QString kIniFehler
    = QStringLiteral("Rücksicherung der Rechner-Einstellungen ist fehlgeschlagen");
const QString kUnlesbar = QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden");
const QString kNurLokal = QStringLiteral(
    "Eine Datenbank auf einem Server kann nur auf dem Server selbst rückgesichert werden");
const QString kWiederherstellen
    = QStringLiteral("Die Datenbank konnte aus der Sicherung nicht wiederhergestellt werden");
const QString kErsetzen = QStringLiteral("Die Datenbank konnte nicht ersetzt werden");

// The entries go to fixed names in a private folder: an entry's own name (a path, "../..")
// never decides where anything is written.
struct Ausgepackt
{
    // QTemporaryDir deletes its folder with all contents when it is destroyed, so the unpacked
    // files disappear on a normal end and on an exception alike.
    explicit Ausgepackt(const QString &vorlage)
        : ordner(vorlage)
    {
    }
    QTemporaryDir ordner;
    QString backup;
    QString ini; // empty unless asked for
};

// QSaveFile writes to a temporary file and takes the place of the target only in commit(). After a
// short write or a failed open the old content therefore stays whole and the result is false.
bool schreiben(const QString &datei, const QByteArray &inhalt)
{
    QSaveFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size() && f.commit();
}

// A name beside the database that no earlier run left behind.
QString freierName(const QString &basis)
{
    QString name = basis;
    // Counting starts at 2: if "x" and "x-2" exist, the result is "x-3".
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = basis + u'-' + QString::number(i);
    return name;
}

} // namespace

void TBackupRestore::StartRestore(bool inclIni)
{
    const QString archivName = BackupDatei();
    auto teile
        = std::make_unique<Ausgepackt>(QDir(tempOrdner()).filePath(QStringLiteral("hvbo-XXXXXX")));
    if (!teile->ordner.isValid())
        throw EBackupError(kUnlesbar, false, true);
    {
        QString fehler;
        std::optional<Archiv> archiv = Archiv::oeffnen(archivName, ZIP_RDONLY, &fehler);
        if (!archiv) {
            m_log.append(fehler);
            throw EBackupError(kUnlesbar, false, true);
        }
        // Both entries are looked up before anything is unpacked. The settings entry is required
        // only with inclIni; without it an archive lacking that entry is accepted.
        const std::optional<zip_uint64_t> backup = archiv->eintrag(kBackupEintrag);
        const std::optional<zip_uint64_t> ini
            = inclIni ? archiv->eintrag(DateinameIni) : std::nullopt;
        if (!backup || (inclIni && !ini))
            throw EBackupError(kNichtAlle, false, true);
        const auto auspacken = [&](zip_uint64_t index, const QString &name) {
            const QString ziel = teile->ordner.filePath(name);
            QFile datei(ziel);
            // An empty text means success here. flush() is checked as well, because buffered data
            // may fail to reach a full disk only at that point.
            fehler = datei.open(QIODevice::WriteOnly) ? archiv->lesen(index, &datei)
                                                      : datei.errorString();
            if (!fehler.isEmpty() || !datei.flush()) {
                m_log.append(fehler.isEmpty() ? datei.errorString() : fehler);
                throw EBackupError(kUnlesbar, false, true);
            }
            return ziel;
        };
        teile->backup = auspacken(*backup, kBackupEintrag);
        if (inclIni)
            teile->ini = auspacken(*ini, QStringLiteral("einstellungen.ini"));
    }

    // The exchange below works on local files, so a database name that points to a server ends the
    // restore here.
    const DatenbankOrt ort = ZerlegeDatenbankname(m_dbName);
    if (ort.istServer())
        throw EBackupError(kNurLokal, false, true);
    const QString datenbank = QFileInfo(ort.pfad).absoluteFilePath();
    const QString neu = datenbank + QStringLiteral(".neu");

    // The new database is built beside the live one while the program still runs on it.
    MeldeFortschritt(QStringLiteral("Rücksichern ausführen  "));
    m_log.clear();
    m_zeilen = 0;
    QFile::remove(neu); // left by an earlier failed run; never the live data
    const db::ServiceConnection verbindung{QString(), Benutzer, Passwort};
    try {
        imHintergrund(
            [&](const db::ProgressLine &zeile) {
                db::Service dienst(verbindung);
                dienst.restore({.file = teile->backup,
                                   .database = neu,
                                   .pageBuffers = 3000,
                                   .fixCharset = QStringLiteral("ISO8859_1")},
                    zeile);
            },
            [this](const QString &zeile) { dienstZeile(zeile); });
        // The unpacked backup is no longer needed and its disk space is released early.
        QFile::remove(teile->backup);

        // Proof that it opens, and the values that must not survive a restore: every
        // Android device synchronises from scratch.
        db::Database probe;
        probe.attach(neu, {Benutzer, Passwort, {}});
        {
            db::Transaction ta(probe);
            db::Query q(ta,
                QStringLiteral("UPDATE T_EINSTELLUNGEN SET WERT = 'T' "
                               "WHERE NAME LIKE 'Android-Dev-%-FirstSync'"));
            q.execute();
            ta.commit();
        }
        // The test connection must be closed before the file is moved to the live name.
        probe.detach();
    } catch (const std::exception &e) {
        m_log.append(QString::fromUtf8(e.what()));
        QFile::remove(neu);
        throw EBackupError(kWiederherstellen, false, true);
    }

    // Called only after the new database has been built, opened and updated; every failure before
    // this leaves the running program connected.
    if (OnDeinit)
        OnDeinit();

    // From here the program has no connection: a failure ends it, after the old files are back.
    const QString alt = freierName(datenbank + QStringLiteral(".vor-ruecksicherung"));
    // Without an existing database there is nothing to set aside, and the rollback then just
    // removes the new file.
    const bool altDa = QFileInfo::exists(datenbank);
    if (altDa && !ersetzen(datenbank, alt)) {
        QFile::remove(neu);
        throw EBackupError(kErsetzen, true, true);
    }
    // If the second step of the exchange fails, the old file goes back to its name before the
    // error is reported.
    if (!ersetzen(neu, datenbank)) {
        if (altDa)
            ersetzen(alt, datenbank);
        QFile::remove(neu);
        throw EBackupError(kErsetzen, true, true);
    }

    // The old settings are kept in memory, since the file is overwritten below. iniDa tells a file
    // that was not there from an empty one.
    QFile iniAlt(IniDatei);
    const bool iniDa = iniAlt.open(QIODevice::ReadOnly);
    const QByteArray iniInhalt = iniDa ? iniAlt.readAll() : QByteArray();
    iniAlt.close();
    // May run only after the exchange has succeeded, because it deletes whatever stands under the
    // live name before putting the old database there.
    const auto zurueck = [&] {
        QFile::remove(datenbank);
        if (altDa)
            ersetzen(alt, datenbank);
        if (iniDa)
            schreiben(IniDatei, iniInhalt);
        else
            QFile::remove(IniDatei);
        m_log.append(QStringLiteral("Die bisherige Datenbank ist wieder eingesetzt."));
    };

    try {
        if (inclIni) {
            QFile neueIni(teile->ini);
            if (!neueIni.open(QIODevice::ReadOnly) || !schreiben(IniDatei, neueIni.readAll()))
                throw EBackupError(kIniFehler, true, true);
        }
        // Handhelds must not take the restored state for newer than their own.
        IniFile datei(IniDatei);
        datei.setValue(
            QStringLiteral("Palm"), QStringLiteral("HotsyncAction"), QStringLiteral("3"));
        datei.save();
    } catch (const EBackupError &) {
        // An EBackupError already has its message and passes unchanged; other exceptions are
        // logged and turned into one.
        zurueck();
        throw;
    } catch (const std::exception &e) {
        m_log.append(QString::fromUtf8(e.what()));
        zurueck();
        throw EBackupError(kIniFehler, true, true);
    }

    try {
        if (OnInit)
            OnInit();
    } catch (...) {
        // OnInit may have got part of the way, so OnDeinit runs again before the files are
        // touched. A standard exception from it is only logged, so that the rollback still happens
        // and the error from OnInit is the one passed on.
        try {
            if (OnDeinit)
                OnDeinit();
        } catch (const std::exception &e) {
            m_log.append(QString::fromUtf8(e.what()));
        }
        zurueck();
        throw;
    }
    // The old database is given up only now, after OnInit has succeeded with the new one.
    QFile::remove(alt);
    MeldeFortschritt(QStringLiteral("Fertig"));
}
