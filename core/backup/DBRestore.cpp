#include "DBBackup.h"

#include "DBBackupPrivate.h"
#include "core/data/DatenbankVerbindung.h"

#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Service.h>
#include <db/Transaction.h>
#include <schema/DatabaseFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

#include <unistd.h>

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
const QString kTempOrdner = QStringLiteral(
    "Die Sicherung konnte nicht in den temporären Ordner %1 ausgepackt werden.\n"
    "Eine mögliche Ursache ist, dass dieses Laufwerk nicht genügend Platz bietet.");

// The entries go to fixed names in a private folder: an entry's own name (a path, "../..")
// never decides where anything is written.
struct Ausgepackt
{
    explicit Ausgepackt(const QString &vorlage)
        : ordner(vorlage)
    {
    }
    QTemporaryDir ordner;
    QString backup;
    QString ini; // empty unless asked for
};

bool schreiben(const QString &datei, const QByteArray &inhalt)
{
    QSaveFile f(datei);
    return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size() && f.commit();
}

// A second name for the file (a hard link); a copy where the file system has no links.
bool verknuepfen(const QString &datei, const QString &name)
{
    if (::link(QFile::encodeName(datei).constData(), QFile::encodeName(name).constData()) == 0)
        return true;
    return QFile::copy(datei, name) && DatabaseFile::syncFile(name);
}

// A name beside the database that no earlier run left behind.
QString freierName(const QString &basis)
{
    QString name = basis;
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = basis + u'-' + QString::number(i);
    return name;
}

// Whether the engine refused the backup for text that is not valid in its character set.
bool fehlerhafterText(const db::Error &e, const QStringList &log)
{
    constexpr long kMalformedString = 335544849;
    const auto erwaehnt = [](const QString &text) {
        return text.contains(QStringLiteral("malformed string"), Qt::CaseInsensitive);
    };
    return e.status().gdsCode == kMalformedString || erwaehnt(e.status().engineText)
        || erwaehnt(QString::fromUtf8(e.what()))
        || std::any_of(log.begin(), log.end(), erwaehnt);
}

} // namespace

