/*
 * Works out the program's folders from the environment afresh at each call, so nothing is cached.
 * A non-empty HV_BOVARO_HOME is returned as it stands for data and configuration alike, without
 * the hv-bovaro subfolder; otherwise the XDG variable or its default below the home folder is the
 * base.
 */
#include "AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {

QString homeOverride()
{
    return QString::fromLocal8Bit(qgetenv("HV_BOVARO_HOME"));
}

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    QString base = QString::fromLocal8Bit(qgetenv(variable));
    if (base.isEmpty())
        base = QDir::homePath() + fallbackBelowHome;
    return QDir(base).filePath(QStringLiteral("hv-bovaro"));
}

} // namespace

namespace AppFolders {

QString dataFolder()
{
    const QString home = homeOverride();
    return home.isEmpty() ? xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")) : home;
}

QString configFolder()
{
    const QString home = homeOverride();
    return home.isEmpty() ? xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) : home;
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void ensureExists(const QString &folder)
{
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder).toStdString());
}

} // namespace AppFolders
