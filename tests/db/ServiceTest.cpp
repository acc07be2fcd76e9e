/*
 * Backs up and restores a small Firebird database through one Service, manages users on a running
 * server through another, and reads hand-made byte buffers with InfoBuffer. The service tests
 * start from a new temporary folder with a freshly created two-row table, so they share no files
 * with one another. Writing and reading back run in separate transactions: exec commits before it
 * returns, so rows sees its work. The fixture's own connection matters to the order of steps, as a
 * restore over its database works only after a detach.
 */
#include "DbFixture.h"

#include <db/Error.h>
#include <db/Service.h>
#include <db/private/InfoBuffer.h>
#include <support/FirebirdServer.h>

#include <QDir>
#include <QFile>

using db::Query;
using db::Service;
using db::Transaction;
using db::Value;

namespace {

// The order of the members counts: they are destroyed in reverse, so the service and the database
// object are gone before m_dir deletes the folder with their files.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The assertions end SetUp at once when the folder cannot be made, before a database is
        // created in it.
        ASSERT_TRUE(m_dir.isValid());
        // A farmer's folder names have umlauts.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Größe")));
        m_path = m_dir.filePath(QStringLiteral("Größe/Bovaro.fdb"));
        m_backup = m_dir.filePath(QStringLiteral("Größe/Sicherung März.gbk"));
        m_db.create(m_path, credentials());
        exec("CREATE TABLE T_KUH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
             "MENGE NUMERIC(15,4), BEM BLOB SUB_TYPE TEXT)");
        // The first row carries umlauts in a VARCHAR and in a text blob, and a number that uses
        // all fifteen digits of NUMERIC(15,4), eleven before the point and four after it. The
        // second row has a NULL in both the number and the blob.
        exec("INSERT INTO T_KUH VALUES (1, 'Kuh Bärbel Größe', 12345678901.2345, 'Ä')");
        exec("INSERT INTO T_KUH VALUES (2, 'Berta', NULL, NULL)");
    }

    // Names a user and no password; the fixture's create and attach calls both use it.
    static db::Credentials credentials() { return {.user = QStringLiteral("SYSDBA")}; }

    void exec(const char *sql)
    {
        Transaction tr(m_db);
        Query q(tr, QString::fromUtf8(sql));
        q.execute();
        tr.commit();
    }

    // Turns the table into one string, so that two states can be compared at once. ORDER BY fixes
    // the sequence, and NULL is written out as a word to tell it from empty text: the second row
    // becomes "2|Berta|NULL|NULL".
    QString rows()
    {
        Transaction tr(m_db);
        Query q(tr, QStringLiteral("SELECT ID, NAME, MENGE, BEM FROM T_KUH ORDER BY ID"));
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 4; ++i)
                row.append(q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
            out.append(row.join(QLatin1Char('|')));
        }
        return out.join(QLatin1Char('\n'));
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_backup;
    db::Database m_db;
    // Built from empty settings, so without a host; the user management test makes its own service
    // with host and password.
    Service m_service{{}};
};

TEST_F(ServiceTest, BackupThenRestoreWithReplaceGivesBackTheSameRows)
{
    const QString before = rows();
    QStringList lines;
    m_service.backup(
        {.database = m_path, .file = m_backup}, [&](const QString &line) { lines.append(line); });
    EXPECT_TRUE(QFile::exists(m_backup));
    EXPECT_GT(lines.size(), 10) << "verbose output, line by line";

    // One row goes and another comes, so the old text can return only if the restore both brings
    // back row 1 and drops row 3.
    exec("DELETE FROM T_KUH WHERE ID = 1");
    exec("INSERT INTO T_KUH (ID, NAME) VALUES (3, 'Clara')");
    EXPECT_NE(rows(), before);

    // Replacing needs the database free of connections.
    EXPECT_THROW(
        m_service.restore({.file = m_backup, .database = m_path, .replace = true}), db::Error);
    // Without this detach the restore below would fail like the one just tried. The lines are
    // cleared as well, so that the later check counts output of the restore and not of the backup.
    m_db.detach();
    lines.clear();
    m_service.restore({.file = m_backup,
                          .database = m_path,
                          .replace = true,
                          .pageBuffers = 3000,
                          .fixCharset = QStringLiteral("ISO8859_1")},
        [&](const QString &line) { lines.append(line); });
    EXPECT_FALSE(lines.isEmpty());
    m_db.attach(m_path, credentials());
    EXPECT_EQ(rows(), before);
    // Checks the text itself and not just equality with the earlier reading, which would also hold
    // if both readings were wrong in the same way. The decimal point of the SQL literal comes back
    // as a comma.
    EXPECT_EQ(rows().split(QLatin1Char('\n')).first(),
        QStringLiteral("1|Kuh Bärbel Größe|12345678901,2345|Ä"));
}

