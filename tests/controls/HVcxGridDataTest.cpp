/*
 * Runs the grid against a real database table: the fixture fills T_GRID, opens a DataSet on it and
 * hands out grids bound to that DataSet. The tests follow the data both ways, from the table to
 * formatted cells and footer sums, and from the grid's current row and check box column back
 * through the DataSet to the table. Within one test all grids share the DataSet, its transaction
 * and one settings file, so a layout saved by one grid can be restored by the next.
 */
#include "support/QtPrinters.h"

#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>

#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/TestDatabase.h>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A table of 120 milkings, shown through a DataSet.
class GridOverDataSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction ddl(database.admin());
        db::Query(ddl,
            QStringLiteral("CREATE TABLE T_GRID (ID INTEGER NOT NULL PRIMARY KEY, "
                           "NAME VARCHAR(20), MENGE NUMERIC(9,2), DATUM DATE, "
                           "FLAG CHAR(1))"))
            .execute();
        // The table is committed before the insert statement is set up on it. The second commit,
        // after the loop, makes the rows visible to tr, which is a transaction of its own.
        ddl.commit();
        db::Query insert(ddl,
            QStringLiteral("INSERT INTO T_GRID VALUES (:ID, :NAME, :MENGE, "
                           ":DATUM, :FLAG)"));
        for (int i = 1; i <= 120; ++i) {
            insert.setParam(QStringLiteral("ID"), i);
            insert.setParam(QStringLiteral("NAME"), QStringLiteral("Kuh %1").arg(i));
            // The integer counts hundredths: row 4 gets 100 with scale 2, which is 1.00.
            insert.setParam(QStringLiteral("MENGE"), db::Decimal{i * 25, 2});
            insert.setParam(QStringLiteral("DATUM"), QDate(2024, 1, 1).addDays(i));
            // Odd IDs get T and even ones F, so there are 60 rows of each.
            insert.setParam(QStringLiteral("FLAG"), QString::fromLatin1(i % 2 ? "T" : "F"));
            insert.execute();
        }
        ddl.commit();
        const QString columns = QStringLiteral("ID, NAME, MENGE, DATUM, FLAG");
        // The update statement writes FLAG alone, so an edit of another column would not reach the
        // table.
        ds.setSql({
            .select = QStringLiteral("SELECT %1 FROM T_GRID ORDER BY ID").arg(columns),
            .refresh = QStringLiteral("SELECT %1 FROM T_GRID WHERE ID = :ID").arg(columns),
            .insert = {},
            .update = QStringLiteral("UPDATE T_GRID SET FLAG = :FLAG WHERE ID = :OLD_ID"),
            .remove = {},
        });
        ds.setKeyFields({QStringLiteral("ID")});
        ds.open();
        ini.setFileName(dir.filePath(QStringLiteral("Bovaro.ini")));
    }

    std::unique_ptr<THVDBcxGrid> grid()
    {
        auto g = std::make_unique<THVDBcxGrid>();
        g->addColumn({.name = "ID", .caption = "Nr.", .width = 40, .alignment = Qt::AlignRight});
        g->addColumn({.name = "NAME", .caption = "Name", .width = 120});
        g->addColumn({.name = "MENGE",
            .caption = "Menge",
            .width = 70,
            .alignment = Qt::AlignRight,
            .displayFormat = "0.00",
            .footer = GridColumn::Footer::Sum});
        g->addColumn({.name = "DATUM", .caption = "Datum", .width = 80});
        g->addColumn({.name = "FLAG",
            .caption = "Erl.",
            .width = 40,
            .resizable = false,
            .kind = GridColumn::Kind::CheckBox,
            .checkedValue = "T",
            .uncheckedValue = "F",
            .readOnly = false});
        g->setDataSet(ds);
        g->setLayoutStore(ini, QStringLiteral("TfrmMilch"), QStringLiteral("tvListe"));
        g->resize(500, 300);
        g->show();
        // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(g.get()));
        return g;
    }

    // Lists the columns in the order shown, not the order added, as name:width. A hidden column
    // gets a dash, since the header reports its size as 0.
    static QString layoutOf(const THVDBcxGrid &g)
    {
        const QHeaderView *h = g.horizontalHeader();
        QStringList out;
        for (int v = 0; v < h->count(); ++v) {
            const int l = h->logicalIndex(v);
            out << g.gridColumn(l).name + u':'
                    + (h->isSectionHidden(l) ? QStringLiteral("-")
                                             : QString::number(h->sectionSize(l)));
        }
        return out.join(u' ');
    }

    // The order of these members matters: tr is built from database and ds from tr, and C++
    // destroys them in reverse.
    TestDatabase database;
    // Built before SetUp creates and fills the table; read committed lets it see what ddl commits
    // later.
    db::Transaction tr{database.admin(), {.isolation = db::Isolation::ReadCommitted}};
    db::DataSet ds{tr};
    QTemporaryDir dir;
    IniFile ini;
};

} // namespace

