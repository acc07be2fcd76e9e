// Throughput of db/ against isql-fb, the engine's own command-line client, on the same
// database in the same run:
//   db_bench [rows]        (default 100000)
//
// Fetch: every cell of a 10-column table, through Query (Value per cell) and through
// DataSetModel (open fetches all rows, then data() of every cell as the grid asks for it);
// isql-fb prints the same SELECT as text to /dev/null. isql's own start (attach, detach) is
// measured with an empty script and shown apart. Fetches take the best of three runs.
// Insert: one prepared INSERT executed once per row with bound values, one transaction;
// isql-fb runs a script of as many INSERT statements (each prepared anew, as a client that
// sends single statements must) and, as the bound for work that never leaves the server, one
// EXECUTE BLOCK that loops over the same inserts.
#include <db/DataSet.h>
#include <db/DataSetModel.h>
#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <limits>

namespace {

// %1 takes the table name, so the three tables filled by the three ways of inserting have
// identical columns. The isql inserts name no columns and therefore depend on this column order.
const char *const createTable = "CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                "KNR INTEGER, NAME VARCHAR(30), NUMMER VARCHAR(20), "
                                "GEBDAT DATE, MENGE NUMERIC(15,4), FETT DOUBLE PRECISION, "
                                "ZEIT TIMESTAMP, STATUS CHAR(1), BEM VARCHAR(60))";

// One row in the column order of createTable. rowValues() fills it by position, so moving a member
// means moving its initializer as well.
struct RowValues
{
    int id;
    int knr;
    QString name;
    QString nummer;
    QDate gebdat;
    db::Decimal menge;
    double fett;
    QDateTime zeit;
    QString status;
    QString bem;
};

// Derives the whole row from i, so every run inserts the same data. For i = 2: knr 2, nummer "DE
// 01 000000002", gebdat 2010-01-03, menge 24690 with scale 4 = 2.4690, fett 3.52, status "F". The
// qint64 cast matters because i * 12345 no longer fits an int from i = 173956 on.
RowValues rowValues(int i)
{
    return {i, i % 1000, QStringLiteral("Kuh Bärbel %1").arg(i),
        QStringLiteral("DE 01 %1").arg(i, 9, 10, QLatin1Char('0')),
        QDate(2010, 1, 1).addDays(i % 5000), db::Decimal{qint64(i) * 12345, 4},
        3.5 + (i % 100) / 100.0, QDateTime(QDate(2024, 3, 15), QTime(0, 0)).addSecs(i),
        (i % 2) ? QStringLiteral("T") : QStringLiteral("F"),
        QStringLiteral("Größe %1, Bemerkung").arg(i % 77)};
}

// Builds the VALUES list for the isql script. Text goes between apostrophes unescaped, which works
// because rowValues() produces none. Each arg() call fills the lowest markers still open, so the
// order of the calls must follow the column order. 17 significant digits bring a double back
// unchanged.
QString sqlLiteral(const RowValues &v)
{
    return QStringLiteral("(%1, %2, '%3', '%4', '%5', %6, %7, '%8', '%9', '%10')")
        .arg(v.id)
        .arg(v.knr)
        .arg(v.name, v.nummer, v.gebdat.toString(Qt::ISODate), v.menge.toString())
        .arg(v.fett, 0, 'g', 17)
        .arg(v.zeit.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), v.status, v.bem);
}

constexpr int fetchRuns = 3;

// The shortest of a few runs, in milliseconds.
template <typename Work> qint64 best(Work &&work)
{
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < fetchRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Whatever the work creates is also destroyed inside it, so the cost of releasing queries
        // and models is part of the time.
        work();
        shortest = std::min(shortest, timer.elapsed());
    }
    return shortest;
}

// Gives 0 instead of dividing by zero when a run took under a millisecond, or when subtracting the
// start-up left nothing. 100000 rows in 250 ms give 400000 rows/s.
double perSecond(int rows, qint64 ms)
{
    return ms > 0 ? rows * 1000.0 / double(ms) : 0.0;
}

void report(const char *what, int rows, qint64 ms, const QString &note = {})
{
    std::printf("  %-52s %10.0f rows/s  (%6lld ms)%s\n", what, perSecond(rows, ms),
        static_cast<long long>(ms), note.isEmpty() ? "" : qPrintable(QStringLiteral("  ") + note));
    // Shows the line before the next long measurement begins, even when the output goes into a
    // pipe or a file.
    std::fflush(stdout);
}

