// Build step: writes the update archive dbupd.db from schema/.
//
//   bovaro_dbupd_build <archive> <schema folder>
//
// Entries: basis-1-0.sql (steps/basis-1-0.sql, a new database at 1.0) and one script per step
// of the chain. A step's script is steps/<entry name> when that file exists, else a comment.
// The last step (1.27 -> 2.1) gets, after its own script, every objects/*.sql in name order,
// each as its own blocks: the current schema, guarded so that it may run on any database.
// objekte.sql holds the same objects/ text alone, for renewing a database already at 2.1.
#include <schema/ArchiveWriter.h>
#include <schema/UpdateSteps.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <stdexcept>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QByteArray objectScripts(const QDir &objects)
{
    QByteArray all;
    const QStringList files
        = objects.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // A separator before each file: a file's last block never runs on into the next one.
        all += "\n-=#=-\n-- objects/" + name.toUtf8() + "\n";
        all += readFile(objects.filePath(name));
        all += "\n";
    }
    return all;
}

void build(const QString &archivePath, const QDir &schema)
{
    const QDir steps(schema.filePath(QStringLiteral("steps")));
    const QDir objects(schema.filePath(QStringLiteral("objects")));

    QSet<QString> known{UpdateSteps::baseEntryName()};
    ArchiveWriter::Entries entries;
    entries.append(
        {UpdateSteps::baseEntryName(), readFile(steps.filePath(UpdateSteps::baseEntryName()))});
    const QByteArray objectsText = objectScripts(objects);
    entries.append({UpdateSteps::objectsEntryName(), objectsText});
    const auto chain = UpdateSteps::chain();
    for (const UpdateStep &step : chain) {
        const QString name = step.entryName();
        known.insert(name);
        QByteArray script = steps.exists(name)
            ? readFile(steps.filePath(name))
            : "-- " + name.toUtf8() + ": nothing to change in this step.\n";
        if (&step == &chain.back())
            script += objectsText;
        entries.append({name, script});
    }
    // A misnamed step file would silently never run.
    const QStringList stepFiles = steps.entryList({QStringLiteral("*.sql")}, QDir::Files);
    for (const QString &file : stepFiles) {
        if (!known.contains(file))
            throw std::runtime_error(
                "schema/steps/" + file.toStdString() + " is not the script of any update step");
    }
    QDir().mkpath(QFileInfo(archivePath).absolutePath());
    ArchiveWriter::write(archivePath, entries);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bovaro_dbupd_build <archive> <schema folder>\n");
        return 2;
    }
    try {
        build(QString::fromLocal8Bit(argv[1]), QDir(QString::fromLocal8Bit(argv[2])));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bovaro_dbupd_build: %s\n", e.what());
        return 1;
    }
    return 0;
}
