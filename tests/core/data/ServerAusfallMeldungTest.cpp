// Saves that a seat must not lose when its Firebird server goes away at their commit (the test
// run's own server, killed, stopped and started again; tests/support/Zwischenstelle.h loses
// its answers): the report for the animal-tracing database queued after an animal save, and
// rows of a grid posted before the cursor moved on to a row the farmer did not edit.
#include "AusfallServer.h"
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>

#include <controls/DBTools.h>
#include <controls/MessageRequest.h>
#include <controls/MessageResponder.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>
#include <herd/animal/TierDatensatz.h>
#include <support/Aufwecker.h>
#include <support/TestDatabase.h>

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QDate kMeldungVerkauft(2024, 3, 10);

// The farmer at the boxes: the question about a departure report is answered Yes, and there
// (once) the server is touched; every other box is recorded.
class AmAbgangsFrage final : public MessageResponder
{
public:
    AmAbgangsFrage()
        : m_vorher(MessageResponder::install(this))
    {
    }
    ~AmAbgangsFrage() override { MessageResponder::install(m_vorher); }
    AmAbgangsFrage(const AmAbgangsFrage &) = delete;
    AmAbgangsFrage &operator=(const AmAbgangsFrage &) = delete;

    int ask(const MessageRequest &request) override
    {
        if (request.text.contains(u"Abgangsmeldung"_s)) {
            ++fragen;
            if (auto e = std::exchange(eingriff, {}))
                e();
            return ModalResult::Yes;
        }
        texte.append(request.text);
        return ModalResult::Ok;
    }

    std::function<void()> eingriff;
    int fragen = 0;
    QStringList texte;

private:
    MessageResponder *m_vorher = nullptr;
};

class ServerAusfallMeldung : public AusfallServer
{
protected:
    void SetUp() override
    {
        AusfallServer::SetUp();
        if (IsSkipped())
            return;
        rasseUndKuehe({1, 2, 3});
        langsamerCommit({"T_HITMELDUNGEN"});
        m_dm.MeldungAuto = [] { return true; };
        sitzVerbinden(m_dm);
    }

    void TearDown() override
    {
        m_server.resume();
        m_tier.close();
        m_bemerkung.close();
        m_dm.DeInitDB();
        DM = nullptr;
        m_server.kill();
    }

    // How often the departure of this animal on kMeldungVerkauft is queued.
    int abgangsmeldungen(int tier)
    {
        return zahl(u"SELECT COUNT(*) FROM T_HITMELDUNGEN WHERE TIER = %1 AND MELDUNG = 3 "
                    "AND DATUM = '2024-03-10'"_s.arg(tier));
    }

    int bemerkungen(const QString &text)
    {
        return zahl(u"SELECT COUNT(*) FROM T_BEMERKUNGEN WHERE BEMERKUNG = '%1'"_s.arg(text));
    }

    // The animal window's save; the text of its failure, empty when it succeeded.
    QString speichern(db::DataSet &datensatz, bool commit)
    {
        try {
            SafePost(datensatz);
            if (commit)
                m_dm.TAStammdaten().commit();
        } catch (const db::Error &) {
            return GlobalExceptionHandler::text(std::current_exception());
        } catch (const SilentAbort &) {
            return u"(shown in a box)"_s;
        }
        return {};
    }

    // Saves again until the server answers (it may still be busy with the cut connection).
    void wiederSpeichern(db::DataSet &datensatz, bool commit)
    {
        for (int versuch = 0; versuch < 8; ++versuch) {
            const QString text = speichern(datensatz, commit);
            if (text.isEmpty())
                return;
            std::cout << "save " << versuch << ": " << text.toStdString() << std::endl;
            EXPECT_FALSE(text.contains(u"verloren"_s)) << text.toStdString();
            QThread::msleep(1000);
        }
        ADD_FAILURE() << "no save succeeded";
    }

    TDM m_dm;
    QTier m_tier{m_dm.TAStammdaten()};
    db::DataSet m_bemerkung{m_dm.TAStammdaten()};
};