TEST_F(GridOverDataSet, ShowsTheRowsAndFollowsTheCurrentRowBothWays)
{
    auto g = grid();
    EXPECT_EQ(g->rowCount(), 120);
    EXPECT_EQ(g->cellText(0, 1), u"Kuh 1");
    EXPECT_EQ(g->cellText(3, 2), u"1,00");
    EXPECT_EQ(g->cellText(0, 3), u"02.01.2024");
    EXPECT_EQ(g->footerText(2), u"1815,00"); // 0,25 * (1 + ... + 120)

    ds.setCurrentRow(50);
    EXPECT_EQ(g->currentSourceRow(), 50);
    g->setCurrentSourceRow(10);
    EXPECT_EQ(ds.currentRow(), 10);

    // Sorted descending by the number: the first row shown is the last of the DataSet.
    g->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // model() follows the order shown, while the DataSet counts rows as fetched: row 0 here is
    // DataSet row 119.
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), u"Kuh 120");
    g->setCurrentIndex(g->model()->index(0, 1));
    EXPECT_EQ(ds.currentRow(), 119);
    EXPECT_EQ(ds.field(QStringLiteral("NAME")).asString(), u"Kuh 120");

    // Refreshing the DataSet keeps the columns and the rows.
    ds.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->rowCount(), 120);
    EXPECT_EQ(layoutOf(*g).count(u':'), 5);
}

TEST_F(GridOverDataSet, SavesItsLayoutAndANewGridOfTheSameViewRestoresIt)
{
    QString saved;
    {
        auto g = grid();
        // With automatic widths the columns would be stretched to fill the grid, and the exact
        // widths expected below would not hold.
        g->setColumnAutoWidth(false);
        g->restoreLayout();
        auto *h = g->horizontalHeader();
        h->resizeSection(1, 200);
        // moveSection takes positions on screen, so the current position of column 3 is looked up
        // first.
        h->moveSection(h->visualIndex(3), 0);
        h->setSectionHidden(0, true);
        g->saveLayout();
        saved = layoutOf(*g);
    }
    EXPECT_EQ(saved, u"DATUM:80 ID:- NAME:200 MENGE:70 FLAG:40");
    IniFile file(ini.fileName());
    // NAME stands at position 2, after DATUM and the hidden ID, and is 200 wide. The section is
    // found although its name is asked for in capitals.
    EXPECT_EQ(
        file.value(QStringLiteral("TFRMMILCHTVLISTE"), QStringLiteral("Spalte_NAME")), u"2;200;1");

    auto again = grid();
    again->setColumnAutoWidth(false);
    again->restoreLayout();
    EXPECT_EQ(layoutOf(*again), saved);
}

TEST_F(GridOverDataSet, SpalteAlleSetzenWritesEveryRowThroughTheDataSet)
{
    auto g = grid();
    SpalteAlleSetzen(*g, 4);
    // The last row changed may still be in edit; it must be posted before the commit to be counted
    // below.
    if (ds.state() != db::DataSetState::Browse)
        ds.post();
    tr.commit();
    db::Transaction reader(database.admin());
    db::Query count(reader,
        QStringLiteral("SELECT COUNT(*) FROM T_GRID WHERE FLAG = 'T' "
                       "AND MOD(ID, 2) = 0"));
    EXPECT_EQ(std::get<qint64>(count.scalar()), 60);
    db::Query odd(reader, QStringLiteral("SELECT COUNT(*) FROM T_GRID WHERE FLAG = 'T'"));
    // Counts the T rows of odd and even IDs together: 60 even ones were found above, so 60 in
    // total means that no odd row kept its T.
    EXPECT_EQ(std::get<qint64>(odd.scalar()), 60);
}
