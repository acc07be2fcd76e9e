// Two seats on one row: seat A (a transaction of its own) changes and commits a column while
// seat B has the row open in a DataSet; B's save must keep A's column. Two transactions on one
// attachment see each other exactly as two seats on one server do.
#include "DbFixture.h"

#include <db/DataSet.h>
#include <db/Error.h>
#include <db/TableSql.h>

#include <functional>
#include <utility>

using db::DataSet;
using db::DataSetState;
using db::Isolation;
using db::Query;
using db::Transaction;
using namespace Qt::StringLiterals;

namespace {

// The kinds of statements the windows use for one row.
enum class Art {
    GanzeZeile, // hand-written: every column written back, the row read again by its key
    Tabelle, // written by db::tableSql
    Prozedur, // read through a select of another shape, written to the table
    Berechnet, // hand-written with a computed SET, as the milk amounts mark a changed amount
};

struct Fall
{
    const char *name;
    Art art;
    Isolation isolation;
};

class DataSetSeatsTest : public DbFixture, public ::testing::WithParamInterface<Fall>
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec({"CREATE TABLE T_SITZ (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
              "MENGE NUMERIC(9,2), NOTIZ VARCHAR(60))",
            "CREATE GENERATOR G_SITZ"});
        exec({"INSERT INTO T_SITZ VALUES (1, 'Anna', 1.50, 'alt')",
            "INSERT INTO T_SITZ VALUES (2, 'Berta', 2, NULL)"});
        m_b.setOptions({.isolation = GetParam().isolation, .wait = false});
        switch (GetParam().art) {
        case Art::GanzeZeile:
            m_ds.setSql({.select = u"SELECT * FROM T_SITZ WHERE ID = :ID"_s,
                .refresh = u"SELECT * FROM T_SITZ WHERE ID = :ID"_s,
                .insert = u"INSERT INTO T_SITZ (ID, NAME, MENGE, NOTIZ) VALUES (:ID, :NAME, "
                          ":MENGE, :NOTIZ)"_s,
                .update = u"UPDATE T_SITZ SET ID = :ID, NAME = :NAME, MENGE = :MENGE, "
                          "NOTIZ = :NOTIZ WHERE ID = :OLD_ID"_s,
                .remove = u"DELETE FROM T_SITZ WHERE ID = :OLD_ID"_s});
            m_ds.setKeyFields({u"ID"_s});
            break;
        case Art::Tabelle:
            m_ds.setTable({.table = u"T_SITZ"_s,
                .columns = {u"NAME"_s, u"MENGE"_s, u"NOTIZ"_s},
                .where = u"ID = :ID"_s});
            break;
        case Art::Prozedur:
            m_ds.setSql({.select = u"SELECT S.NOTIZ, S.ID, S.NAME, S.MENGE, "
                                   "UPPER(S.NAME) AS GROSS FROM T_SITZ S WHERE S.ID = :ID"_s,
                .refresh = u"SELECT ID, NAME, MENGE, NOTIZ FROM T_SITZ WHERE ID = :ID"_s,
                .update = u"UPDATE T_SITZ SET NAME = :NAME, MENGE = :MENGE, NOTIZ = :NOTIZ "
                          "WHERE ID = :OLD_ID"_s});
            m_ds.setKeyFields({u"ID"_s});
            break;
        case Art::Berechnet:
            m_ds.setSql({.select = u"SELECT * FROM T_SITZ WHERE ID = :ID"_s,
                .refresh = u"SELECT * FROM T_SITZ WHERE ID = :ID"_s,
                .update = u"UPDATE T_SITZ SET NAME = :NAME, MENGE = CASE WHEN MENGE IS "
                          "DISTINCT FROM CAST(:MENGE AS NUMERIC(9, 2)) THEN :MENGE ELSE MENGE "
                          "END, NOTIZ = :NOTIZ\n WHERE ID = :OLD_ID"_s});
            m_ds.setKeyFields({u"ID"_s});
            break;
        }
        m_ds.setParam(u"ID"_s, 1);
        m_ds.open();
    }

    // Seat A: one statement, committed unless told.
    void sitzA(const char *sql, bool commit = true)
    {
        Query q(m_a, QString::fromUtf8(sql));
        q.execute();
        if (commit)
            m_a.commit();
    }

    // B's save as the windows make it: a snapshot begun before another seat's commit may not
    // write over it and is begun anew (the next post then reads that commit).
    void speichernB()
    {
        try {
            m_ds.post();
        } catch (const db::Error &e) {
            if (GetParam().isolation != Isolation::Snapshot || !e.isLockConflict())
                throw;
            m_b.rollback();
            m_ds.post();
        }
    }

    // The row as a third party sees it: "NAME|MENGE|NOTIZ".
    QString gespeichert(int id = 1)
    {
        return std::get<QString>(
            scalar(QStringLiteral("SELECT COALESCE(NAME, '-') || '|' || COALESCE(CAST(MENGE AS "
                                  "VARCHAR(20)), '-') || '|' || COALESCE(NOTIZ, '-') FROM T_SITZ "
                                  "WHERE ID = %1")
                       .arg(id)));
    }

    Transaction m_a{m_db, {.isolation = Isolation::ReadCommitted, .wait = false}};
    Transaction m_b{m_db};
    DataSet m_ds{m_b};
};

