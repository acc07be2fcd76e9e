// The animal's record tables tell open windows about committed changes (CHANGE_STAMMDATEN).
#include "TierSqlFixture.h"

#include <db/Events.h>

#include <QSignalSpy>

namespace {

// Each statement runs in a transaction of its own that is committed, because Firebird delivers
// events only on commit. A marker event posted afterwards shows when counting may begin.
class TierEreignisse : public TierSqlFixture
{
protected:
    void ausfuehren(const QString &sql, int tierId)
    {
        db::Transaction transaction(database().admin());
        db::Query query(transaction, sql);
        // The marker block has no parameter :T, so the animal is bound only where the statement
        // names it.
        if (query.paramNames().contains(QStringLiteral("T")))
            query.setParam(QStringLiteral("T"), tierId);
        query.execute();
        transaction.commit();
    }

    // Posts a marker and waits on the event loop until it arrives: every event committed
    // before it has arrived by then.
    void abwarten(QSignalSpy &spy)
    {
        ausfuehren(QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'MARKE'; END"), 0);
        // Looks through the signals already received before waiting, as the marker may have
        // arrived by then. wait() also returns for other events, hence the loop.
        for (;;) {
            for (const QList<QVariant> &call : std::as_const(spy)) {
                if (call.at(0).toString() == QStringLiteral("MARKE"))
                    return;
            }
            ASSERT_TRUE(spy.wait(20000)) << "the marker never arrived";
        }
    }

    // Firebird can report several posts of one event together with a count, so the counts are
    // added up instead of the signals.
    static int anzahl(const QSignalSpy &spy, const QString &name)
    {
        int n = 0;
        for (const QList<QVariant> &call : spy) {
            if (call.at(0).toString() == name)
                n += call.at(1).toInt();
        }
        return n;
    }
};

} // namespace

TEST_F(TierEreignisse, EveryCommittedChangeOfAnAnimalsRecordsIsAnnounced)
{
    const int kuh = tier(QStringLiteral("DE 01"), QDate(2019, 1, 1));
    // The statements run in other transactions, which see the cow only once she is committed.
    ta().commit();

    const QString aenderung = QStringLiteral("CHANGE_STAMMDATEN");
    db::Events events(database().admin(), {aenderung, QStringLiteral("MARKE")});
    QSignalSpy spy(&events, &db::Events::eventPosted);
    events.registerEvents();

    struct Fall
    {
        const char *sql;
        int erwartet;
    };
    // The order matters: the UPDATE and the DELETE need rows inserted by earlier cases.
    const Fall faelle[] = {
        {"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
         "VALUES (:T, DATE '2021-05-03', 1, 'W')",
            1},
        {"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:T, DATE '2021-08-01', 1)", 1},
        {"UPDATE T_BESAMUNGEN SET STIER = 'ROMEO' WHERE TIER = :T", 1},
        {"INSERT INTO T_TU (TIER, DATUM, ERGEBNIS) VALUES (:T, DATE '2021-09-15', 'T')", 1},
        {"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1) VALUES (:T, DATE '2021-06-01', 9)", 1},
        {"INSERT INTO T_MELKEN_INFO (TIER) VALUES (:T)", 1},
        {"DELETE FROM T_TU WHERE TIER = :T", 1},
        {"INSERT INTO T_AUFSTALLUNG (NR, TIER, BETRIEBSSTAETTE) VALUES (0, :T, 0)", 0},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.sql);
        // Drops the previous case's marker, which would otherwise end abwarten at once.
        spy.clear();
        ausfuehren(QString::fromUtf8(fall.sql), kuh);
        abwarten(spy);
        EXPECT_EQ(anzahl(spy, aenderung), fall.erwartet);
    }
}
