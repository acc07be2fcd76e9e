#pragma once

#include <db/Database.h>

#include <QString>

#include <functional>
#include <memory>

class TEinstellungen;
namespace db {
class Transaction;
}

// The schema check at start: over a connection of its own as the database administrator it
// reads the schema version, brings an older database up to the program's version through the
// update chain (SchemaUpdater, scripts from dbupd.db), runs the data migrations, and refuses a
// database that is newer than the program. Created for one check and freed right after.
//
//   TDMUpdate update(options);
//   if (!update.CheckVersion()) end the start;
class TDMUpdate
{
public:
    // What CheckVersion found; the messages have been shown through the message interface.
    enum class Ergebnis {
        Aktuell, // at the program's version (only WMilchkalbNull ran)
        Angelegt, // the local database file was missing and has been created
        Aktualisiert, // the chain ran or the objects were renewed; the database is current now
        KeineVerbindung, // connect refused (the connect function told the user)
        Fehlt, // the configured database file is missing and was not created
        ZuNeu, // newer than the program: "zu alt" message, data untouched
        ArchivFehlt, // dbupd.db missing: message with the update offer
        SchrittFehlt, // a step's script is missing: message, version stays
    };

    // What a missing local database file leads to.
    enum class Fehlend {
        Anlegen, // the default database in the data folder: created without a word
        Fragen, // a configured path (an unmounted share?): the user chooses, twice
        Melden, // a configured path in a run without questions (-dbupdate): logged, ends
    };

    struct Options
    {
        QString datenbankname; // a file or "host:path"
        Fehlend fehlend = Fehlend::Fragen;
        db::Credentials admin; // SYSDBA and the setting sDBAdminPasswort
        QString archivePath; // dbupd.db in the program folder
        QString programUser; // granted every object after an update; empty: no grants
        // Attaches the database; false when refused (after telling the user). Default:
        // attach, engine errors pass on.
        std::function<bool(db::Database &, const QString &, const db::Credentials &)> connect;
    };

    explicit TDMUpdate(Options options);
    // The options from the settings: Datenbankname, DBAdminBenutzer with sDBAdminPasswort,
    // dbupd.db in the program folder, DBBenutzer.
    explicit TDMUpdate(TEinstellungen &einstellungen);
    ~TDMUpdate();
    TDMUpdate(const TDMUpdate &) = delete;
    TDMUpdate &operator=(const TDMUpdate &) = delete;

    // True when the program may go on with this database. A missing local database file is
    // created (at the program's version) as options.fehlend says. A failing statement passes out as
    // db::Error (the start shows its section error); the version rows keep the last step done.
    [[nodiscard]] bool CheckVersion();
    [[nodiscard]] Ergebnis ergebnis() const;

    // The offer of the program update: the reason, a line break, the standard text; an error
    // box with Yes and No. Yes downloads the update (no version check, no question), which
    // becomes the pending one of the program's end.
    static void UpdateAnbieten(const QString &grund);

    // The data migrations (public for tests). Each skips a table that does not exist yet.
    static void TierarztgruppeIDs(db::Transaction &transaction);
    static void Abgangsgruende(db::Transaction &transaction);
    static void WMilchkalbNull(db::Transaction &transaction);
    // The code of a sale remark (1..11; 9 for any other text).
    [[nodiscard]] static int AbgangsgrundCode(const QString &verkauftBem);

    // The texts of the messages.
    static const QString kZuAlt;
    [[nodiscard]] static QString fehltText(const QString &datenbankname);
    [[nodiscard]] static QString standardText();

private:
    [[nodiscard]] bool anlegenErlaubt() const;

    struct Private;
    std::unique_ptr<Private> d;
};
