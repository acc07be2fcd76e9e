/*
 * Checks db::DataSet and the Qt model on top of it against a real table. The fixture opens the set
 * on T_BEH with its own select, refresh, insert, update and delete statements. The tests then edit
 * through the set or the model, and compare what the set shows with what another transaction reads
 * after a commit. Edits live in the current row until post() writes them or cancel() drops them,
 * and moving off a changed row posts it too. The model tester watches the model during these steps
 * and aborts on a broken model signal or index.
 */
#include "DbFixture.h"

#include <db/DataSet.h>
#include <db/DataSetModel.h>
#include <db/Error.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using db::DataSet;
using db::DataSetModel;
using db::DataSetState;
using db::Decimal;
using db::Query;
using db::Transaction;
using db::Value;

namespace {

class DataSetTest : public DbFixture
{
protected:
    // Rows 1 to 3 cover filled, NULL and whole-number values. The generator is set to 100, clear
    // of the fixed IDs, so the first generated key is 101.
    void SetUp() override
    {
        DbFixture::SetUp();
        exec({"CREATE TABLE T_BEH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30) NOT NULL, "
              "MENGE NUMERIC(9,2), DATUM DATE, AKTIV CHAR(1) DEFAULT 'T')",
            "CREATE GENERATOR G_BEH"});
        exec({"INSERT INTO T_BEH VALUES (1, 'Anna', 1.50, '2024-01-02', 'T')",
            "INSERT INTO T_BEH VALUES (2, 'Berta', NULL, NULL, 'F')",
            "INSERT INTO T_BEH VALUES (3, 'Clara', 3, '2024-03-04', 'T')",
            "SET GENERATOR G_BEH TO 100"});
        // GROSS is computed by the server and appears in no write statement, so a new value in it
        // proves that the row was read again. Tests use the column positions of this list: 0 is
        // ID, 1 NAME, 2 MENGE, 3 DATUM.
        const QString columns
            = QStringLiteral("ID, NAME, MENGE, DATUM, AKTIV, UPPER(NAME) AS GROSS");
        // The select and the refresh share one column list, so a single row read again fits the
        // rows already loaded. In the writing statements :ID is the new key and :OLD_ID the key
        // before the edit, which is what allows a key to be changed.
        m_ds.setSql({
            .select = QStringLiteral("SELECT %1 FROM T_BEH ORDER BY ID").arg(columns),
            .refresh = QStringLiteral("SELECT %1 FROM T_BEH WHERE ID = :ID").arg(columns),
            .insert = QStringLiteral("INSERT INTO T_BEH (ID, NAME, MENGE, DATUM, AKTIV) "
                                     "VALUES (:ID, :NAME, :MENGE, :DATUM, :AKTIV)"),
            .update = QStringLiteral("UPDATE T_BEH SET ID = :ID, NAME = :NAME, MENGE = :MENGE, "
                                     "DATUM = :DATUM, AKTIV = :AKTIV WHERE ID = :OLD_ID"),
            .remove = QStringLiteral("DELETE FROM T_BEH WHERE ID = :OLD_ID"),
        });
        m_ds.setKeyFields({QStringLiteral("ID")});
        m_ds.setGenerator(QStringLiteral("ID"), QStringLiteral("G_BEH"));
        m_ds.open();
    }

    // The table as another transaction sees it after our commit: "ID:NAME" rows.
    QString stored()
    {
        // Commits the pending writes but keeps the transaction context, so m_ds can be used on.
        // Without the commit, the separate transaction in scalar() would not see them.
        m_tr.commitRetaining();
        return std::get<QString>(scalar(QStringLiteral(
            "SELECT LIST(ID || ':' || NAME, ' ') FROM (SELECT ID, NAME FROM T_BEH ORDER BY ID)")));
    }

    // Rows as the data set holds them, in its own order and after its filter, whereas stored()
    // sorts by ID. std::get throws on a NULL name, so call it only when the shown rows have one.
    QString names() const
    {
        QStringList n;
        for (int r = 0; r < m_ds.rowCount(); ++r)
            n.append(std::get<QString>(m_ds.value(r, 1)));
        return n.join(QLatin1Char(' '));
    }

