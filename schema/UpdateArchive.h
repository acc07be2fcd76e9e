#pragma once

#include <QString>

#include <memory>
#include <optional>

// The update archive dbupd.db (a zip file): one script per update step. Entries are read into
// memory (never extracted to a folder); names are compared in lower case.
class UpdateArchive
{
public:
    // Throws SchemaError (ArchiveMissing, ArchiveDamaged) with the German text.
    explicit UpdateArchive(const QString &path);
    ~UpdateArchive();
    UpdateArchive(const UpdateArchive &) = delete;
    UpdateArchive &operator=(const UpdateArchive &) = delete;

    [[nodiscard]] const QString &path() const;
    // The entry's text (UTF-8); nullopt when there is no such entry.
    [[nodiscard]] std::optional<QString> script(const QString &entryName) const;

    // The archive next to the running program.
    [[nodiscard]] static QString defaultPath();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
