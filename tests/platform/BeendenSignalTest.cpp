#include <platform/BeendenSignal.h>

#include <controls/Meldungen.h>
#include <support/ScriptedResponder.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

namespace {

// SIGTERM at the end of the session: the windows are asked to close and, from then on, no new
// box waits for an answer that nobody gives.
TEST(BeendenSignal, TheSignalClosesAndNoBoxOpensAfterIt)
{
    BeendenSignal::blockieren(); // this thread; the signal below is sent to it alone
    BeendenSignal signal;
    QSignalSpy beenden(&signal, &BeendenSignal::beenden);
    ScriptedResponder boxen;

    ASSERT_EQ(::pthread_kill(::pthread_self(), SIGTERM), 0);
    ASSERT_TRUE(beenden.wait(5000));
    EXPECT_TRUE(ProgrammEndet());
    EXPECT_EQ(ZeigeFrage(QStringLiteral("Verbindung wiederholen?"), 0), ModalResult::No);
    EXPECT_TRUE(boxen.shown().isEmpty());
    SetzeProgrammEndet(false);
}

} // namespace