    // The order of these members matters: each one refers to the one before it, and destruction
    // runs in reverse. They are constructed before SetUp() creates the database, so constructing
    // them must not need an attachment.
    Transaction m_tr{m_db, {.isolation = db::Isolation::ReadCommitted}};
    DataSet m_ds{m_tr};
    DataSetModel m_model{m_ds};
    QAbstractItemModelTester m_tester{
        &m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DataSetTest, BrowseFieldsAndNavigation)
{
    EXPECT_EQ(m_ds.state(), DataSetState::Browse);
    EXPECT_EQ(m_ds.rowCount(), 3);
    EXPECT_EQ(m_ds.fieldCount(), 6);
    // Field names are found regardless of case.
    EXPECT_EQ(m_ds.fieldIndex(QStringLiteral("gross")), 5);
    EXPECT_TRUE(m_ds.bof());
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Anna"));
    // A Decimal is an unscaled number and its scale: 150 with 2 places is 1.50.
    EXPECT_EQ(m_ds.field(QStringLiteral("MENGE")).asDecimal(), (Decimal{150, 2}));
    // Starts at 1 because open() already stands on the first row. Two calls of next() succeed, the
    // third returns false and sets eof(), and the last row stays current.
    int visited = 1;
    while (m_ds.next())
        ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_TRUE(m_ds.eof());
    EXPECT_EQ(m_ds.field(QStringLiteral("ID")).asInt(0), 3);
    EXPECT_TRUE(m_ds.prior());
    m_ds.first();
    EXPECT_FALSE(m_ds.prior());
    EXPECT_TRUE(m_ds.bof());
    EXPECT_THROW((void)m_ds.field(QStringLiteral("FEHLT")), db::Error);
    // Valid rows are 0 to 2, so 3 is the first index out of range.
    EXPECT_THROW(m_ds.setCurrentRow(3), db::Error);

    EXPECT_EQ(m_model.rowCount(), 3);
    EXPECT_EQ(m_model.columnCount(), 6);
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(m_model.data(m_model.index(0, 3)).toDate(), QDate(2024, 1, 2));
    EXPECT_DOUBLE_EQ(m_model.data(m_model.index(2, 2)).toDouble(), 3.0);
    EXPECT_FALSE(m_model.data(m_model.index(1, 2)).isValid()) << "NULL";
}

TEST_F(DataSetTest, EditPostAndCancel)
{
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    m_ds.setCurrentRow(1);
    m_ds.setValue(QStringLiteral("NAME"), QStringLiteral("Bärbel"));
    EXPECT_EQ(m_ds.state(), DataSetState::Edit) << "setting a value starts editing";
    EXPECT_TRUE(m_ds.isModified());
    // The model shows the new value before anything has been posted.
    EXPECT_EQ(m_model.data(m_model.index(1, 1)).toString(), QStringLiteral("Bärbel"));
    EXPECT_FALSE(changed.isEmpty());
    m_ds.post();
    EXPECT_EQ(m_ds.state(), DataSetState::Browse);
    EXPECT_EQ(m_ds.field(QStringLiteral("GROSS")).asString(), QStringLiteral("BÄRBEL"))
        << "the row was read again after the post";
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 2:Bärbel 3:Clara"));

    m_ds.edit();
    m_ds.setValue(QStringLiteral("NAME"), QStringLiteral("Xaver"));
    m_ds.setNull(QStringLiteral("DATUM"));
    // Both changes go back to the last posted values, not to those first loaded, so the name is
    // Bärbel again and not Berta.
    m_ds.cancel();
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Bärbel"));
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 2:Bärbel 3:Clara"));

    // A changed key is written by the old one; leaving the row posts it.
    m_ds.setValue(QStringLiteral("ID"), 20);
    // Posts with ID = 20 and OLD_ID = 2. With the new key in the WHERE clause the update would
    // find no row.
    m_ds.next();
    EXPECT_EQ(m_ds.state(), DataSetState::Browse);
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 3:Clara 20:Bärbel"));

    // Through the model: the edit goes to the data set.
    ASSERT_TRUE(m_model.setData(m_model.index(0, 1), QStringLiteral("Anja")));
    // Clara was current after next(), so the model has moved the data set to the edited row first.
    EXPECT_EQ(m_ds.currentRow(), 0);
    EXPECT_EQ(m_ds.state(), DataSetState::Edit);
    m_ds.post();
    EXPECT_EQ(stored(), QStringLiteral("1:Anja 3:Clara 20:Bärbel"));
    m_model.setReadOnly(true);
    EXPECT_FALSE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model.setData(m_model.index(0, 1), QStringLiteral("Nein")));
}

TEST_F(DataSetTest, InsertAppendAndGenerator)
{
    // Runs for each new row. Values set here are defaults and do not count as a modification,
    // which decides below whether leaving the row drops or posts it.
    m_ds.onNewRecord
        = [](DataSet &ds) { ds.setValue(QStringLiteral("AKTIV"), QStringLiteral("T")); };
    m_ds.setCurrentRow(1);
    m_ds.insert();
    EXPECT_EQ(m_ds.state(), DataSetState::Insert);
    // insert() puts the new row at the current position and pushes Berta down to row 2.
    EXPECT_EQ(m_ds.currentRow(), 1);
    EXPECT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_ds.field(QStringLiteral("AKTIV")).asString(), QStringLiteral("T"));
    EXPECT_FALSE(m_ds.isModified()) << "defaults alone";
    m_ds.setValue(QStringLiteral("NAME"), QStringLiteral("Neu"));
    m_ds.post();
    // The ID was left empty, so it is filled from the generator: 100 + 1.
    EXPECT_EQ(m_ds.field(QStringLiteral("ID")).asInt(0), 101) << "from G_BEH";
    EXPECT_EQ(m_ds.field(QStringLiteral("GROSS")).asString(), QStringLiteral("NEU"));
    EXPECT_EQ(names(), QStringLiteral("Anna Neu Berta Clara"));