// Each run() starts a new isql process that attaches the database itself. The caller must have
// detached its own connection before, and subtracts the measured start-up from the result.
class Isql
{
public:
    Isql(QString program, QString database, QString folder)
        : m_program(std::move(program))
        , m_database(std::move(database))
        , m_folder(std::move(folder))
    {
    }

    // Runs a script (ISO8859_1 connection, like ours); returns the elapsed milliseconds.
    qint64 run(const QString &name, const QString &script) const
    {
        const QString file = m_folder + QLatin1Char('/') + name;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the isql script");
        // The encoding has to match the -ch ISO8859_1 option below, otherwise the umlauts in the
        // test data would arrive as other characters.
        out.write(script.toLatin1());
        // Closing flushes the script to disk before isql reads it. The clock starts later, so
        // writing the script is not counted.
        out.close();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        // Keeps error text apart from the discarded standard output, so that it can be read below.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer timer;
        timer.start();
        p.start(m_program,
            {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("ISO8859_1"),
                QStringLiteral("-u"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), file,
                m_database});
        // Waits without a time limit, since large row counts can take long. A program that could
        // not be started ends up here too, because waiting then returns false.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            throw std::runtime_error("isql-fb failed: " + p.readAllStandardError().toStdString());
        }
        // Text on the error channel counts as a failure even with exit code 0, so a script with a
        // rejected statement is not reported as a fast run.
        const QByteArray errors = p.readAllStandardError();
        if (!errors.isEmpty())
            throw std::runtime_error("isql-fb: " + errors.toStdString());
        return timer.elapsed();
    }

private:
    QString m_program;
    QString m_database;
    QString m_folder;
};

// Runs one statement in a transaction of its own and commits it, so that a created table is there
// for the transactions that follow.
void exec(db::Database &database, const QString &sql)
{
    db::Transaction tr(database);
    db::Query q(tr, sql);
    q.execute();
    tr.commit();
}

