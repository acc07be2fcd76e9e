/*
 * Runs the posting, deleting, searching and listing helpers for a DataSet against a real test
 * database. The fixture inserts three animals, loads the constraint texts into the state shared by
 * the helpers and opens m_ds in the transaction m_tr; count() looks from a second transaction and
 * so sees committed rows alone. A ScriptedResponder records the message boxes and supplies the
 * answers. When the database refuses a change for which a text is loaded, the helpers show that
 * text and throw SilentAbort, or hand it back when asked not to show it.
 */
#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>

#include <QDate>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

using namespace Qt::StringLiterals;
using db::DataSet;
using db::DataSetState;
using db::Query;
using db::Transaction;

namespace {

// The text loaded for the unique constraint on NUMMER; several tests expect it word for word.
const QString kDoppelt
    = QStringLiteral("Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden.");

// Three animals of the real schema in a DataSet, the constraint texts of the real database
// loaded as the data module does at connect.
class DBToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, KNR, GEBDAT, GESCHLECHT, "
                            "STATUS, STATUSEXT, RASSE) VALUES ('DE 01 111', 'Anna', 7, "
                            "'2020-01-01', 'W', 'J', 'N', 1)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, KNR, GEBDAT, GESCHLECHT, "
                            "STATUS, STATUSEXT, RASSE) VALUES ('DE 01 222', NULL, NULL, "
                            "'2021-02-02', 'M', 'M', 'N', 1)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, KNR, GEBDAT, GESCHLECHT, "
                            "STATUS, STATUSEXT, RASSE) VALUES ('DE 01 333', 'Clara', 9, "
                            "'2022-03-03', 'W', 'J', 'N', 1)"));
        // The generator numbers them 1, 2, 3.
        m_tr.commit();
        // The texts are read after the animals are committed and are kept outside the fixture,
        // which is why TearDown has to clear them for the next test.
        SetDBFehlerTexte(LeseDBFehlerTexte(m_tr));
        m_tr.commit();

        const QString columns
            = QStringLiteral("ID, NUMMER, NAME, KNR, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE");
        // The insert passes :ID, which the generator set below fills, so insertAnimal leaves ID
        // out.
        m_ds.setSql({
            .select = QStringLiteral("SELECT %1 FROM T_STAMMDATEN ORDER BY ID").arg(columns),
            .refresh = QStringLiteral("SELECT %1 FROM T_STAMMDATEN WHERE ID = :ID").arg(columns),
            .insert = QStringLiteral(
                "INSERT INTO T_STAMMDATEN (%1) VALUES (:ID, :NUMMER, :NAME, :KNR, :GEBDAT, "
                ":GESCHLECHT, :STATUS, :STATUSEXT, :RASSE)")
                          .arg(columns),
            .update
            = QStringLiteral("UPDATE T_STAMMDATEN SET NUMMER = :NUMMER, NAME = :NAME, KNR = :KNR, "
                             "GEBDAT = :GEBDAT, GESCHLECHT = :GESCHLECHT, STATUS = :STATUS, "
                             "STATUSEXT = :STATUSEXT, RASSE = :RASSE WHERE ID = :OLD_ID"),
            .remove = QStringLiteral("DELETE FROM T_STAMMDATEN WHERE ID = :OLD_ID"),
        });
        m_ds.setKeyFields({QStringLiteral("ID")});
        m_ds.setGenerator(QStringLiteral("ID"), QStringLiteral("G_STAMMDATEN"));
        m_ds.open();
    }

    void TearDown() override { ClearDBFehlerTexte(); }

    void exec(const QString &sql)
    {
        Query q(m_tr, sql);
        q.execute();
    }

    // Counts through a transaction of its own, so rows that m_tr has changed but not committed
    // count as they were before. The condition is pasted into the SQL as it stands.
    int count(const QString &where = QStringLiteral("1 = 1"))
    {
        Transaction other(m_database.admin());
        Query q(other, QStringLiteral("SELECT COUNT(*) FROM T_STAMMDATEN WHERE ") + where);
        return db::Field({}, q.scalar()).asInt(-1);
    }

    // Leaves the DataSet in Insert with the record filled but not posted, so that a test can post
    // it as it is or spoil a field first.
    void insertAnimal(const QString &nummer)
    {
        m_ds.append();
        m_ds.setValue(QStringLiteral("NUMMER"), nummer);
        m_ds.setValue(QStringLiteral("GEBDAT"), QDate(2023, 5, 5));
        m_ds.setValue(QStringLiteral("GESCHLECHT"), QStringLiteral("W"));
        m_ds.setValue(QStringLiteral("STATUS"), QStringLiteral("J"));
        m_ds.setValue(QStringLiteral("STATUSEXT"), QStringLiteral("N"));
        m_ds.setValue(QStringLiteral("RASSE"), 1);
    }

    int currentId() const { return m_ds.field(QStringLiteral("ID")).asInt(-1); }

    // Declared in the order of their dependence: the DataSet works in the transaction and the
    // transaction on the database, so destruction runs the other way round.
    TestDatabase m_database;
    Transaction m_tr{m_database.admin(), {.isolation = db::Isolation::ReadCommitted}};
    DataSet m_ds{m_tr};
};