TEST_F(ServiceTest, RestoreOptionsAndFailures)
{
    m_service.backup({.database = m_path, .file = m_backup, .verbose = false});
    const QString copy = m_dir.filePath(QStringLiteral("Kopie.fdb"));
    int lines = 0;
    // The callback is passed although verbose is off: the counter must stay at 0.
    m_service.restore({.file = m_backup, .database = copy, .pageSize = 16384, .verbose = false},
        [&](const QString &) { ++lines; });
    EXPECT_EQ(lines, 0) << "not verbose";
    db::Database restored;
    restored.attach(copy, credentials());
    {
        Transaction tr(restored);
        // Asks the restored database for its page size, as proof that the option took effect.
        Query q(tr, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
        EXPECT_EQ(q.scalar(), Value(16384));
    }
    // Frees the copy, so that the first case below fails because the file exists and not because a
    // connection is open.
    restored.detach();

    struct Bad
    {
        const char *name;
        std::function<void()> run;
    };
    // The first case relies on the copy restored above. The other two name a source file that was
    // never made.
    const Bad bad[] = {
        {"restore over an existing file without replace",
            [&] { m_service.restore({.file = m_backup, .database = copy}); }},
        {"missing backup file",
            [&] {
                m_service.restore({.file = m_dir.filePath(QStringLiteral("fehlt.gbk")),
                    .database = m_dir.filePath(QStringLiteral("neu.fdb"))});
            }},
        {"missing database",
            [&] {
                m_service.backup({.database = m_dir.filePath(QStringLiteral("fehlt.fdb")),
                    .file = m_dir.filePath(QStringLiteral("x.gbk"))});
            }},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        try {
            b.run();
            ADD_FAILURE() << "should fail";
        } catch (const db::Error &e) {
            // The failure has to come from the engine; a db::Error of another origin does not
            // count.
            EXPECT_TRUE(e.isEngineError()) << e.what();
        }
    }
    // The failed restore must not leave a new database file behind.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("neu.fdb"))));
}

// User management needs a server's security database: the test run's own server holds one.
// With the administrator's password it works; with a wrong one it fails cleanly, as the
// engine's login error, and changes nothing.
TEST_F(ServiceTest, UserManagementWorksOrFailsCleanly)
{
    FirebirdServer server;
    Service service(
        {.host = server.host(), .user = server.admin().user, .password = server.admin().password});
    // The test needs a security database with no other users, or its first check fails.
    EXPECT_EQ(service.users(), QStringList{QStringLiteral("SYSDBA")});

    const db::UserData user{.name = QStringLiteral("BOVARO_TEST"),
        .password = QStringLiteral("Grüß Gott 1"), // a farmer's password may hold umlauts
        .firstName = QStringLiteral("Jürgen")};
    service.addUser(user);
    // The user was added in capitals and is found in small letters.
    EXPECT_TRUE(service.userExists(QStringLiteral("bovaro_test")));
    EXPECT_THROW(service.addUser(user), db::Error) << "already there";

    // The new user logs in with its password, and after the change only with the new one.
    const auto anmelden = [&](const QString &password) {
        // The database object lives for one call, so each call is a new login with the password
        // given.
        db::Database database;
        database.attach(server.remote(m_dir.filePath(QStringLiteral("Größe/Bovaro.fdb"))),
            {.user = user.name, .password = password});
    };
    m_db.detach(); // the server opens the file now
    EXPECT_NO_THROW(anmelden(user.password));
    // Name and password are the only fields set here. The old password must then fail before the
    // new one is tried.
    service.modifyUser({.name = user.name, .password = QStringLiteral("anders2")});
    EXPECT_THROW(anmelden(user.password), db::Error);
    EXPECT_NO_THROW(anmelden(QStringLiteral("anders2")));

    Service falsch(
        {.host = server.host(), .user = server.admin().user, .password = QStringLiteral("falsch")});
    try {
        (void)falsch.users();
        ADD_FAILURE() << "a wrong administrator password must be refused";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isEngineError()) << e.what();
        EXPECT_EQ(e.status().gdsCode, 335544472L) << "login refused: " << e.what();
    }
    EXPECT_THROW(falsch.deleteUser(user.name), db::Error);
    // Asked through the service with the right password, since the refused one could not tell
    // whether its delete changed anything.
    EXPECT_TRUE(service.userExists(user.name));

    service.deleteUser(user.name);
    EXPECT_FALSE(service.userExists(user.name));
}

// A text item is a tag byte, a two-byte length with the low byte first, and the bytes: 62, 3, 0 is
// followed by "abc". The number after tag 5 takes four bytes, again low byte first: 1, 2, 0, 0
// gives 1 + 2 * 256 = 513. A length of 0 gives empty text, and the reader then goes on to the next
// tag.
TEST(InfoBuffer, ReadsItemsAndRefusesCutOffData)
{
    const unsigned char data[] = {62, 3, 0, 'a', 'b', 'c', 5, 1, 2, 0, 0, 62, 0, 0, 1};
    db::detail::InfoBuffer info(data, sizeof data);
    EXPECT_EQ(info.tag(), 62);
    EXPECT_EQ(info.text(), QByteArray("abc"));
    EXPECT_EQ(info.tag(), 5);
    EXPECT_EQ(info.number(), 513u);
    EXPECT_EQ(info.tag(), 62);
    EXPECT_EQ(info.text(), QByteArray());
    EXPECT_EQ(info.tag(), 1);
    EXPECT_TRUE(info.atEnd());
    EXPECT_EQ(info.tag(), 1) << "past the end reads as the end";

    // The length promises nine bytes and one follows, so text must throw instead of reading past
    // the array.
    const unsigned char cut[] = {62, 9, 0, 'a'};
    db::detail::InfoBuffer short1(cut, sizeof cut);
    (void)short1.tag();
    EXPECT_THROW((void)short1.text(), db::Error);
    // Only the first two bytes are handed over: after the tag one is left, too few for a number.
    db::detail::InfoBuffer short2(cut, 2);
    (void)short2.tag();
    EXPECT_THROW((void)short2.number(), db::Error);
}

} // namespace
