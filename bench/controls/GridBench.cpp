// The grid over a real table against a plain QTableView over the same DataSetModel, in the
// same run (offscreen):
//   controls_grid_bench [rows]        (default 50000)
//
// "open": create the view, bind it to the open DataSet, show it and paint it once (the grid
// with its columns, display formats and a footer sum over all rows). "scroll to the end": make
// the last row current, bring it into view and paint again. Opening the DataSet (fetching all
// rows) is the same for both and is shown apart.
#include <controls/HVcxGrid.h>

#include <db/DataSet.h>
#include <db/DataSetModel.h>
#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void fill(db::Database &database, int rows)
{
    db::Transaction tr(database);
    db::Query(tr,
        QStringLiteral("CREATE TABLE T_MELKLISTE (ID INTEGER NOT NULL PRIMARY KEY, "
                       "KNR INTEGER, NAME VARCHAR(30), NUMMER VARCHAR(20), "
                       "GEBDAT DATE, MENGE1 NUMERIC(9,2), MENGE2 NUMERIC(9,2), "
                       "STATUS CHAR(1))"))
        .execute();
    tr.commit();
    db::Query fill(tr,
        QStringLiteral("EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= N) DO BEGIN "
                       "INSERT INTO T_MELKLISTE VALUES (:I, MOD(:I, 1000), 'Kuh ' || :I, "
                       "'DE 01 ' || LPAD(:I, 9, '0'), DATEADD(MOD(:I, 5000) DAY TO "
                       "DATE '2010-01-01'), MOD(:I, 300) / 10.0, MOD(:I, 250) / 10.0, "
                       "IIF(MOD(:I, 2) = 0, 'T', 'F')); I = I + 1; END END"));
    fill.setParam(QStringLiteral("N"), rows);
    fill.execute();
    tr.commit();
}

qint64 paintNow(QWidget &w)
{
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    w.repaint();
    return t.elapsed();
}

struct Figures
{
    qint64 open = 0;
    qint64 scroll = 0;
};

Figures plainView(db::DataSet &ds)
{
    Figures f;
    QElapsedTimer t;
    t.start();
    db::DataSetModel model(ds);
    QTableView view;
    view.setModel(&model);
    view.resize(1000, 700);
    view.show();
    paintNow(view);
    f.open = t.restart();
    view.setCurrentIndex(model.index(model.rowCount() - 1, 0));
    view.scrollToBottom();
    paintNow(view);
    f.scroll = t.elapsed();
    return f;
}

Figures grid(db::DataSet &ds)
{
    Figures f;
    QElapsedTimer t;
    t.start();
    THVDBcxGrid grid;
    grid.addColumn(
        {.name = "KNR", .caption = "KNR", .width = 50, .alignment = Qt::AlignRight, .band = 0});
    grid.addColumn({.name = "NAME", .caption = "Name", .width = 120, .band = 0});
    grid.addColumn({.name = "NUMMER", .caption = "Nummer", .width = 120, .band = 0});
    grid.addColumn({.name = "GEBDAT", .caption = "Geb.-Datum", .width = 80, .band = 0});
    grid.addColumn({.name = "MENGE1",
        .caption = "Menge",
        .width = 70,
        .alignment = Qt::AlignRight,
        .band = 1,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    grid.addColumn({.name = "MENGE2",
        .caption = "Menge",
        .width = 70,
        .alignment = Qt::AlignRight,
        .band = 2,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    grid.addColumn({.name = "STATUS",
        .caption = "Erl.",
        .width = 40,
        .resizable = false,
        .band = 2,
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = "T",
        .uncheckedValue = "F"});
    grid.setBands({{QStringLiteral("Tier"), true}, {QStringLiteral("Morgen"), true},
        {QStringLiteral("Abend"), true}});
    grid.setDataSet(ds);
    grid.resize(1000, 700);
    grid.show();
    paintNow(grid);
    f.open = t.restart();
    grid.setCurrentSourceRow(grid.rowCount() - 1);
    paintNow(grid);
    f.scroll = t.elapsed();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    db::useEngineRootBesideProgram(); // the program's own engine settings, first
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;

    QTemporaryDir dir;
    db::Database database;
    database.create(dir.filePath(QStringLiteral("bench.fdb")), {.user = QStringLiteral("SYSDBA")});
    fill(database, rows);

    db::Transaction tr(database, {.isolation = db::Isolation::ReadCommitted});
    db::DataSet ds(tr);
    ds.setSql({.select = QStringLiteral("SELECT * FROM T_MELKLISTE ORDER BY ID")});
    QElapsedTimer t;
    t.start();
    ds.open();
    const qint64 fetch = t.elapsed();

    plainView(ds); // warms fonts and styles for both
    const Figures plain = plainView(ds);
    const Figures ours = grid(ds);

    std::printf("%d rows of a real table (DataSet open, fetching every row: %lld ms)\n", rows,
        static_cast<long long>(fetch));
    std::printf("  %-34s %10s %18s\n", "", "open", "scroll to the end");
    std::printf("  %-34s %7lld ms %15lld ms\n", "plain QTableView over DataSetModel",
        static_cast<long long>(plain.open), static_cast<long long>(plain.scroll));
    std::printf("  %-34s %7lld ms %15lld ms\n", "THVDBcxGrid (bands, formats, sums)",
        static_cast<long long>(ours.open), static_cast<long long>(ours.scroll));
    return 0;
}
