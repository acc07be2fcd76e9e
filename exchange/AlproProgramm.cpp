/*
 * Runs the external milking parlour program on one request and returns the path of its answer.
 * Three temporary files carry the exchange: the request is written here, the program is told where
 * to put its answer and its log, and afterwards the files move to the archive folder under a
 * common time prefix. Inside, a failure travels as a message text, where empty means success.
 * AlproProgrammAusfuehren logs that text only after the program's log was shown and the files were
 * archived, then ends the run with EAlproAbbruch.
 */
#include "AlproProgramm.h"

#include <common/HVDebug.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// An empty file of its own in the user's temporary folder, kept after the object is gone.
QString temporaereDatei()
{
    QTemporaryFile datei(QDir(QDir::tempPath()).filePath(u"alpXXXXXX"_s));
    datei.setAutoRemove(false);
    // The unique name exists only once open has succeeded; the empty file left behind keeps that
    // name taken. An empty result tells the caller that it failed.
    if (!datei.open())
        return {};
    return datei.fileName();
}

bool speichern(const QString &datei, const adis::Zeilen &zeilen)
{
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const std::string &z : zeilen) {
        // Latin-1 as the writer made them; CR LF as the parlour's program expects.
        if (f.write(z.data(), qint64(z.size())) != qint64(z.size()) || f.write("\r\n", 2) != 2)
            return false;
    }
    // write may only have filled the buffer, so a full disk can first show here, while it can
    // still be reported.
    return f.flush();
}

// An answer beyond this is no parlour's answer (a herd's answer is some hundred kilobytes):
// it is neither read nor archived.
constexpr qint64 kMaxAntwort = 64LL * 1024 * 1024;
// Of the program's log only this much is shown.
constexpr qint64 kMaxLog = 1024 * 1024;

// The program's log: UTF-8 when it is valid UTF-8, else Latin-1 (8-bit Windows text).
QStringList logZeilen(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inhalt = f.read(kMaxLog);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(inhalt);
    if (utf8.hasError())
        text = QString::fromLatin1(inhalt);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    QStringList zeilen = text.split(u'\n');
    // A final line break leaves one empty element after the split; only that one goes, and blank
    // lines inside the log stay. An empty log ends up as an empty list.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    return zeilen;
}

// Whole minutes are named as minutes, anything else as seconds, rounded up and at least 1: 120000
// ms gives "2 Minuten", 90000 ms "90 Sekunden", 1500 ms "2 Sekunden", 0 ms "1 Sekunde".
QString dauerText(std::chrono::milliseconds dauer)
{
    const long long ms = dauer.count();
    if (ms >= 60000 && ms % 60000 == 0)
        return ms == 60000 ? u"1 Minute"_s : u"%1 Minuten"_s.arg(ms / 60000);
    const long long s = std::max<long long>(1, (ms + 999) / 1000);
    return s == 1 ? u"1 Sekunde"_s : u"%1 Sekunden"_s.arg(s);
}

// Runs the program and waits for its end, at most the limit. Empty when it ran and ended with
// exit code 0; else why not.
QString ausfuehren(const AlproProgrammLauf &lauf, const AlproDateien &dateien)
{
    QProcess p;
    p.setProgram(lauf.programm);
    p.setArguments({u"-f"_s, dateien.anfrage, u"-o"_s, dateien.antwort, u"-l"_s, dateien.log});
    // Answer and log come through files, so no pipe has to be emptied while waiting, and a program
    // that reads its standard input meets the end of file instead of hanging.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    if (lauf.programm.isEmpty())
        return u"Es ist kein ALPRO-Programm eingestellt."_s;
    p.start();
    if (!p.waitForStarted(60000)) {
        // Fetched before kill and the wait, which could replace the error text.
        const QString grund = p.errorString();
        p.kill();
        p.waitForFinished(5000);
        DebugMsgAlways("Alpro program did not start: " + grund.toStdString());
        return u"Das Programm \"%1\" konnte nicht gestartet werden."_s.arg(lauf.programm);
    }
    // The clock starts after the program did, so a slow start does not count against zeitLimit.
    QElapsedTimer uhr;
    uhr.start();
    // waitForFinished also returns false for a process that is no longer running, hence the state
    // is checked before and after it. The steps of 10 ms let the time limit be tested in between.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(10)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (uhr.elapsed() >= lauf.zeitLimit.count()) {
            p.kill();
            p.waitForFinished(10000);
            return u"Das Programm hat nach %1 nicht geendet und wurde abgebrochen."_s.arg(
                dauerText(lauf.zeitLimit));
        }
    }
    // Has to come before the exit code, which means something only after a normal end.
    if (p.exitStatus() == QProcess::CrashExit)
        return u"Das Programm ist abgestürzt."_s;
    if (p.exitCode() != 0)
        return u"Das Programm hat mit dem Exit-Code %1 geendet."_s.arg(p.exitCode());
    return {};
}

} // namespace

