#include "ProgrammStartAufraeumen.h"

#include "core/backup/DBBackup.h"
#include "core/data/DatenbankVerbindung.h"
#include "core/backup/FSicherungBasis.h"
#include "core/data/Grundeinstellungen.h"
#include "Parameter.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <schema/DatabaseFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A backup, a restore or a download runs for minutes; what is older than this belongs to no
// run any more. Younger leftovers may be another instance's work: they are only named.
constexpr qint64 kAlterSekunden = 6 * 3600;

bool eigene(const QFileInfo &info)
{
    return info.ownerId() == ::getuid();
}

bool alt(const QFileInfo &info, const QDateTime &jetzt)
{
    return info.lastModified().secsTo(jetzt) > kAlterSekunden;
}

// Removes or names the entries of ordner whose names match muster.
void reste(const QString &ordner, const QRegularExpression &muster, const QDateTime &jetzt,
    QStringList &zeilen)
{
    if (ordner.isEmpty())
        return;
    const QFileInfoList eintraege = QDir(ordner).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &info : eintraege) {
        if (!muster.match(info.fileName()).hasMatch() || !eigene(info))
            continue;
        const QString pfad = QDir::toNativeSeparators(info.absoluteFilePath());
        if (!alt(info, jetzt)) {
            zeilen.append(QStringLiteral("Übrig von einem abgebrochenen Lauf: ") + pfad);
            continue;
        }
        const bool weg = info.isDir() ? QDir(info.absoluteFilePath()).removeRecursively()
                                      : QFile::remove(info.absoluteFilePath());
        zeilen.append((weg ? QStringLiteral("Entfernt (Rest eines abgebrochenen Laufs): ")
                           : QStringLiteral("Kann nicht entfernt werden: "))
            + pfad);
    }
}

// Whether two names are one file (a hard link).
bool dieselbeDatei(const QString &a, const QString &b)
{
    struct stat sa{};
    struct stat sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// A lock file (QLockFile) whose program is gone is removed; one of a running program stays.
void verwaisteSperre(const QString &datei, QStringList &zeilen)
{
    if (!QFileInfo::exists(datei))
        return;
    QLockFile sperre(datei);
    if (!sperre.tryLock(0))
        return;
    sperre.unlock(); // removes the file
    zeilen.append(QStringLiteral("Entfernt (Sperre eines beendeten Programms): ")
        + QDir::toNativeSeparators(datei));
}

void ruecksicherung(const AufraeumOrte &orte, QStringList &zeilen)
{
    // The real files, as the restore names its work files beside them.
    const QString datenbank = DatabaseFile::realPath(orte.datenbank);
    const QString ini = orte.iniDatei.isEmpty() ? QString() : DatabaseFile::realPath(orte.iniDatei);
    const QString dbNeu = RuecksicherungArbeitsname(datenbank);
    const QString iniNeu = ini.isEmpty() ? QString() : RuecksicherungArbeitsname(ini);
    // A restore or an update at work on the file (another program) keeps its work files.
    const DatabaseFileLock sperre(datenbank);
    if (!sperre.held()) {
        zeilen.append(sperre.message(datenbank)
            + QStringLiteral(" Ihre Arbeitsdateien bleiben unberührt."));
        return;
    }
    if (QFileInfo::exists(dbNeu)) {
        // Killed before the database was swapped: the live files are the old ones, whole.
        QFile::remove(dbNeu);
        if (!iniNeu.isEmpty())
            QFile::remove(iniNeu);
        zeilen.append(QStringLiteral("Eine abgebrochene Rücksicherung wurde verworfen; "
                                     "die bisherige Datenbank bleibt in Gebrauch."));
    } else if (!iniNeu.isEmpty() && QFileInfo::exists(iniNeu)) {
        // Killed between the two: the restored database is live, its settings file follows.
        if (DatabaseFile::replace(iniNeu, ini))
            zeilen.append(QStringLiteral("Die Einstellungen der abgebrochenen Rücksicherung "
                                         "wurden übernommen."));
    }

    // The databases a restore set aside, newest first.
    const QFileInfo db(datenbank);
    QFileInfoList beiseite = QDir(db.absolutePath())
                                 .entryInfoList({db.fileName() + QStringLiteral(".vor-ruecksicherung*")},
                                     QDir::Files, QDir::Time);
    if (!QFileInfo::exists(datenbank) && !beiseite.isEmpty()) {
        const QFileInfo quelle = beiseite.takeFirst();
        if (DatabaseFile::replace(quelle.absoluteFilePath(), datenbank)) {
            zeilen.prepend(QStringLiteral("!Die Datenbank fehlte. Die vor der letzten "
                                          "Rücksicherung beiseitegelegte Datenbank vom %1 wurde "
                                          "wieder eingesetzt (%2).")
                    .arg(quelle.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                        QDir::toNativeSeparators(datenbank)));
        }
    }
    const QString halbNeu = datenbank + QStringLiteral(".neu");
    if (QFileInfo::exists(halbNeu)) {
        zeilen.append(QStringLiteral("Eine nicht eingesetzte Datenbank liegt in ")
            + QDir::toNativeSeparators(halbNeu));
    }
    for (const QFileInfo &info : std::as_const(beiseite)) {
        if (dieselbeDatei(info.absoluteFilePath(), datenbank)) {
            // The live file's second name from a restore killed before its swap: no older
            // database at all.
            if (QFile::remove(info.absoluteFilePath()))
                continue;
        }
        zeilen.append(QStringLiteral("Die Datenbank vor einer Rücksicherung liegt in ")
            + QDir::toNativeSeparators(info.absoluteFilePath()));
    }
}

} // namespace

