/*
 * Switches the program's start at logon on and off by writing or deleting one .desktop file. The
 * folder is settled once in the constructor, and isEnabled(), enable() and disable() all find the
 * file through entryPath(), so the file itself is the only record of the setting. enable() builds
 * its text through execLine(), which quotes each part and then escapes the joined line.
 */
#include "AutostartXdg.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kEntryName = QStringLiteral("hv-bovaro.desktop");

// One argument of an Exec key: quoted when it holds a reserved character, with the quote, the
// backquote, the dollar sign and the backslash escaped inside; % is doubled (field codes).
QString quoteArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument is quoted too: as "" it keeps its place in the command, while unquoted it
    // would vanish between two blanks.
    const bool quote = text.isEmpty()
        || std::any_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return text;
    QString quoted;
    for (const QChar c : std::as_const(text)) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

AutostartXdg::AutostartXdg(QString folder)
    : m_folder(std::move(folder))
{
    if (m_folder.isEmpty()) {
        QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        m_folder = QDir(config).filePath(QStringLiteral("autostart"));
    }
}

QString AutostartXdg::entryPath() const
{
    return QDir(m_folder).filePath(kEntryName);
}

bool AutostartXdg::isEnabled() const
{
    // Presence alone counts; the content is not read.
    return QFile::exists(entryPath());
}

QString AutostartXdg::execLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments)
        parts.append(quoteArgument(argument));
    // The value of a desktop-file key escapes its backslashes once more.
    QString line = parts.join(QLatin1Char(' '));
    // This pass has to follow the quoting, since it must also double the backslashes added there:
    // $x becomes "\$x" and then "\\$x".
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return line;
}

void AutostartXdg::enable(const QString &program, const QStringList &arguments)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=HV Bovaro\n"
                                        "Comment=Termine beim Anmelden anzeigen\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execLine(program, arguments));
    const auto fail = [this] {
        throw std::runtime_error(
            QStringLiteral("Der Autostart-Eintrag %1 kann nicht geschrieben werden.")
                .arg(QDir::toNativeSeparators(entryPath()))
                .toStdString());
    };
    if (!QDir().mkpath(m_folder))
        fail();
    QSaveFile file(entryPath());
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so a failed
    // write leaves an earlier entry as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        fail();
}

void AutostartXdg::disable()
{
    // A missing entry counts as success, so disabling twice does no harm.
    if (QFile::exists(entryPath()) && !QFile::remove(entryPath())) {
        throw std::runtime_error(
            QStringLiteral("Der Autostart-Eintrag %1 kann nicht entfernt werden.")
                .arg(QDir::toNativeSeparators(entryPath()))
                .toStdString());
    }
}