bool AlproArchivieren(const AlproDateien &dateien, const QString &ordner, const QDateTime &jetzt,
    AlproDateien &archiviert, QString &fehler)
{
    // Starts with the old paths and changes file by file, so after a failure halfway it still
    // names the place of each file that exists.
    archiviert = dateien;
    const QDir dir(ordner);
    if (!dir.mkpath(u"."_s)) {
        fehler = u"Der Ordner %1 konnte nicht angelegt werden."_s.arg(
            QDir::toNativeSeparators(ordner));
        return false;
    }
    const QString zeit = jetzt.toString(u"yyyy.MM.dd-hh-mm-ss-"_s);
    // One name taken among the three moves the whole set to the next number, so files of one run
    // keep the same prefix. The first set has no number; a second one within the same second gets
    // "2-" after the time.
    for (int n = 1;; ++n) {
        const QString praefix = n == 1 ? zeit : zeit + u"%1-"_s.arg(n);
        const AlproDateien ziel{dir.filePath(praefix + u"ergebnis.ads"_s),
            dir.filePath(praefix + u"alproin.ads"_s), dir.filePath(praefix + u"alprolog.txt"_s)};
        if (QFileInfo::exists(ziel.antwort) || QFileInfo::exists(ziel.anfrage)
            || QFileInfo::exists(ziel.log))
            continue;
        // The answer goes first: if the request or the log cannot be moved, archiviert already
        // holds the answer's new path.
        for (QString AlproDateien::*feld :
            {&AlproDateien::antwort, &AlproDateien::anfrage, &AlproDateien::log}) {
            // An answer refused for its size was removed; there is nothing to keep.
            if (!QFileInfo::exists(dateien.*feld))
                continue;
            // rename never replaces a file (and copies across file systems).
            if (!QFile::rename(dateien.*feld, ziel.*feld)) {
                fehler = u"Die Datei %1 konnte nicht nach %2 verschoben werden."_s.arg(
                    QDir::toNativeSeparators(dateien.*feld), QDir::toNativeSeparators(ordner));
                return false;
            }
            archiviert.*feld = ziel.*feld;
        }
        return true;
    }
}

QString AlproProgrammAusfuehren(
    const AlproProgrammLauf &lauf, const adis::Zeilen &anfrage, IAlproLauf &log)
{
    AlproDateien dateien;
    dateien.antwort = temporaereDatei();
    dateien.anfrage = temporaereDatei();
    dateien.log = temporaereDatei();
    if (dateien.antwort.isEmpty() || dateien.anfrage.isEmpty() || dateien.log.isEmpty()
        || !speichern(dateien.anfrage, anfrage)) {
        // Some of the files may exist already, and they are not removed on their own.
        for (const QString &d : {dateien.antwort, dateien.anfrage, dateien.log})
            if (!d.isEmpty())
                QFile::remove(d);
        log.LogFehler(u"Die temporären Dateien im Ordner %1 konnten nicht angelegt werden."_s.arg(
                          QDir::toNativeSeparators(QDir::tempPath())),
            true);
        // LogFehler with true is meant to throw by itself; this makes sure the run ends here even
        // if an implementation returns. The same holds for the throw after a failed program run.
        throw EAlproAbbruch();
    }

    const auto inAnfuehrung = [](const QString &pfad) -> QString {
        return u"\""_s + QDir::toNativeSeparators(pfad) + u"\""_s;
    };
    log.Log(lauf.programm + u" -f "_s + inAnfuehrung(dateien.anfrage) + u" -o "_s
        + inAnfuehrung(dateien.antwort) + u" -l "_s + inAnfuehrung(dateien.log));

    QString fehler = ausfuehren(lauf, dateien);
    if (fehler.isEmpty() && QFileInfo(dateien.antwort).size() > kMaxAntwort) {
        // Removed before the archiving, which passes over a file that does not exist.
        QFile::remove(dateien.antwort);
        fehler = u"Die Antwort des Melkstands ist zu groß (mehr als %1 MB), sie wurde nicht "
                 "gelesen."_s.arg(kMaxAntwort / (1024 * 1024));
    }

    // Read before the archiving moves the file away, and shown after a failed run too, as it may
    // say why.
    for (const QString &zeile : logZeilen(dateien.log))
        log.Log(zeile);

    AlproDateien archiviert;
    QString archivFehler;
    // A failed archiving is logged but does not end the run: archiviert then still names the
    // answer where it lies, so the path returned below stays valid.
    if (!AlproArchivieren(
            dateien, lauf.archivOrdner, QDateTime::currentDateTime(), archiviert, archivFehler))
        log.LogFehler(archivFehler, false);

    if (!fehler.isEmpty()) {
        log.LogFehler(fehler, false);
        log.LogFehler(u"Programm-Ausführung war nicht erfolgreich!"_s, true);
        throw EAlproAbbruch();
    }
    log.Log(u"----------"_s);
    return archiviert.antwort;
}
