/*
 * Builds a zip file through libzip from entries held in memory. Entries are only registered in the
 * loop; their data is read and written by zip_close, so a write error can surface as late as that
 * call. Failures checked here end in fail, which throws.
 */
#include "ArchiveWriter.h"

#include <QFile>

#include <stdexcept>

#include <zip.h>

namespace {

[[noreturn]] void fail(const QString &path, zip_t *archive)
{
    // The reason is copied before zip_discard, which frees the archive together with its error
    // text.
    const QString reason = archive ? QString::fromLocal8Bit(zip_strerror(archive)) : QString();
    if (archive)
        zip_discard(archive);
    throw std::runtime_error(QStringLiteral("Das Archiv %1 kann nicht geschrieben werden: %2")
                                 .arg(path, reason)
                                 .toStdString());
}

} // namespace

void ArchiveWriter::write(const QString &path, const Entries &entries)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        fail(path, nullptr);
    constexpr time_t fixedTime = 1704067200; // 2024-01-01
    for (const auto &[name, data] : entries) {
        // The buffers stay alive until zip_close below.
        zip_source_t *source
            = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source)
            fail(path, archive);
        const zip_int64_t index = zip_file_add(
            archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive owns the source only after a successful zip_file_add; until then it must
            // be freed here.
            zip_source_free(source);
            fail(path, archive);
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), fixedTime, 0);
    }
    if (zip_close(archive) != 0)
        fail(path, archive);
}
