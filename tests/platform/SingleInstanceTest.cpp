#include <platform/SingleInstance.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(SingleInstance, ASecondStartAsksTheFirstToComeToTheFront)
{
    QTemporaryDir ordner;
    SingleInstance first(ordner.path());
    ASSERT_TRUE(first.erster());
    EXPECT_TRUE(first.erster()); // asking again changes nothing
    QSignalSpy aktivieren(&first, &SingleInstance::aktivieren);

    {
        SingleInstance second(ordner.path());
        EXPECT_FALSE(second.erster());
    }
    ASSERT_TRUE(aktivieren.wait(5000));
    EXPECT_EQ(aktivieren.count(), 1);

    // Another data folder is another program.
    QTemporaryDir anderer;
    SingleInstance third(anderer.path());
    EXPECT_TRUE(third.erster());
    EXPECT_NE(third.serverName(), first.serverName());
}

TEST(SingleInstance, TheLockGoesWithTheProgram)
{
    QTemporaryDir ordner;
    {
        SingleInstance first(ordner.path());
        ASSERT_TRUE(first.erster());
    }
    SingleInstance next(ordner.path());
    EXPECT_TRUE(next.erster());
}

// Only a lock that a living program holds means "already running"; a folder or a lock that
// cannot be made is an error with its reason (the caller shows it and ends with an error code).
TEST(SingleInstance, ALockThatCannotBeMadeIsAnErrorNotASecondStart)
{
    QTemporaryDir ordner;
    QFile datei(ordner.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // The lock's place is taken by a folder: no program holds it.
    QDir(ordner.path()).mkpath(QStringLiteral("daten/HV_Bovaro.lock"));

    struct Case
    {
        const char *name;
        QString ordner;
        const char16_t *meldung;
    };
    const Case cases[] = {
        {"data folder below a file", ordner.filePath(QStringLiteral("datei/daten")),
            u"Der Datenordner"},
        {"lock that is no file", ordner.filePath(QStringLiteral("daten")), u"Die Sperrdatei"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance instanz(c.ordner);
        try {
            (void)instanz.erster();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.startsWith(QString::fromUtf16(c.meldung))) << e.what();
            EXPECT_TRUE(text.contains(c.ordner)) << e.what();
        }
    }
}

} // namespace