TEST_F(DBToolsTest, DBFehlerTextFindsTheQuotedIName)
{
    struct Case
    {
        const char *name;
        QString meldung;
        bool found;
    };
    // A name is found between double quotes, in upper or lower case, if it starts with I_ and a
    // text is loaded for it.
    const Case cases[] = {
        {"quoted", u"violation of PRIMARY or UNIQUE KEY constraint \"I_STAMMDATEN_NUMMER\""_s,
            true},
        {"lower case", u"unique key constraint \"i_stammdaten_nummer\" on table"_s, true},
        {"no I_ name", u"violation of PRIMARY or UNIQUE KEY constraint \"PK_STAMMDATEN\""_s, false},
        {"no closing quote", u"constraint \"I_STAMMDATEN_NUMMER"_s, false},
        {"unknown name", u"constraint \"I_GIBT_ES_NICHT\""_s, false},
        {"empty", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The old content shows that a miss empties the text instead of leaving it.
        QString text = QStringLiteral("alt");
        EXPECT_EQ(DBFehlerText(c.meldung, text), c.found);
        EXPECT_EQ(text, c.found ? kDoppelt : QString());
    }

    ClearDBFehlerTexte(); // before the data module has connected
    QString text;
    EXPECT_FALSE(DBFehlerText(cases[0].meldung, text));
}

TEST_F(DBToolsTest, SafePostShowsTheConstraintTextAndKeepsTheRecord)
{
    ScriptedResponder boxes;
    // Animal 2 already has this number, so the unique constraint refuses the post.
    insertAnimal(QStringLiteral("DE 01 222"));
    EXPECT_THROW(SafePost(m_ds), SilentAbort);
    EXPECT_EQ(boxes.texts(), QStringList{kDoppelt});
    EXPECT_EQ(boxes.shown().at(0).type, MsgDlgType::Error);
    EXPECT_EQ(m_ds.state(), DataSetState::Insert); // the user corrects and saves again

    m_ds.setValue(QStringLiteral("NUMMER"), QStringLiteral("DE 01 444"));
    SafePost(m_ds);
    EXPECT_EQ(m_ds.state(), DataSetState::Browse);
    // count() reads in another transaction and finds the record only after this commit.
    m_tr.commit();
    EXPECT_EQ(count(QStringLiteral("NUMMER = 'DE 01 444'")), 1);
}

// A refusal raised by the schema as a user exception shows its text with the exception's own
// message: here the spelling of the ear tag stored first.
TEST_F(DBToolsTest, SafePostNamesTheEarTagStoredFirst)
{
    insertAnimal(QStringLiteral("DE 09 123 45678"));
    SafePost(m_ds);
    ScriptedResponder boxes;
    // The same number without blanks: as plain text the two differ, yet the schema refuses the
    // second and its message quotes the first spelling.
    insertAnimal(QStringLiteral("DE0912345678"));
    EXPECT_THROW(SafePost(m_ds), SilentAbort);
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden: "
                    u"\"DE 09 123 45678\"."_s});
    EXPECT_EQ(m_ds.state(), DataSetState::Insert);
}

