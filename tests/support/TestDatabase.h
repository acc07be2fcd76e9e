#pragma once

#include <QString>

#include <memory>

namespace db {
class Database;
}

// A fresh database for one test, made from schema/ by the program's own creation code
// (DatabaseCreator with the update archive the build produced, so the whole update chain runs).
// It is created once per build of the test program (kept in build/tests/database-cache) and
// copied into each TestDatabase's own temporary folder.
//
//   TestDatabase database;
//   db::Transaction tr(database.admin());
class TestDatabase
{
public:
    TestDatabase(); // throws when the database cannot be created
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    [[nodiscard]] const QString &path() const;
    [[nodiscard]] QString folder() const;

    // Attached on first use. The program's user has only the rights the schema grants it.
    [[nodiscard]] db::Database &admin();
    [[nodiscard]] db::Database &programUser();
    // Detaches both (e.g. before another program opens the file).
    void detachAll();

    [[nodiscard]] static QString archivePath(); // the build's dbupd.db
    [[nodiscard]] static QString programUserName(); // "BOVARO"

private:
    struct Private;
    std::unique_ptr<Private> d;
};
