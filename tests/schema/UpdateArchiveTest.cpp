/*
 * Checks the update archive and the chain of steps whose scripts it holds. Small archives in a
 * temporary folder show how entries are found and which errors a bad file gives. The archive made
 * by the build is then compared with UpdateSteps and with the object files in the source tree.
 * Both sides meet in entryName(): a step can run only if the archive holds a script under that
 * name.
 */
#include <schema/ArchiveWriter.h>
#include <schema/SchemaError.h>
#include <schema/UpdateArchive.h>
#include <schema/UpdateSteps.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(UpdateArchive, FindsEntriesIgnoringCaseAndReadsThemInMemory)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dbupd.db"));
    // The ö and ß take two bytes each in UTF-8, so reading the script in another encoding would
    // change the text.
    const QByteArray script = QStringLiteral("INSERT INTO T VALUES ('Größe');").toUtf8();
    // Stored with the ending in capitals and asked for in small letters below.
    ArchiveWriter::write(path, {{QStringLiteral("UPD-1-9-1-10-2.SQL"), script}});

    const UpdateArchive archive(path);
    EXPECT_EQ(archive.script(QStringLiteral("upd-1-9-1-10-2.sql")), QString::fromUtf8(script));
    // An entry that is not there gives an empty optional, not an exception.
    EXPECT_EQ(archive.script(QStringLiteral("upd-1-9-1-9-1.sql")), std::nullopt);
    // Nothing is extracted beside the archive.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("dbupd.db")});
}

TEST(UpdateArchive, MissingOrDamagedArchiveGivesGermanError)
{
    QTemporaryDir folder;
    // The path serves both halves of the test: first no file exists there, later one that is no
    // archive.
    const QString missing = folder.filePath(QStringLiteral("dbupd.db"));
    try {
        // The constructor itself has to throw; no script is asked for.
        UpdateArchive archive(missing);
        FAIL() << "no error for a missing archive";
    } catch (const SchemaError &e) {
        EXPECT_EQ(e.kind(), SchemaError::Kind::ArchiveMissing);
        EXPECT_EQ(e.message(),
            QStringLiteral("Die Datei\n\n%1\n\nexistiert nicht.\n"
                           "Die Installation von HV Bovaro ist korrupt.")
                .arg(missing));
    }
    QFile damaged(missing);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("this is not a zip file");
    // Closing writes out the buffered text, so the archive finds it on disk.
    damaged.close();
    try {
        UpdateArchive archive(missing);
        FAIL() << "no error for a damaged archive";
    } catch (const SchemaError &e) {
        EXPECT_EQ(e.kind(), SchemaError::Kind::ArchiveDamaged);
    }
}

TEST(UpdateArchive, BuiltArchiveHoldsEveryStepAndEveryObjectFile)
{
    const UpdateArchive archive(QStringLiteral(BOVARO_DBUPD_ARCHIVE));
    // The base script is not a step of the chain, so the loop below would not cover it.
    EXPECT_TRUE(archive.script(UpdateSteps::baseEntryName()));
    const auto chain = UpdateSteps::chain();
    for (const UpdateStep &step : chain) {
        SCOPED_TRACE(step.entryName().toStdString());
        EXPECT_TRUE(archive.script(step.entryName()));
    }
    // The current objects go into the last step, each file whole.
    const QString last = archive.script(chain.back().entryName()).value_or(QString());
    const QDir objects(QStringLiteral(BOVARO_SOURCE_DIR "/schema/objects"));
    const QStringList files = objects.entryList({QStringLiteral("*.sql")}, QDir::Files);
    // With a wrong or empty folder the loop would have nothing to check and the test would pass.
    EXPECT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(objects.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The whole text has to appear unchanged, so a file that is cut short or altered when the
        // archive is built fails.
        EXPECT_TRUE(last.contains(QString::fromUtf8(file.readAll())));
    }
}

TEST(UpdateSteps, ChainRunsWithoutGapsFromBaseToProgramVersion)
{
    const auto chain = UpdateSteps::chain();
    // Adding a step means raising this number. Stopping here on a mismatch also protects the fixed
    // index 10 at the end.
    ASSERT_EQ(chain.size(), 31u);
    // The version reached so far: each step has to start where the one before it ended.
    SchemaVersion current = UpdateSteps::baseVersion;
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(chain[i].entryName().toStdString());
        EXPECT_EQ(chain[i].from, current);
        // A step to the same version is part 1; its part 2 follows at once.
        if (chain[i].from == chain[i].to) {
            // A part 1 cannot be the last step; stopping here keeps the access to i + 1 inside the
            // chain.
            ASSERT_LT(i + 1, chain.size());
            EXPECT_EQ(chain[i + 1].from, chain[i].from);
            EXPECT_EQ(chain[i + 1].part, 2);
        }
        // After a part 1 this leaves the version as it was, so part 2 passes the same check on its
        // start.
        current = chain[i].to;
    }
    EXPECT_EQ(current, UpdateSteps::programVersion);
    EXPECT_EQ(chain[10].entryName(), u"upd-1-9-1-10-2.sql");
}