void TBackupRestore::StartRestore(bool inclIni)
{
    const QString archivName = BackupDatei();
    auto teile
        = std::make_unique<Ausgepackt>(QDir(tempOrdner()).filePath(QStringLiteral("hvbo-XXXXXX")));
    const QString tempVoll = kTempOrdner.arg(QDir::toNativeSeparators(tempOrdner()));
    if (!teile->ordner.isValid()) {
        m_log.append(teile->ordner.errorString());
        throw EBackupError(tempVoll, false, true);
    }
    {
        QString fehler;
        std::optional<Archiv> archiv = Archiv::oeffnen(archivName, ZIP_RDONLY, &fehler);
        if (!archiv) {
            m_log.append(fehler);
            throw EBackupError(kUnlesbar, false, true);
        }
        const std::optional<zip_uint64_t> backup = archiv->eintrag(kBackupEintrag);
        const std::optional<zip_uint64_t> ini
            = inclIni ? archiv->eintrag(DateinameIni) : std::nullopt;
        if (!backup || (inclIni && !ini))
            throw EBackupError(kNichtAlle, false, true);
        const auto auspacken = [&](zip_uint64_t index, const QString &name) {
            const QString ziel = teile->ordner.filePath(name);
            QFile datei(ziel);
            bool amZiel = false;
            fehler = datei.open(QIODevice::WriteOnly) ? archiv->lesen(index, &datei, &amZiel)
                                                      : datei.errorString();
            const bool geschrieben = !amZiel && datei.error() == QFileDevice::NoError
                && datei.flush();
            if (!fehler.isEmpty() || !geschrieben) {
                m_log.append(fehler.isEmpty() ? datei.errorString() : fehler);
                // A full temporary disk is not a broken backup: say where it failed.
                throw EBackupError(geschrieben ? kUnlesbar : tempVoll, false, true);
            }
            return ziel;
        };
        teile->backup = auspacken(*backup, kBackupEintrag);
        if (inclIni)
            teile->ini = auspacken(*ini, QStringLiteral("einstellungen.ini"));
    }

    const DatenbankOrt ort = ZerlegeDatenbankname(m_dbName);
    if (ort.istServer())
        throw EBackupError(kNurLokal, false, true);
    // The real files: through a link the restore replaces the file itself, the link stays.
    const QString datenbank = DatabaseFile::realPath(ort.pfad);
    const QString ini = DatabaseFile::realPath(IniDatei);
    // A work name of the restore's own: the creation of a new database uses ".neu", and the
    // start puts things right by these names after a kill (StartAufraeumen).
    const QString neu = RuecksicherungArbeitsname(datenbank);
    const QString iniNeu = RuecksicherungArbeitsname(ini);
    // One program at a time on the file, from the first work file to the reopen (whose schema
    // check shares this lock): the start's clean-up and an update leave these files alone.
    const DatabaseFileLock sperre(datenbank);
    if (!sperre.held()) {
        const QString meldung = sperre.message(datenbank);
        m_log.append(meldung);
        throw EBackupError(meldung, false, true);
    }

    // The new database is built beside the live one while the program still runs on it.
    MeldeFortschritt(QStringLiteral("Rücksichern ausführen  "));
    m_log.clear();
    m_zeilen = 0;
    QFile::remove(neu); // left by an earlier failed run; never the live data
    QFile::remove(iniNeu);
    const db::ServiceConnection verbindung{QString(), Benutzer, Passwort};
    try {
        // Texts are taken as they are: the metadata of a current engine's backup is UTF-8
        // already, and "repairing" it again would garble every umlaut at each restore. Only a
        // backup the engine refuses for malformed text (written by an old engine in a single
        // byte charset) is read again as Latin-1.
        const auto ruecksichern = [&](const QString &zeichensatz) {
            imHintergrund(
                [&](const db::ProgressLine &zeile) {
                    db::Service dienst(verbindung);
                    dienst.restore({.file = teile->backup,
                                       .database = neu,
                                       .pageBuffers = 3000,
                                       .fixCharset = zeichensatz},
                        zeile);
                },
                [this](const QString &zeile) { dienstZeile(zeile); });
        };
        try {
            ruecksichern({});
        } catch (const db::Error &e) {
            if (!fehlerhafterText(e, m_log))
                throw;
            m_log.append(QString::fromUtf8(e.what()));
            m_log.append(QStringLiteral("Die Sicherung enthält Texte in einem älteren "
                                        "Zeichensatz; sie wird als ISO8859_1 gelesen."));
            QFile::remove(neu);
            ruecksichern(QStringLiteral("ISO8859_1"));
        }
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
        probe.detach();
        // The engine makes its files readable for its group; the herd's file is private.
        if (!DatabaseFile::makePrivate(neu))
            throw std::runtime_error("Die wiederhergestellte Datenbank kann nicht vor fremdem "
                                     "Zugriff geschützt werden");
        if (!DatabaseFile::syncFile(neu))
            throw std::runtime_error("Die wiederhergestellte Datenbank kann nicht auf den "
                                     "Datenträger geschrieben werden");
    } catch (const std::exception &e) {
        m_log.append(QString::fromUtf8(e.what()));
        QFile::remove(neu);
        throw EBackupError(kWiederherstellen, false, true);
    }

    // The settings file from the archive, complete beside the live one before anything is
    // swapped, so that it goes live together with the database.
    const auto hotsync = [](const QString &datei) {
        // Handhelds must not take the restored state for newer than their own.
        IniFile einstellungen(datei);
        einstellungen.setValue(
            QStringLiteral("Palm"), QStringLiteral("HotsyncAction"), QStringLiteral("3"));
        einstellungen.save();
    };
    if (inclIni) {
        try {
            QFile neueIni(teile->ini);
            if (!neueIni.open(QIODevice::ReadOnly) || !schreiben(iniNeu, neueIni.readAll())
                || !QFile::setPermissions(iniNeu, QFile::ReadOwner | QFile::WriteOwner))
                throw std::runtime_error("Einstellungsdatei nicht geschrieben");
            hotsync(iniNeu);
        } catch (const std::exception &e) {
            m_log.append(QString::fromUtf8(e.what()));
            QFile::remove(neu);
            QFile::remove(iniNeu);
            throw EBackupError(kIniFehler, false, true);
        }
    }

    if (OnDeinit)
        OnDeinit();

    // From here the program has no connection: a failure ends it, after the old files are back.
    // The live name always holds a whole database: the old one gets a second name (a hard
    // link), then one rename puts the restored one in its place.
    const QString alt = freierName(datenbank + QStringLiteral(".vor-ruecksicherung"));
    const bool altDa = QFileInfo::exists(datenbank);
    if (altDa && !verknuepfen(datenbank, alt)) {
        m_log.append(QStringLiteral("Die bisherige Datenbank kann nicht beiseitegelegt werden."));
        QFile::remove(neu);
        QFile::remove(iniNeu);
        throw EBackupError(kErsetzen, true, true);
    }
    // Durable before the old file's second name can go: the restored file's pages (synced
    // above, and again by replace), then the folder with the new names.
    if (!DatabaseFile::replace(neu, datenbank)) {
        QFile::remove(alt);
        QFile::remove(neu);
        QFile::remove(iniNeu);
        throw EBackupError(kErsetzen, true, true);
    }
    // The database is restored; a kill from here on is completed at the next start.
    QFile iniAlt(ini);
    const bool iniDa = iniAlt.open(QIODevice::ReadOnly);
    const QByteArray iniInhalt = iniDa ? iniAlt.readAll() : QByteArray();
    iniAlt.close();
    bool iniErsetzt = true;
    if (inclIni) {
        iniErsetzt = DatabaseFile::replace(iniNeu, ini);
    } else {
        try {
            hotsync(ini);
        } catch (const std::exception &e) {
            m_log.append(QString::fromUtf8(e.what()));
            iniErsetzt = false;
        }
    }
    const auto zurueck = [&] {
        if (altDa)
            DatabaseFile::replace(alt, datenbank);
        else
            QFile::remove(datenbank);
        if (iniDa)
            schreiben(ini, iniInhalt);
        else
            QFile::remove(ini);
        m_log.append(QStringLiteral("Die bisherige Datenbank ist wieder eingesetzt."));
    };
    if (!iniErsetzt) {
        QFile::remove(iniNeu);
        zurueck();
        throw EBackupError(kIniFehler, true, true);
    }

    try {
        if (OnInit)
            OnInit();
    } catch (...) {
        try {
            if (OnDeinit)
                OnDeinit();
        } catch (const std::exception &e) {
            m_log.append(QString::fromUtf8(e.what()));
        }
        zurueck();
        throw;
    }
    QFile::remove(alt);
    MeldeFortschritt(QStringLiteral("Fertig"));
}

QString RuecksicherungArbeitsname(const QString &datei)
{
    return datei + QStringLiteral(".ruecksicherung");
}
