#include <platform/SingleInstance.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
