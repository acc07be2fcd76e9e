#include <common/HVDebug.h>
#include <db/Error.h>
#include <platform/AppFolders.h>
#include <schema/DatabaseCreator.h>
#include <schema/SchemaError.h>
#include <schema/UpdateArchive.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Until the start sequence exists: make the data folder and a new database in it.
void prepareDatabase()
{
    const QString folder = AppFolders::dataFolder();
    AppFolders::ensureExists(folder);
    SetDebugDefaultFolder(QFile::encodeName(folder).toStdString());
    const QString path = QDir(folder).filePath(QStringLiteral("Bovaro.fdb"));
    if (QFileInfo::exists(path))
        return;
    DatabaseCreator::Options options;
    options.path = path;
    options.archivePath = UpdateArchive::defaultPath();
    DatabaseCreator::create(options);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // No window yet: the widgets come with the start sequence.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("HV Bovaro"));
    try {
        prepareDatabase();
    } catch (const SchemaError &e) {
        return fail(e.message());
    } catch (const db::Error &e) {
        DebugMsg(e.what());
        return fail(QStringLiteral("Die Datenbank kann nicht angelegt werden."));
    } catch (const std::exception &e) {
        DebugMsg(e.what());
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
