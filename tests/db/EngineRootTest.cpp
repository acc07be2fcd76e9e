// The embedded engine runs on the program's own root beside the program, whatever the system's
// firebird.conf says: its settings, its character sets and its server functions.
#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/TestDatabase.h>

#include <firebird/Interface.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(EngineRoot, TheEngineReadsTheSettingsOfTheRootBesideTheProgram)
{
    const db::EngineRoot root = db::useEngineRootBesideProgram();
    ASSERT_TRUE(root.complete) << root.folder.toStdString();
    EXPECT_EQ(std::filesystem::path(root.folder.toStdString()),
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "firebird");

    // Attaching starts the engine, which then has read its configuration.
    TestDatabase database;
    (void)database.admin();
    Firebird::IConfigManager *config = Firebird::fb_get_master_interface()->getConfigManager();
    EXPECT_TRUE(std::filesystem::equivalent(config->getRootDirectory(), root.folder.toStdString()));
    Firebird::IFirebirdConf *conf = config->getFirebirdConf();
    // The root's own UDF folder, not the system's (which a bare "Restrict UDF" names on Debian).
    EXPECT_EQ(std::string(conf->asString(conf->getKey("UdfAccess"))),
        "Restrict " + root.folder.toStdString() + "/UDF");
    EXPECT_TRUE(conf->asBoolean(conf->getKey("BugcheckAbort")));
    conf->release();
}

TEST(EngineRoot, ServerFunctionsAndCharacterSetsAnswerInThisProcess)
{
    TestDatabase database;
    db::Transaction tr(database.programUser());
    // Both come from the root: bovaro_udf.so from its UDF/, ISO8859_1 from its intl/.
    db::Query query(tr,
        QStringLiteral("SELECT HVBO_WOCHENTAG(DATE '2024-03-19'), "
                       "UPPER(CAST('m\u00e4rz' AS VARCHAR(10) CHARACTER SET "
                       "ISO8859_1)) FROM RDB$DATABASE"));
    query.execute();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.field(0).asString(), QStringLiteral("Dienstag"));
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("M\u00c4RZ"));
}