// The farmer sold an animal and said Yes to the departure report. The animal is committed;
// the report's own commit is cut (the server killed while the question was open, the commit
// without answer while the server stored it, the commit without answer and the server killed
// before it stored it). The report is never lost and never queued twice: the record stays to
// be saved, and its next save looks the report up and writes it only when it is not stored.
TEST_F(ServerAusfallMeldung, AReportWhoseCommitWasCutIsStoredOnceByTheNextSave)
{
    enum class Schnitt { Getoetet, AntwortVerloren, AngehaltenUndGetoetet };
    const struct
    {
        const char *name;
        int tier;
        Schnitt schnitt;
        bool gespeichertGemeldet; // the next save finds it stored and says so
    } faelle[] = {
        {"killed at the question", 1, Schnitt::Getoetet, false},
        {"answer lost, server stored it", 2, Schnitt::AntwortVerloren, true},
        {"no answer, server killed before storing it", 3, Schnitt::AngehaltenUndGetoetet, false},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        AmAbgangsFrage farmer;
        std::thread anhalten;
        farmer.eingriff = [&] {
            if (fall.schnitt == Schnitt::Getoetet) {
                m_server.kill();
                m_server.start();
                return;
            }
            langsam();
            anhalten = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                if (fall.schnitt == Schnitt::AntwortVerloren)
                    m_relay.schlucken(true);
                else
                    m_server.pause();
            });
        };
        m_tier.laden(fall.tier, true);
        m_tier.setValue(u"VERKAUFT"_s, kMeldungVerkauft);
        m_tier.setValue(u"VERKAUFTBEM"_s, u"Händler"_s);
        QString meldung;
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            meldung = speichern(m_tier, false);
            if (anhalten.joinable())
                anhalten.join();
        }
        EXPECT_FALSE(meldung.isEmpty()) << "the report's commit was cut";
        EXPECT_FALSE(meldung.contains(u"verloren"_s)) << meldung.toStdString();
        if (fall.schnitt == Schnitt::AngehaltenUndGetoetet) {
            m_server.kill();
            m_server.start();
        } else {
            m_server.resume();
        }
        wiederDa();
        EXPECT_EQ(zahl(u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE ID = %1 "
                       "AND VERKAUFT = '2024-03-10'"_s.arg(fall.tier)),
            1)
            << "the animal itself was committed before the report";
        EXPECT_NE(m_tier.state(), db::DataSetState::Browse)
            << "the window must show that something is not stored";

        wiederSpeichern(m_tier, false);
        EXPECT_EQ(abgangsmeldungen(fall.tier), 1) << "queued exactly once";
        EXPECT_EQ(m_tier.state(), db::DataSetState::Browse);
        EXPECT_EQ(farmer.fragen, 1) << "the farmer answered once";
        const QString alle = farmer.texte.join(u" | "_s);
        EXPECT_EQ(
            alle.contains(u"Die Meldung an HI - Tier ist gespeichert."_s), fall.gespeichertGemeldet)
            << alle.toStdString();

        // A later save of the animal queues nothing more.
        m_tier.setValue(u"NAME"_s, u"Verkauft %1"_s.arg(fall.tier));
        EXPECT_EQ(speichern(m_tier, false), QString());
        EXPECT_EQ(abgangsmeldungen(fall.tier), 1);
    }
}

// A grid posts each row as the cursor leaves it: two new remarks posted, the cursor on a third
// row the farmer did not edit, the commit cut by a killed server. Neither remark is stored; the
// window shows that its rows are not stored, and the next save stores both, each once.
TEST_F(ServerAusfallMeldung, RowsPostedBeforeTheCursorMovedToAnUneditedRowAreStoredByTheNextSave)
{
    exec(u"INSERT INTO T_BEMERKUNGEN (TIER, DATUM, BEMERKUNG) VALUES (1, '2024-03-01', 'Alt')"_s);
    m_dm.TAStammdaten().start();
    m_bemerkung.setTable({.table = u"T_BEMERKUNGEN"_s,
        .columns = {u"TIER"_s, u"DATUM"_s, u"BEMERKUNG"_s},
        .where = u"TIER = :TIER"_s,
        .generator = u"G_BEMERKUNGEN_ID"_s});
    m_bemerkung.setParam(u"TIER"_s, 1);
    m_bemerkung.open();
    ASSERT_EQ(m_bemerkung.rowCount(), 1);
    for (const QString &text : {u"Eins"_s, u"Zwei"_s}) {
        m_bemerkung.append(); // posts the row before
        m_bemerkung.setValue(u"TIER"_s, 1);
        m_bemerkung.setValue(u"DATUM"_s, QDate(2024, 3, 8));
        m_bemerkung.setValue(u"BEMERKUNG"_s, text);
    }
    m_bemerkung.first(); // the unedited row: posts "Zwei"
    ASSERT_EQ(m_bemerkung.field(u"BEMERKUNG"_s).asString(), u"Alt"_s);
    ASSERT_EQ(m_bemerkung.state(), db::DataSetState::Browse);

    m_server.kill();
    m_server.start();
    EXPECT_FALSE(speichern(m_bemerkung, true).isEmpty()) << "the commit met no server";
    EXPECT_EQ(bemerkungen(u"Eins"_s) + bemerkungen(u"Zwei"_s), 0);
    EXPECT_NE(m_bemerkung.state(), db::DataSetState::Browse)
        << "the window must show that rows are not stored";
    EXPECT_TRUE(m_bemerkung.isModified());
    EXPECT_EQ(m_bemerkung.field(u"BEMERKUNG"_s).asString(), u"Alt"_s) << "the cursor stays";

    wiederSpeichern(m_bemerkung, true);
    EXPECT_EQ(bemerkungen(u"Eins"_s), 1);
    EXPECT_EQ(bemerkungen(u"Zwei"_s), 1);
    EXPECT_EQ(bemerkungen(u"Alt"_s), 1);
    EXPECT_EQ(m_bemerkung.state(), db::DataSetState::Browse);
    EXPECT_FALSE(m_bemerkung.isModified());
}

} // namespace