// B's edit of one column keeps what A changed in another, whether A had committed before B
// saved or still held the row when B first tried (B then hears of the lock, keeps his edit and
// saves again once A is done).
TEST_P(DataSetSeatsTest, ASaveKeepsTheColumnsAnotherSeatChanged)
{
    sitzA("UPDATE T_SITZ SET NAME = 'Anna-A' WHERE ID = 1");
    m_ds.setValue(u"MENGE"_s, 7);
    try {
        m_ds.post();
    } catch (const db::Error &e) {
        // A snapshot begun before A's commit may not write over it; a fresh one may.
        ASSERT_EQ(GetParam().isolation, Isolation::Snapshot) << e.what();
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_EQ(m_ds.state(), DataSetState::Edit);
        m_b.rollback();
        m_ds.post();
    }
    m_b.commit();
    EXPECT_EQ(gespeichert(), u"Anna-A|7.00|alt"_s);

    // A holds the row (not committed) while B saves; B saves again after A's commit.
    m_ds.setValue(u"NOTIZ"_s, u"von B"_s);
    sitzA("UPDATE T_SITZ SET MENGE = 9 WHERE ID = 1", false);
    try {
        m_ds.post();
        FAIL() << "A holds the row";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }
    EXPECT_EQ(m_ds.state(), DataSetState::Edit);
    EXPECT_EQ(m_ds.field(u"NOTIZ"_s).asString(), u"von B"_s) << "the edit stays";
    m_a.commit();
    m_b.rollback(); // what the window does after the message, whatever its isolation
    m_ds.post();
    m_b.commit();
    EXPECT_EQ(gespeichert(), u"Anna-A|9.00|von B"_s);
    EXPECT_EQ(m_ds.field(u"MENGE"_s).asDecimal(), (db::Decimal{900, 2}))
        << "B sees A's amount after the save";
}

