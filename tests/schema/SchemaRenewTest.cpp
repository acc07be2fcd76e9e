#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/SchemaError.h>
#include <schema/SchemaUpdater.h>
#include <schema/UpdateArchive.h>

#include <support/TestDatabase.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// A database at the program's version whose procedures, triggers or views came from an older
// build (the guards of objects/ skip what exists) gets this build's bodies at the next start.
namespace {

using Result = SchemaUpdater::Result;

class SchemaRenewTest : public ::testing::Test
{
protected:
    void exec(const QString &sql)
    {
        db::Transaction transaction(m_database.admin());
        db::Query query(transaction, sql);
        query.execute();
        transaction.commit();
    }

    QString value(const QString &sql, db::Database *database = nullptr)
    {
        db::Transaction transaction(database ? *database : m_database.admin());
        db::Query query(transaction, sql);
        return db::Field({}, query.scalar()).asString().trimmed();
    }

    QString source(const QString &sql) { return value(sql); }

    Result update()
    {
        SchemaUpdater::Options options;
        options.archivePath = TestDatabase::archivePath();
        options.programUser = TestDatabase::programUserName();
        return SchemaUpdater(m_database.admin(), options).run();
    }

    static QString stampOfThisBuild()
    {
        const UpdateArchive archive(TestDatabase::archivePath());
        return QString::fromLatin1(QCryptographicHash::hash(
            archive.script(UpdateSteps::objectsEntryName()).value().toUtf8(),
            QCryptographicHash::Sha256)
                                       .toHex());
    }

    // A database made by an older build: no stamp, older bodies.
    void forgetStamp()
    {
        exec(QStringLiteral("DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'SchemaObjekte'"));
    }

    TestDatabase m_database;
};

struct Body
{
    const char *name;
    QString source; // the current body's source, read before it is replaced
    QString sourceQuery;
    QString older; // SQL that gives the object an older body
};

QList<Body> bodies()
{
    return {
        {"procedure", {},
            QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                           "WHERE RDB$PROCEDURE_NAME = 'P_IST_KUH'"),
            QStringLiteral("ALTER PROCEDURE P_IST_KUH (TIER_ID INTEGER) RETURNS (ISTKUH CHAR(1)) "
                           "AS BEGIN ISTKUH = 'X'; SUSPEND; END")},
        {"trigger", {},
            QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
                           "WHERE RDB$TRIGGER_NAME = 'TR_BETRIEBSGRUPPEN_ID'"),
            QStringLiteral("ALTER TRIGGER TR_BETRIEBSGRUPPEN_ID AS BEGIN "
                           "IF (NEW.ID IS NULL) THEN NEW.ID = -7; END")},
        {"view", {},
            QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS "
                           "WHERE RDB$RELATION_NAME = 'V_STIER_WAHL'"),
            QStringLiteral("CREATE OR ALTER VIEW V_STIER_WAHL (STIER, NUMMER, LETZTE_VERWENDUNG) "
                           "AS SELECT 1, 'alt', CAST(NULL AS DATE) FROM RDB$DATABASE")},
    };
}

} // namespace