// The insert part must come first, because its first measurement fills T_BENCH, which all fetches
// read. The connection is given up before each group of isql runs and attached again for the
// fetches through db/. Returns 1 without isql-fb; other failures leave as exceptions for main().
int runBench(int rows)
{
    const QString isqlProgram = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isqlProgram.isEmpty()) {
        std::fprintf(stderr, "isql-fb not found (Debian package firebird3.0-utils)\n");
        return 1;
    }
    // Declared before the database, so it is destroyed after it and the folder is deleted only
    // once the database object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    const db::Credentials sysdba{.user = QStringLiteral("SYSDBA")};
    const Isql isql(isqlProgram, path, dir.path());

    db::Database database;
    database.create(path, sysdba);
    for (const char *table : {"T_BENCH", "T_ISQL_EINZELN", "T_ISQL_BLOCK"})
        exec(database, QString::fromLatin1(createTable).arg(QLatin1String(table)));

    // Built before the clock starts, so that only the inserting is timed. The same rows later
    // become the isql script.
    std::vector<RowValues> values;
    values.reserve(size_t(rows));
    for (int i = 1; i <= rows; ++i)
        values.push_back(rowValues(i));

    std::printf("db/ against isql-fb: %d rows of 10 columns, embedded engine, one process "
                "at a time on the file\n\nInsert\n",
        rows);

    // Insert: one prepared statement.
    QElapsedTimer timer;
    // The time covers starting the transaction, preparing the statement, all executions and the
    // commit.
    timer.start();
    {
        db::Transaction tr(database);
        db::Query ins(tr,
            QStringLiteral("INSERT INTO T_BENCH (ID, KNR, NAME, NUMMER, GEBDAT, MENGE, FETT, "
                           "ZEIT, STATUS, BEM) VALUES (:ID, :KNR, :NAME, :NUMMER, :GEBDAT, "
                           ":MENGE, :FETT, :ZEIT, :STATUS, :BEM)"));
        for (const RowValues &v : values) {
            ins.setParam(QStringLiteral("ID"), v.id);
            ins.setParam(QStringLiteral("KNR"), v.knr);
            ins.setParam(QStringLiteral("NAME"), v.name);
            ins.setParam(QStringLiteral("NUMMER"), v.nummer);
            ins.setParam(QStringLiteral("GEBDAT"), v.gebdat);
            ins.setParam(QStringLiteral("MENGE"), v.menge);
            ins.setParam(QStringLiteral("FETT"), v.fett);
            ins.setParam(QStringLiteral("ZEIT"), v.zeit);
            ins.setParam(QStringLiteral("STATUS"), v.status);
            ins.setParam(QStringLiteral("BEM"), v.bem);
            ins.execute();
        }
        tr.commit();
    }
    report("db::Query, one prepared INSERT, bound values", rows, timer.elapsed());

    // isql needs the file to itself: the embedded engine opens it exclusively.
    database.detach();
    const qint64 startup
        = best([&] { (void)isql.run(QStringLiteral("leer.sql"), QStringLiteral("COMMIT;\n")); });

    QString script;
    // A rough size per row that spares repeated growing of the string; it is no limit.
    script.reserve(rows * 180);
    for (const RowValues &v : values)
        script += QStringLiteral("INSERT INTO T_ISQL_EINZELN VALUES ") + sqlLiteral(v)
            + QStringLiteral(";\n");
    script += QStringLiteral("COMMIT;\n");
    // Runs only once, unlike the fetches: a second run would insert the same primary keys again.
    const qint64 single = isql.run(QStringLiteral("einzeln.sql"), script);
    report("isql-fb, one INSERT statement per row", rows, single - startup,
        QStringLiteral("(start-up of %1 ms not counted)").arg(startup));

    const QString block = QStringLiteral(
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
        "  WHILE (I < %1) DO BEGIN I = I + 1;\n"
        "    INSERT INTO T_ISQL_BLOCK VALUES (:I, MOD(:I, 1000), 'Kuh Bärbel ' || :I,\n"
        "      'DE 01 ' || LPAD(:I, 9, '0'), DATEADD(MOD(:I, 5000) DAY TO DATE '2010-01-01'),\n"
        "      :I * 1.2345, 3.5 + MOD(:I, 100) / 100.0,\n"
        "      DATEADD(:I SECOND TO TIMESTAMP '2024-03-15 00:00:00'),\n"
        "      IIF(MOD(:I, 2) = 1, 'T', 'F'), 'Größe ' || MOD(:I, 77) || ', Bemerkung');\n"
        "  END\nEND^\nSET TERM ;^\nCOMMIT;\n")
                              .arg(rows);
    const qint64 loop = isql.run(QStringLiteral("block.sql"), block);
    report("isql-fb, EXECUTE BLOCK loop (server only, no client)", rows, loop - startup);

    // Fetches are short: the best of three runs of each, against a busy machine's noise.
    std::printf("\nFetch (every cell, best of %d runs)\n", fetchRuns);
    database.attach(path, sysdba);
    // Adds up something from every cell and is printed at the end, so the reads have a visible use
    // and cannot be optimized away.
    qint64 checksum = 0;
    {
        // Shared by both fetches through db/. The enclosing block ends it before the database is
        // detached for isql.
        db::Transaction tr(database, {.readOnly = true});
        int n = 0;
        const qint64 query = best([&] {
            db::Query sel(tr, QStringLiteral("SELECT * FROM T_BENCH"));
            sel.execute();
            // Reset in each run, so that n holds the rows of one run and not the sum of three.
            n = 0;
            while (sel.next()) {
                // The 10 is the number of columns in createTable and has to change with it.
                for (int c = 0; c < 10; ++c)
                    checksum += qint64(sel.value(c).index());
                ++n;
            }
        });
        report("db::Query, next() and value() of each cell", n, query);

        qint64 opened = 0;
        const qint64 model = best([&] {
            QElapsedTimer open;
            open.start();
            db::DataSet ds(tr);
            ds.setSql({.select = QStringLiteral("SELECT * FROM T_BENCH")});
            // Made after the DataSet and therefore destroyed before it, as the model refers to it.
            db::DataSetModel m(ds);
            ds.open();
            // Overwritten by each run, so it belongs to the last run, while the reported total is
            // that of the fastest.
            opened = open.elapsed();
            n = m.rowCount();
            for (int r = 0; r < m.rowCount(); ++r) {
                for (int c = 0; c < m.columnCount(); ++c)
                    checksum += m.data(m.index(r, c)).isValid() ? 1 : 0;
            }
        });
        report("db::DataSetModel, open and data() of each cell", n, model,
            QStringLiteral("(open %1 ms in the last run)").arg(opened));
    }
    database.detach();
    const qint64 fetch = best([&] {
        (void)isql.run(QStringLiteral("select.sql"), QStringLiteral("SELECT * FROM T_BENCH;\n"));
    });
    report("isql-fb, SELECT printed to /dev/null", rows, fetch - startup,
        QStringLiteral("(start-up of %1 ms not counted)").arg(startup));
    std::printf("\n(checksum %lld)\n", static_cast<long long>(checksum));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    db::useEngineRootBesideProgram(); // the program's own engine settings, first
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 here; zero and negative counts are replaced by the
    // default in the call below.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        return runBench(rows > 0 ? rows : 100000);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