// Both seats changed the same column: B's save is refused in German, naming the column with
// both values (the form keeps B's edit), and a second save stores B's value knowingly.
TEST_P(DataSetSeatsTest, TheSameColumnChangedOnBothSeatsIsRefusedOnce)
{
    m_ds.setValue(u"NAME"_s, u"Anna-B"_s);
    sitzA("UPDATE T_SITZ SET NAME = 'Anna-A', NOTIZ = 'neu' WHERE ID = 1");
    if (GetParam().isolation == Isolation::Snapshot)
        m_b.rollback(); // a snapshot begun later sees A's row
    try {
        m_ds.post();
        FAIL() << "A changed the name too";
    } catch (const db::Error &e) {
        EXPECT_FALSE(e.isEngineError());
        EXPECT_TRUE(e.message().startsWith(u"Der Datensatz wurde inzwischen an einem anderen "
                                           "Arbeitsplatz geändert."_s))
            << e.message().toStdString();
        // The form keeps B's name: A's name is nowhere else for B to see.
        EXPECT_TRUE(e.message().contains(u"Name: dort »Anna-A«, hier »Anna-B«"_s))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"Notiz"_s)) << "changed there only";
        EXPECT_FALSE(e.message().contains(u"Angaben angezeigt"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(m_ds.state(), DataSetState::Edit);
    EXPECT_EQ(m_ds.field(u"NAME"_s).asString(), u"Anna-B"_s);
    EXPECT_EQ(m_ds.field(u"NOTIZ"_s).asString(), u"neu"_s) << "A's other column is shown";
    EXPECT_EQ(gespeichert(), u"Anna-A|1.50|neu"_s) << "nothing written";
    m_ds.post();
    m_b.commit();
    EXPECT_EQ(gespeichert(), u"Anna-B|1.50|neu"_s);
}

// B's check reads MENGE and NOTIZ (an amount over 5 needs a note, as a stock-book row needs its
// receipt number). It judges the row that is stored: A's columns merged into B's edit. A column
// the check read and A changed is shown to B before it is stored; one it did not read is not.
TEST_P(DataSetSeatsTest, TheCheckJudgesTheRowWithTheOtherSeatsColumns)
{
    struct Zeile
    {
        const char *sitzA;
        const char *meldung; // B's first save is refused with this; nullptr: it is stored
        const char *gespeichert; // after B's second save (B adds a note when it has none)
    };
    const Zeile zeilen[] = {
        {"UPDATE T_SITZ SET NOTIZ = NULL WHERE ID = 1", "Zu einer Menge über 5",
            "Anna|7.00|von B"},
        {"UPDATE T_SITZ SET NOTIZ = 'neu' WHERE ID = 1", "Notiz: »neu«", "Anna|7.00|neu"},
        {"UPDATE T_SITZ SET NAME = 'Anna-A' WHERE ID = 1", nullptr, "Anna-A|7.00|alt"},
    };
    m_ds.beforePost = [](DataSet &ds) {
        if (ds.field(u"MENGE"_s).toDouble().value_or(0) > 5 && ds.field(u"NOTIZ"_s).isNull())
            throw db::Error(u"Prüfen"_s, u"Zu einer Menge über 5 gehört eine Notiz."_s);
    };
    for (const Zeile &z : zeilen) {
        SCOPED_TRACE(z.sitzA);
        exec({"UPDATE T_SITZ SET NAME = 'Anna', MENGE = 1.5, NOTIZ = 'alt' WHERE ID = 1"});
        m_b.rollback();
        m_ds.refresh();
        m_ds.setValue(u"MENGE"_s, 7); // valid against the note as read
        sitzA(z.sitzA);
        if (GetParam().isolation == Isolation::Snapshot)
            m_b.rollback();
        const QString vorher = gespeichert();
        if (z.meldung) {
            try {
                m_ds.post();
                FAIL() << "A's change was not seen";
            } catch (const db::Error &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(z.meldung)))
                    << e.message().toStdString();
            }
            EXPECT_EQ(m_ds.state(), DataSetState::Edit);
            EXPECT_EQ(m_ds.field(u"MENGE"_s).toDouble().value_or(0), 7) << "B's edit stays";
            m_b.rollback();
            EXPECT_EQ(gespeichert(), vorher) << "nothing written";
            if (m_ds.field(u"NOTIZ"_s).isNull()) {
                EXPECT_THROW(m_ds.post(), db::Error) << "the merged row is still checked";
                m_ds.setValue(u"NOTIZ"_s, u"von B"_s);
            }
        }
        m_ds.post();
        m_b.commit();
        EXPECT_EQ(gespeichert(), QString::fromUtf8(z.gespeichert));
    }
}