QStringList StartAufraeumen(const AufraeumOrte &orte, const QDateTime &jetzt)
{
    QStringList zeilen;
    if (!orte.datenbank.isEmpty())
        ruecksicherung(orte, zeilen);

    // Unpacked backups, downloaded updates; the parlour run's files.
    static const QRegularExpression temp(
        QStringLiteral("^(hvbo-[A-Za-z0-9]{6}|alp[A-Za-z0-9]{6})$"));
    reste(orte.tempOrdner, temp, jetzt, zeilen);
    // Archives the zip library had not finished.
    static const QRegularExpression archiv(
        QStringLiteral("^.+\\.zip\\.neu(\\.[A-Za-z0-9]{6}){0,2}$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList ordner = orte.sicherungsOrdner;
    ordner.removeDuplicates();
    for (const QString &o : std::as_const(ordner))
        reste(o, archiv, jetzt, zeilen);
    // Settings files being saved.
    if (!orte.iniDatei.isEmpty()) {
        const QFileInfo ini(DatabaseFile::realPath(orte.iniDatei));
        verwaisteSperre(ini.absoluteFilePath() + QStringLiteral(".lock"), zeilen);
        verwaisteSperre(
            RuecksicherungArbeitsname(ini.absoluteFilePath()) + QStringLiteral(".lock"), zeilen);
        const QRegularExpression halb(QStringLiteral("^")
            + QRegularExpression::escape(ini.fileName())
            + QStringLiteral("(\\.ruecksicherung)?\\.[A-Za-z0-9]{6}$"));
        reste(ini.absolutePath(), halb, jetzt, zeilen);
    }
    return zeilen;
}

void StartAufraeumenAusfuehren()
{
    if (!Einstellungen)
        return;
    TEinstellungen &e = *Einstellungen;
    AufraeumOrte orte;
    const DatenbankOrt ort = ZerlegeDatenbankname(e.Datenbankname());
    if (!ort.istServer())
        orte.datenbank = QFileInfo(ort.pfad).absoluteFilePath();
    orte.iniDatei = e.IniDatei();
    orte.sicherungsOrdner = {
        SicherungsOrdner(e.GetValueString(sSicherungsverzeichnis), e.Datenverzeichnis()),
        e.AutoSicherungVerzeichnis()};
    orte.tempOrdner = QDir::tempPath();
    // -dbupdate runs unattended: nobody would close a box.
    const bool unbeaufsichtigt
        = TParameter(QCoreApplication::arguments()).IsSwitch(QStringLiteral("DBUPDATE"));
    QStringList zeilen = StartAufraeumen(orte, QDateTime::currentDateTime());
    for (QString &zeile : zeilen) {
        const bool melden = zeile.startsWith(u'!');
        if (melden)
            zeile.remove(0, 1);
        if (melden && !unbeaufsichtigt)
            ZeigeWarnung(zeile); // logged there
        else
            DebugMsgAlways(zeile.toUtf8().toStdString());
    }
}
