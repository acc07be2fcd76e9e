#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Writes a zip archive of named entries (the build's dbupd.db, and test archives). The file
// is replaced as a whole; entries carry a fixed time so the same input gives the same bytes.
class ArchiveWriter
{
public:
    using Entries = QList<std::pair<QString, QByteArray>>;
    // Throws std::runtime_error when the file cannot be written.
    static void write(const QString &path, const Entries &entries);
};