TEST_F(SchemaRenewTest, OlderBodiesOfACurrentDatabaseAreRenewedAndDataStays)
{
    QList<Body> changed = bodies();
    for (Body &body : changed) {
        body.source = source(body.sourceQuery);
        ASSERT_FALSE(body.source.isEmpty()) << body.name;
        exec(body.older);
        ASSERT_NE(source(body.sourceQuery), body.source) << body.name;
    }
    // The farmer's rows: a farm group of his, a breed he deleted.
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) "
                        "VALUES (4711, 'Hof Ost', '276000000000001')"));
    exec(QStringLiteral("DELETE FROM T_RASSEN WHERE ID = 6"));
    forgetStamp();

    EXPECT_EQ(update(), Result::Renewed);

    for (const Body &body : changed)
        EXPECT_EQ(source(body.sourceQuery).toStdString(), body.source.toStdString())
            << body.name;
    // Behaviour, as the program user (the grants stay).
    EXPECT_EQ(value(QStringLiteral("SELECT ISTKUH FROM P_IST_KUH(0)"), &m_database.programUser()),
        QStringLiteral("F"));
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (BEZEICHNUNG, NUMMER) "
                        "VALUES ('Neu', '276000000000002')"));
    EXPECT_GT(value(QStringLiteral("SELECT ID FROM T_BETRIEBSGRUPPEN WHERE BEZEICHNUNG = 'Neu'"))
                  .toInt(),
        0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM V_STIER_WAHL WHERE NUMMER = 'alt'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT BEZEICHNUNG FROM T_BETRIEBSGRUPPEN WHERE ID = 4711")),
        QStringLiteral("Hof Ost"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_RASSEN WHERE ID = 6")),
        QStringLiteral("0"))
        << "a renewal adds no rows the farmer deleted";
    EXPECT_EQ(value(QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'SchemaObjekte'")),
        stampOfThisBuild());
    EXPECT_EQ(value(QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Version'")),
        QStringLiteral("2"));
    m_database.detachAll();
    EXPECT_EQ(QDir(m_database.folder()).entryList({QStringLiteral("*.datenupdate")}, QDir::Files),
        QStringList());

    // The next start with the same build does nothing: a body changed since stays as it is.
    exec(changed.front().older);
    EXPECT_EQ(update(), Result::Current);
    EXPECT_NE(source(changed.front().sourceQuery), changed.front().source);
}

// A database made by this build carries its stamp: nothing to renew at its first start.
TEST_F(SchemaRenewTest, ANewDatabaseIsCurrentWithItsStamp)
{
    EXPECT_EQ(value(QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'SchemaObjekte'")),
        stampOfThisBuild());
    EXPECT_EQ(update(), Result::Current);
}

// A body that cannot be renewed (an object outside the program's schema uses an output the
// current body no longer has) stops the update with a German text and leaves the file as it
// was: no object renewed, no stamp. Once the obstacle is gone the next start renews all.
TEST_F(SchemaRenewTest, ARenewalThatFailsLeavesTheFileAsItWas)
{
    const Body trigger = bodies().at(1);
    const QString triggerSource = source(trigger.sourceQuery);
    exec(trigger.older); // 100-betriebe, renewed before P_IST_KUH (360)
    exec(QStringLiteral("ALTER PROCEDURE P_IST_KUH (TIER_ID INTEGER) "
                        "RETURNS (ISTKUH CHAR(1), ALT INTEGER) "
                        "AS BEGIN ISTKUH = 'F'; ALT = 1; SUSPEND; END"));
    exec(QStringLiteral("CREATE VIEW V_EIGENE (ALT) AS SELECT ALT FROM P_IST_KUH(0)"));
    forgetStamp();
    try {
        update();
        ADD_FAILURE() << "no error";
    } catch (const SchemaError &e) {
        EXPECT_EQ(e.kind(), SchemaError::Kind::RenewFailed);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Das Datenupdate der Datenbank %1 ")
                                               .arg(QDir::toNativeSeparators(m_database.path()))))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral(
            "Die Prozedur P_IST_KUH kann nicht auf den Stand dieses Programms gebracht werden")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Die Datenbank ist unverändert.")))
            << e.message().toStdString();
    }
    EXPECT_NE(source(trigger.sourceQuery), triggerSource);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_EINSTELLUNGEN "
                                   "WHERE NAME = 'SchemaObjekte'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT ALT FROM V_EIGENE")), QStringLiteral("1"));

    exec(QStringLiteral("DROP VIEW V_EIGENE"));
    EXPECT_EQ(update(), Result::Renewed);
    EXPECT_EQ(source(trigger.sourceQuery), triggerSource);
}

// A database reached through a symbolic link: the renewal reaches the real file, the link
// stays.
TEST_F(SchemaRenewTest, ALinkedDatabaseIsRenewedInItsRealFile)
{
    forgetStamp();
    m_database.detachAll();
    const QString anderePlatte = m_database.folder() + QStringLiteral("/andere-platte");
    ASSERT_TRUE(QDir().mkpath(anderePlatte));
    const QString echt = anderePlatte + QStringLiteral("/herde.fdb");
    ASSERT_TRUE(QFile::rename(m_database.path(), echt));
    ASSERT_TRUE(QFile::link(echt, m_database.path()));

    EXPECT_EQ(update(), Result::Renewed);
    m_database.detachAll();
    EXPECT_TRUE(QFileInfo(m_database.path()).isSymLink());
    db::Database real;
    real.attach(echt, {QStringLiteral("SYSDBA"), {}, {}});
    EXPECT_EQ(SchemaUpdater::readObjectsStamp(real), stampOfThisBuild());
    real.detach();
    EXPECT_EQ(QDir(anderePlatte).entryList(QDir::Files), QStringList{QStringLiteral("herde.fdb")});
}