// Seat A commits between B's re-read and B's write (here: while B's form takes A's first
// change). B's write keeps A's column, and a column both changed is refused, not overwritten.
TEST_P(DataSetSeatsTest, ACommitBetweenTheReadAndTheWriteIsNotUndone)
{
    struct Zeile
    {
        const char *dazwischen; // A's commit while B saves
        bool abgelehnt;
        const char *gespeichert; // after B's save(s)
    };
    const Zeile zeilen[] = {
        {"UPDATE T_SITZ SET NAME = 'Anna-A' WHERE ID = 1", false, "Anna-A|7.00|neu"},
        {"UPDATE T_SITZ SET MENGE = 9 WHERE ID = 1", true, "Anna|7.00|neu"},
    };
    for (const Zeile &z : zeilen) {
        SCOPED_TRACE(z.dazwischen);
        exec({"UPDATE T_SITZ SET NAME = 'Anna', MENGE = 1.5, NOTIZ = 'alt' WHERE ID = 1"});
        m_b.rollback();
        m_ds.refresh();
        m_ds.setValue(u"MENGE"_s, 7);
        sitzA("UPDATE T_SITZ SET NOTIZ = 'neu' WHERE ID = 1");
        if (GetParam().isolation == Isolation::Snapshot)
            m_b.rollback();
        // Once B has read the row for the last time, no other seat gets a change in before
        // B's write: the second time B's form takes A's change, A is locked out.
        int mal = 0;
        bool ausgesperrt = false;
        const auto verbindung = QObject::connect(&m_ds, &DataSet::rowChanged, [&] {
            if (++mal == 1) {
                sitzA(z.dazwischen);
            } else if (mal == 2 && GetParam().isolation != Isolation::Snapshot) {
                try {
                    sitzA("UPDATE T_SITZ SET NOTIZ = 'zu spät' WHERE ID = 1");
                } catch (const db::Error &e) {
                    ausgesperrt = e.isLockConflict();
                    m_a.rollback();
                }
            }
        });
        if (z.abgelehnt) {
            try {
                speichernB();
                FAIL() << "A changed the amount too";
            } catch (const db::Error &e) {
                EXPECT_TRUE(e.message().contains(u"Menge: dort »9,00«, hier »7«"_s))
                    << e.message().toStdString();
            }
            // B's refused save holds nothing: A saves the row again at once.
            EXPECT_NO_THROW(sitzA("UPDATE T_SITZ SET NOTIZ = NOTIZ WHERE ID = 1"));
            m_b.rollback();
            EXPECT_EQ(gespeichert(), u"Anna|9.00|neu"_s);
        }
        speichernB();
        QObject::disconnect(verbindung);
        m_b.commit();
        EXPECT_EQ(gespeichert(), QString::fromUtf8(z.gespeichert));
        if (!z.abgelehnt && GetParam().isolation != Isolation::Snapshot) {
            EXPECT_TRUE(ausgesperrt) << "A changed the row between B's last read and B's write";
        }
    }
}

// A row deleted on the other seat is not reported as saved.
TEST_P(DataSetSeatsTest, ARowDeletedOnTheOtherSeatIsNotSavedSilently)
{
    m_ds.setValue(u"NAME"_s, u"Anna-B"_s);
    sitzA("DELETE FROM T_SITZ WHERE ID = 1");
    if (GetParam().isolation == Isolation::Snapshot)
        m_b.rollback();
    try {
        m_ds.post();
        FAIL() << "the row is gone";
    } catch (const db::Error &e) {
        EXPECT_FALSE(e.isEngineError());
        EXPECT_TRUE(e.message().contains(u"gelöscht"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(m_ds.state(), DataSetState::Edit);
    EXPECT_EQ(db::Field({}, scalar(u"SELECT COUNT(*) FROM T_SITZ"_s)).asInt(0), 1);
}

INSTANTIATE_TEST_SUITE_P(Arten, DataSetSeatsTest,
    ::testing::Values(Fall{"GanzeZeileLesenBestaetigt", Art::GanzeZeile, Isolation::ReadCommitted},
        Fall{"GanzeZeileSnapshot", Art::GanzeZeile, Isolation::Snapshot},
        Fall{"TabelleLesenBestaetigt", Art::Tabelle, Isolation::ReadCommitted},
        Fall{"TabelleSnapshot", Art::Tabelle, Isolation::Snapshot},
        Fall{"AndereAuswahl", Art::Prozedur, Isolation::ReadCommitted},
        Fall{"BerechneteZuweisung", Art::Berechnet, Isolation::ReadCommitted}),
    [](const ::testing::TestParamInfo<Fall> &info) { return std::string(info.param.name); });

} // namespace