    m_ds.append();
    EXPECT_EQ(m_ds.currentRow(), 4);
    m_ds.cancel();
    EXPECT_EQ(m_ds.rowCount(), 4);
    // Cancelling an appended row ends on the last remaining row, not on row 1, which was current
    // before append().
    EXPECT_EQ(m_ds.currentRow(), 3);

    m_ds.append(); // untouched: leaving it drops it
    m_ds.first();
    EXPECT_EQ(m_ds.rowCount(), 4);
    m_ds.append();
    m_ds.setValue(QStringLiteral("NAME"), QStringLiteral("Letzte"));
    m_ds.first(); // touched: leaving it posts it
    // The last row gets 102, so neither the cancelled nor the dropped row has used up a generator
    // value.
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 2:Berta 3:Clara 101:Neu 102:Letzte"));
}

TEST_F(DataSetTest, FailedPostKeepsTheRowInEditState)
{
    // A throwing handler stops the post before the row is written. asDouble(0) reads NULL as 0, so
    // a row without MENGE passes.
    m_ds.beforePost = [](DataSet &ds) {
        if (ds.field(QStringLiteral("MENGE")).asDouble(0) < 0)
            throw std::runtime_error("Die Menge darf nicht negativ sein.");
    };
    m_ds.setValue(QStringLiteral("MENGE"), Decimal{-5, 0});
    EXPECT_THROW(m_ds.post(), std::runtime_error);
    EXPECT_EQ(m_ds.state(), DataSetState::Edit);
    EXPECT_TRUE(m_ds.isModified());
    // Still the value as it was set, with scale 0. After a successful post the column's own scale
    // applies, as with 225 and 2 below.
    EXPECT_EQ(m_ds.field(QStringLiteral("MENGE")).asDecimal(), (Decimal{-5, 0}));
    EXPECT_THROW(m_ds.next(), std::runtime_error) << "leaving the row posts, and fails";
    // The failed post also stops the move, so the rejected input stays on the current row.
    EXPECT_EQ(m_ds.currentRow(), 0);
    m_ds.setValue(QStringLiteral("MENGE"), 2.25);
    m_ds.post();
    EXPECT_EQ(m_ds.field(QStringLiteral("MENGE")).asDecimal(), (Decimal{225, 2}));

    // An engine error (NOT NULL) keeps a new row, too.
    m_ds.append();
    m_ds.setValue(QStringLiteral("MENGE"), 1);
    try {
        m_ds.post();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_EQ(e.status().gdsCode, 335544347);
    }
    EXPECT_EQ(m_ds.state(), DataSetState::Insert);
    EXPECT_EQ(m_ds.rowCount(), 4);
    m_ds.setValue(QStringLiteral("NAME"), QStringLiteral("Dora"));
    m_ds.post();
    // Dora has 101, not 102: the second post of the same row takes no further generator value.
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 2:Berta 3:Clara 101:Dora"));
}