TEST_F(DBToolsTest, SafePostExWithoutMessageCancelsAndReturnsTheText)
{
    struct Case
    {
        const char *name;
        QString field;
        db::Value value;
        QString text;
    };
    // Each case spoils one field of a record that would otherwise post: a number already taken, a
    // missing birth date, a sex outside W and M.
    const Case cases[] = {
        {"unique", u"NUMMER"_s, u"DE 01 111"_s, kDoppelt},
        {"not null", u"GEBDAT"_s, db::Value{},
            u"Sie müssen ein Geburtsdatum für das Tier eingeben."_s},
        {"check", u"GESCHLECHT"_s, u"X"_s,
            u"Das Geschlecht muss \"W\" (weiblich) oder \"M\" (männlich) sein."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder boxes; // none may appear
        insertAnimal(QStringLiteral("DE 01 555"));
        m_ds.setValue(c.field, c.value);
        QString text;
        // No box, and errors without a text passed on: all three errors here have a text, so
        // nothing is thrown; the caller gets false and the text, and the insert is cancelled.
        EXPECT_FALSE(SafePostEx(m_ds, false, text, true));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(m_ds.state(), DataSetState::Browse);
        EXPECT_EQ(m_ds.rowCount(), 3);
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

TEST_F(DBToolsTest, SafePostPassesErrorsWithoutText)
{
    // Before the texts are loaded every database error reaches the caller.
    ClearDBFehlerTexte();
    insertAnimal(QStringLiteral("DE 01 111"));
    // Animal 1 has this number, but with no text to show the helper lets db::Error through instead
    // of SilentAbort.
    EXPECT_THROW(SafePost(m_ds), db::Error);
    EXPECT_EQ(m_ds.state(), DataSetState::Insert);

    // Without passing on: cancelled, false, no text.
    QString text = QStringLiteral("alt");
    // The refused record is still in Insert, so this call fails on the same constraint.
    EXPECT_FALSE(SafePostEx(m_ds, false, text, false));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(m_ds.state(), DataSetState::Browse);

    // Browse state: nothing to post.
    EXPECT_TRUE(SafePostEx(m_ds, true, text, true));
}

TEST_F(DBToolsTest, LocateIntegerSearchesOnFromTheCurrentRowAndWrapsAround)
{
    m_ds.setCurrentRow(2); // ID 3
    EXPECT_TRUE(LocateInteger(m_ds, QStringLiteral("ID"), 1)); // only before the current row
    EXPECT_EQ(currentId(), 1);
    // A search without a match leaves the current row where it was.
    EXPECT_FALSE(LocateInteger(m_ds, QStringLiteral("ID"), 42));
    EXPECT_EQ(currentId(), 1);
    EXPECT_TRUE(LocateInteger(m_ds, QStringLiteral("KNR"), 0)); // NULL reads as 0
    EXPECT_EQ(currentId(), 2);
    EXPECT_FALSE(LocateInteger(m_ds, QStringLiteral("GIBTESNICHT"), 1));

    // A filter that turns away every row leaves the DataSet empty with the current row -1.
    m_ds.setFilter([](const DataSet &, int) { return false; });
    EXPECT_FALSE(LocateInteger(m_ds, QStringLiteral("ID"), 1)); // empty
    EXPECT_EQ(m_ds.currentRow(), -1);
}

TEST_F(DBToolsTest, DeleteConfirmedAsksWithNoFocused)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::No);
    EXPECT_FALSE(DeleteConfirmed(m_ds, QStringLiteral("Tier löschen?")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).focusedButton(), MsgDlgBtn::No);
    EXPECT_EQ(m_ds.rowCount(), 3);

    EXPECT_TRUE(DeleteConfirmed(m_ds, QString())); // no question
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(m_ds.rowCount(), 2);
    // The deletion happened in m_tr alone and the helper does not commit, so the rollback brings
    // the animal back.
    m_tr.rollback(); // nothing was committed
    EXPECT_EQ(count(), 3);

    // Reads the rows anew, since the rollback undid the deletion in the database.
    m_ds.open();
    m_ds.setFilter([](const DataSet &, int) { return false; });
    EXPECT_FALSE(DeleteConfirmed(m_ds, QStringLiteral("Tier löschen?"))); // empty: no question
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(DBToolsTest, DeleteConfirmedShowsTheConstraintText)
{
    // A farm site that a period still uses cannot be deleted.
    exec(QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (1, 'Hof')"));
    exec(QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) "
                        "VALUES (1, 'Stall', 1)"));
    exec(QStringLiteral("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (1, 1, '2020-01-01')"));
    // Shares m_tr, so it sees the site inserted above without a commit.
    DataSet sites(m_tr);
    sites.setSql({.select = u"SELECT ID, BEZEICHNUNG FROM T_BETRIEBSSTAETTEN"_s,
        .remove = u"DELETE FROM T_BETRIEBSSTAETTEN WHERE ID = :OLD_ID"_s});
    sites.open();
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_THROW(DeleteConfirmed(sites, QStringLiteral("Betriebsstätte löschen?")), SilentAbort);
    // The question is the first text recorded, the refusal the last.
    EXPECT_EQ(boxes.texts().last(),
        u"Die Betriebsstätte wird noch in den Zeiträumen von Tieren verwendet\n"
        "und kann nicht gelöscht werden."_s);
    EXPECT_EQ(sites.rowCount(), 1);
}

TEST_F(DBToolsTest, ExecSQLConfirmedRunsInTheSetsTransaction)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::No);
    const QString sql = QStringLiteral("DELETE FROM T_STAMMDATEN WHERE ID = 3");
    // No gives false; the Yes below runs the same statement in m_tr, where count() cannot see its
    // effect until the commit.
    EXPECT_FALSE(ExecSQLConfirmed(m_ds, sql, QStringLiteral("Wirklich?")));
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_TRUE(ExecSQLConfirmed(m_ds, sql, QStringLiteral("Wirklich?")));
    EXPECT_EQ(count(), 3); // not committed
    m_tr.commit();
    EXPECT_EQ(count(), 2);

    m_ds.open();
    boxes.press(MsgDlgBtn::Yes);
    // Animals 1 and 2 are left, and giving both the same number breaks the unique constraint.
    EXPECT_THROW(ExecSQLConfirmed(m_ds, u"UPDATE T_STAMMDATEN SET NUMMER = 'DE 01 111'"_s,
                     QStringLiteral("Wirklich?")),
        SilentAbort);
    EXPECT_EQ(boxes.texts().last(), kDoppelt);
}

TEST_F(DBToolsTest, DataSetToStringsLeavesOutEmptyFields)
{
    // The old entry must vanish: the list is replaced, not extended.
    QStringList liste{QStringLiteral("ALT=1")};
    m_ds.setCurrentRow(1); // no NAME, no KNR
    DataSetToStrings(m_ds, liste);
    EXPECT_EQ(liste,
        (QStringList{u"ID=2"_s, u"NUMMER=DE 01 222"_s, u"GEBDAT=02.02.2021"_s, u"GESCHLECHT=M"_s,
            u"STATUS=M"_s, u"STATUSEXT=N"_s, u"RASSE=1"_s}));

    Query q(m_tr, QStringLiteral("SELECT NAME, GEBDAT FROM T_STAMMDATEN WHERE ID = 1"));
    q.execute();
    ASSERT_TRUE(q.next());
    // The field name is matched without regard to case.
    EXPECT_EQ(FieldAsString(q, QStringLiteral("name")), QStringLiteral("Anna"));
    EXPECT_EQ(FieldAsString(q, QStringLiteral("GEBDAT")), QStringLiteral("01.01.2020"));
}

} // namespace
