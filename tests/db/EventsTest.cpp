/*
 * Checks that database events reach Qt receivers through db::Events, and that the counting block
 * below it keeps its numbers right. Events are posted in short transactions of their own, and the
 * tests wait on the event loop for the signal. To prove that something did not arrive, they commit
 * a sentinel event afterwards and look at the counts once it is there, which avoids fixed waiting
 * times. A listener reports only what is committed after its registration.
 */
#include "DbFixture.h"

#include <db/Error.h>
#include <db/Events.h>
#include <db/private/EventBlock.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

using db::Events;
using db::Query;
using db::Transaction;

namespace {

class EventsTest : public DbFixture
{
protected:
    enum class End { Commit, Rollback };
    // The engine delivers a posted event only when its transaction commits, so End::Rollback gives
    // an event that must never arrive.
    void post(const char *name, End end = End::Commit)
    {
        Transaction tr(m_db);
        Query q(tr,
            QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(name)));
        q.execute();
        if (end == End::Commit)
            tr.commit();
        else
            tr.rollback();
    }

    // Waits (on the event loop, no sleep) until the name has arrived at the spy.
    static void waitFor(QSignalSpy &spy, const QString &name)
    {
        // Looks through the calls already recorded before waiting, since the event may have come
        // earlier. Each wait ends with the next signal, whatever its name, so the search starts
        // again.
        for (;;) {
            for (const QList<QVariant> &call : std::as_const(spy)) {
                if (call.at(0).toString() == name)
                    return;
            }
            // A fatal failure leaves only this function; the calling test goes on.
            ASSERT_TRUE(spy.wait(20000)) << "event " << name.toStdString() << " never arrived";
        }
    }

    // Adds up the counts carried by the signals, because several posts of one name can come in a
    // single signal.
    static int arrivals(const QSignalSpy &spy, const QString &name)
    {
        int n = 0;
        for (const QList<QVariant> &call : spy) {
            if (call.at(0).toString() == name)
                n += call.at(1).toInt();
        }
        return n;
    }
};

TEST_F(EventsTest, CommittedEventArrivesOnceInTheMainThreadAndRolledBackNever)
{
    const QString change = QStringLiteral("CHANGE_STAMMDATEN");
    const QString sentinel = QStringLiteral("SENTINEL");
    post("CHANGE_STAMMDATEN"); // before the registration: part of the baseline

    Events events(m_db, {change, sentinel});
    QSignalSpy spy(&events, &Events::eventPosted);
    QSignalSpy second(&events, &Events::eventPosted); // any number of receivers
    bool onMainThread = true;
    QObject::connect(&events, &Events::eventPosted, &events,
        [&] { onMainThread = onMainThread && QThread::currentThread() == qApp->thread(); });
    events.registerEvents();
    EXPECT_TRUE(events.isRegistered());

    post("CHANGE_STAMMDATEN", End::Rollback);
    post("CHANGE_STAMMDATEN");
    post("CHANGE_STAMMDATEN", End::Rollback);
    post("SENTINEL");
    // The sentinel is committed last. Of the three changes before it only the middle one was
    // committed, hence the count of 1.
    waitFor(spy, sentinel);
    EXPECT_EQ(arrivals(spy, change), 1);
    EXPECT_EQ(arrivals(second, change), 1);

    // Nothing more comes later: another committed sentinel passes, the count stays.
    spy.clear();
    post("SENTINEL");
    waitFor(spy, sentinel);
    EXPECT_EQ(arrivals(spy, change), 0);
    EXPECT_TRUE(onMainThread);
}

TEST_F(EventsTest, UnregisteredAndDestroyedListenersStaySilent)
{
    Events watched(m_db, {QStringLiteral("CHANGE_TIERARZT")});
    QSignalSpy watchedSpy(&watched, &Events::eventPosted);
    watched.registerEvents();
    // The probe stays registered on the same database and shows that events still flow while the
    // other listener is silent.
    Events probe(m_db, {QStringLiteral("SENTINEL")});
    QSignalSpy probeSpy(&probe, &Events::eventPosted);
    probe.registerEvents();

    watched.unregisterEvents();
    watched.unregisterEvents(); // no-op
    EXPECT_FALSE(watched.isRegistered());
    post("CHANGE_TIERARZT");
    post("SENTINEL");
    waitFor(probeSpy, QStringLiteral("SENTINEL"));
    EXPECT_EQ(watchedSpy.count(), 0);

    // Registered again: counts start from a new baseline.
    watched.registerEvents();
    post("CHANGE_TIERARZT");
    waitFor(watchedSpy, QStringLiteral("CHANGE_TIERARZT"));
    // 1 and not 2: the event posted while the listener was unregistered is not delivered later.
    EXPECT_EQ(arrivals(watchedSpy, QStringLiteral("CHANGE_TIERARZT")), 1);

    // Destroyed while deliveries may be under way.
    for (int i = 0; i < 20; ++i) {
        auto doomed = std::make_unique<Events>(m_db, QStringList{QStringLiteral("SENTINEL")});
        doomed->registerEvents();
        post("SENTINEL");
        doomed.reset();
        // Runs whatever is still queued for the listener just destroyed; none of it may touch the
        // object.
        QCoreApplication::processEvents();
    }
}

TEST(EventBlock, LayoutAndCounts)
{
    db::detail::EventBlock block({QStringLiteral("AB"), QStringLiteral("Ä")});
    // The literal is split because the hex escape would otherwise take in the A and B that follow.
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end.
    const QByteArray expected("\x01\x02"
                              "AB\0\0\0\0\x01\xC4\0\0\0\0",
        14);
    EXPECT_EQ(block.buffer(), expected);

    QByteArray result = expected;
    result[4] = 5; // AB: 5
    result[10] = 1; // Ä: 1
    // Taken after the writes above have separated result from expected. Later writes change the
    // same buffer, so the pointer stays valid.
    const auto *bytes = reinterpret_cast<const unsigned char *>(result.constData());
    EXPECT_EQ(block.update(bytes, unsigned(result.size())), (QList<int>{5, 1}));
    result[4] = 7;
    result[11] = 1; // Ä: 257
    // update() returns the increase since the counts last seen: 7 - 5 = 2 and 257 - 1 = 256.
    EXPECT_EQ(block.update(bytes, unsigned(result.size())), (QList<int>{2, 256}));
    EXPECT_EQ(block.buffer(), result) << "the next queue carries the counts seen";
    EXPECT_EQ(block.update(bytes, 3), (QList<int>{0, 0})) << "a block of another shape";

    // The constructor refuses an empty name, one of 256 characters, and one with the euro sign,
    // which ISO 8859-1 does not contain.
    EXPECT_THROW(db::detail::EventBlock block2({QString()}), db::Error);
    EXPECT_THROW(db::detail::EventBlock block2({QString(256, QChar(u'A'))}), db::Error);
    EXPECT_THROW(db::detail::EventBlock block2({QStringLiteral("€")}), db::Error);
}

} // namespace
