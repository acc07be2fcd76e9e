#include "DateiTools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool isAddress(const QString &datei)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return !datei.startsWith(u'/') && scheme.match(datei).hasMatch();
}

// What the kernel runs: a binary or a script naming its interpreter. Anything else marked
// executable (every file on a FAT stick) is a document.
bool isProgramFile(const QFileInfo &info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("\177ELF") || head.startsWith("#!");
}

// The program to run for datei: a path to a program file, or a bare name on PATH.
QString findProgram(const QString &datei, const QString &path)
{
    const QFileInfo info(path);
    if (isProgramFile(info))
        return info.absoluteFilePath();
    if (!datei.contains(u'/') && !info.exists())
        return QStandardPaths::findExecutable(datei);
    return {};
}

} // namespace

bool StarteDatei(const QString &datei, const QStringList &parameter, const QString &verzeichnis)
{
    if (datei.trimmed().isEmpty())
        return false;
    if (isAddress(datei))
        return QDesktopServices::openUrl(QUrl(datei));

    const QString path = verzeichnis.isEmpty() ? datei : QDir(verzeichnis).filePath(datei);
    const QString program = findProgram(datei, path);
    if (!program.isEmpty() && QProcess::startDetached(program, parameter, verzeichnis))
        return true;
    const QFileInfo info(path);
    return info.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool IstZipDatei(const QString &datei)
{
    QFile file(datei);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head.size() == 4 && head == QByteArrayLiteral("PK\x03\x04");
}