TEST_F(DataSetTest, DeleteRefreshLocateAndFilter)
{
    m_ds.setCurrentRow(1);
    bool allow = false;
    // Captures allow by reference, so the same handler first refuses the deletion and later lets
    // it through.
    m_ds.beforeDelete = [&](DataSet &) {
        if (!allow)
            throw std::runtime_error("nein");
    };
    EXPECT_THROW(m_ds.remove(), std::runtime_error);
    EXPECT_EQ(m_ds.rowCount(), 3);
    allow = true;
    m_ds.remove();
    EXPECT_EQ(names(), QStringLiteral("Anna Clara"));
    // After a deletion the row that followed becomes current.
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Clara"));
    EXPECT_EQ(stored(), QStringLiteral("1:Anna 3:Clara"));

    // Others' committed work appears on refresh; the current row is kept by its key.
    {
        Transaction other(m_db);
        Query q(
            other, QStringLiteral("INSERT INTO T_BEH (ID, NAME, AKTIV) VALUES (0, 'Null', 'T')"));
        q.execute();
        other.commit();
    }
    // The transaction is read committed, so running the select again sees the other transaction's
    // row. Clara moves from index 1 to 2 and stays current.
    m_ds.refresh();
    EXPECT_EQ(names(), QStringLiteral("Null Anna Clara"));
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Clara"));

    EXPECT_TRUE(m_ds.locate(QStringLiteral("ID"), qint64(1))) << "integer types mix";
    EXPECT_EQ(m_ds.currentRow(), 1);
    EXPECT_FALSE(m_ds.locate(QStringLiteral("NAME"), QStringLiteral("Berta")));
    EXPECT_EQ(m_ds.currentRow(), 1) << "not found leaves the position";
    EXPECT_FALSE(m_ds.locate(QStringLiteral("NAME"), QStringLiteral("CLARA")));
    EXPECT_TRUE(m_ds.locate(
        QStringLiteral("NAME"), QStringLiteral("CLARA"), db::LocateOption::CaseInsensitive));
    EXPECT_EQ(m_ds.currentRow(), 2);
    m_ds.setCurrentRow(1);

    m_ds.setCurrentRow(2);
    // The filter is asked per row index and reads through value(), which does not depend on the
    // current row. Berta, the one row with 'F', is already deleted, so nothing is hidden.
    m_ds.setFilter([](const DataSet &ds, int row) {
        return std::get<QString>(ds.value(row, ds.fieldIndex(QStringLiteral("AKTIV"))))
            == QLatin1String("T");
    });
    EXPECT_EQ(names(), QStringLiteral("Null Anna Clara"));
    // Hides the row with ID 0. Clara stays current while her index drops from 2 to 1.
    m_ds.setFilter([](const DataSet &ds, int row) { return std::get<int>(ds.value(row, 0)) > 0; });
    EXPECT_EQ(names(), QStringLiteral("Anna Clara"));
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Clara"));
    EXPECT_TRUE(m_ds.locate(QStringLiteral("AKTIV"), QStringLiteral("T")));
    // Both visible rows match and Clara was current, so the search starts at the first row, not at
    // the current one.
    EXPECT_EQ(m_ds.currentRow(), 0);
    EXPECT_FALSE(m_ds.locate(QStringLiteral("NAME"), QStringLiteral("Null"))) << "filtered out";
    // An empty function removes the filter, and the current row, Anna, is kept.
    m_ds.setFilter({});
    EXPECT_EQ(m_model.rowCount(), 3);
    EXPECT_EQ(m_ds.field(QStringLiteral("NAME")).asString(), QStringLiteral("Anna"));

    m_ds.close();
    EXPECT_EQ(m_ds.state(), DataSetState::Inactive);
    EXPECT_EQ(m_model.rowCount(), 0);
    EXPECT_THROW(m_ds.next(), db::Error);
}

TEST_F(DataSetTest, SelectParametersAndAnEmptySet)
{
    // A second data set on the same transaction, with no key fields, generator, refresh or update
    // statement.
    DataSet tier(m_tr);
    DataSetModel model(tier);
    QAbstractItemModelTester tester(&model);
    tier.setSql({.select = QStringLiteral("SELECT ID, NAME FROM T_BEH WHERE ID = :TIER"),
        .insert = QStringLiteral("INSERT INTO T_BEH (ID, NAME) VALUES (:ID, :NAME)")});
    // A comparison with NULL is never true in SQL, so the select opens but returns no row.
    tier.setParam(QStringLiteral("TIER"), std::monostate{});
    tier.open();
    EXPECT_TRUE(tier.isEmpty());
    EXPECT_TRUE(tier.eof() && tier.bof());
    EXPECT_EQ(tier.currentRow(), -1);
    // Reading a field without a current row gives NULL, while edit() needs a row and throws.
    EXPECT_TRUE(tier.field(QStringLiteral("NAME")).isNull());
    EXPECT_THROW(tier.edit(), db::Error);
    tier.insert();
    tier.setValue(QStringLiteral("ID"), 7);
    tier.setValue(QStringLiteral("NAME"), QStringLiteral("Emma"));
    tier.post();
    // The new row stays visible although ID 7 does not meet the select's condition, since posting
    // does not run the select again.
    EXPECT_EQ(model.rowCount(), 1);
    tier.setParam(QStringLiteral("TIER"), 3);
    // Opening again without close() runs the select with the new parameter.
    tier.open();
    EXPECT_EQ(tier.field(QStringLiteral("NAME")).asString(), QStringLiteral("Clara"));
}

} // namespace
