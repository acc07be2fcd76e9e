#pragma once

#include <QString>

#include <stdexcept>

// A failure of the schema machinery that is not an engine error (engine errors come as
// db::Error): the German text for the user plus the kind, so the start can offer the program
// update where that helps.
class SchemaError : public std::runtime_error
{
public:
    enum class Kind {
        ScriptSyntax, // an update script is malformed
        ArchiveMissing, // dbupd.db is not in the program folder
        ArchiveDamaged, // dbupd.db cannot be read
        EntryMissing, // a step's script is not in the archive
        VersionMissing, // T_EINSTELLUNGEN has no usable "Version" row
        NoUpdatePath, // the database's version is not on the update chain
        DatabaseExists, // a new database would overwrite a file
        CannotCreate, // the new database file cannot be put in place
        BadUserName, // the program's database user cannot be granted to
        InUse, // another attachment has the database open: it cannot be updated on a copy
        CannotUpdate, // the updated copy cannot be made or put in place; the file is unchanged
        RenewFailed, // a procedure, trigger or view cannot be brought to this program's body
    };

    SchemaError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_message(message)
    {
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &message() const { return m_message; } // German

private:
    Kind m_kind;
    QString m_message;
};
