/*
 * Opens a zip archive read-only with libzip and hands out single entries as text. The constructor
 * either leaves an open archive or throws, so the other methods use the handle without checking
 * it. script() looks an entry up by name, checks its size and reads it whole; failures to read it
 * end in damaged().
 */
#include "UpdateArchive.h"

#include "SchemaError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

// Our scripts are small; anything bigger is not one of them.
constexpr zip_uint64_t maxEntrySize = 64 * 1024 * 1024;

[[noreturn]] void damaged(const QString &path)
{
    throw SchemaError(SchemaError::Kind::ArchiveDamaged,
        QStringLiteral("Die Datei\n\n%1\n\nkann nicht gelesen werden.\n"
                       "Die Installation von HV Bovaro ist korrupt.")
            .arg(QDir::toNativeSeparators(path)));
}

} // namespace

struct UpdateArchive::Private
{
    QString path;
    zip_t *archive = nullptr;
};

UpdateArchive::UpdateArchive(const QString &path)
    : d(std::make_unique<Private>())
{
    d->path = path;
    // Checked before opening, so that a missing file is reported as ArchiveMissing and not as
    // ArchiveDamaged.
    if (!QFileInfo(path).isFile()) {
        throw SchemaError(SchemaError::Kind::ArchiveMissing,
            QStringLiteral("Die Datei\n\n%1\n\nexistiert nicht.\n"
                           "Die Installation von HV Bovaro ist korrupt.")
                .arg(QDir::toNativeSeparators(path)));
    }
    int error = 0;
    d->archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!d->archive)
        damaged(path);
}

UpdateArchive::~UpdateArchive()
{
    // Closes the archive without writing anything back to the file.
    if (d->archive)
        zip_discard(d->archive);
}

const QString &UpdateArchive::path() const
{
    return d->path;
}

std::optional<QString> UpdateArchive::script(const QString &entryName) const
{
    const QString wanted = entryName.toLower();
    const zip_int64_t count = zip_get_num_entries(d->archive, 0);
    // Lower-casing both names rules out a direct lookup by the exact name; if several entries
    // match, the first one counts.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(d->archive, zip_uint64_t(i), 0);
        if (!name || QString::fromUtf8(name).toLower() != wanted)
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known and within the limit before it is used to allocate the buffer.
        if (zip_stat_index(d->archive, zip_uint64_t(i), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_SIZE) || stat.size > maxEntrySize)
            damaged(d->path);
        zip_file_t *file = zip_fopen_index(d->archive, zip_uint64_t(i), 0);
        if (!file)
            damaged(d->path);
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        // Closed before the result is checked, because damaged() throws and would leave the entry
        // open.
        zip_fclose(file);
        // The buffer starts uninitialized, so a short read must not pass as text.
        if (read < 0 || zip_uint64_t(read) != stat.size)
            damaged(d->path);
        return QString::fromUtf8(data);
    }
    return std::nullopt;
}

QString UpdateArchive::defaultPath()
{
    // Needs an existing QCoreApplication, from which Qt derives the directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dbupd.db"));
}
