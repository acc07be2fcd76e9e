// The milk-recording import's speed, each against a bare reference in the same run:
//   exchange_bench [megabytes]     (default 100)
//
// Reader: a generated ADIS file of test-day results (about the given size, in a temporary
// folder, deleted afterwards) read into sections, against `wc -l` on the same file; best of
// three each, the file in the page cache for both. The reader's second figure also formats
// every value. Wall time and CPU time (user + system: of the wc process, of the reading
// thread): on a machine others use too, the wall time also counts their turns. wc's figures
// include starting it; its start alone (on an empty file) is shown beside them.
// Import: a generated year of milk recording of 500 cows (master data, 11 test days, herd
// averages, lactation totals, breeding values) into a fresh database, against prepared bare
// INSERTs of its animals and test-day rows in one transaction.
#include "MLPLieferung.h"

#include "exchange/MLPImport.h"
#include "exchange/adis/AdisAded.h"

#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/TestDatabase.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <sys/resource.h>

namespace {

// User and system CPU seconds of this thread, or of the waited-for child processes.
double cpuSekunden(int wer)
{
    rusage r{};
    getrusage(wer, &r);
    const auto s = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(r.ru_utime) + s(r.ru_stime);
}

struct Zeit
{
    double wand = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();
};

// The best wall time and the best CPU time of three runs.
template <typename F> Zeit besteVon3(int wer, F &&f)
{
    Zeit beste;
    for (int i = 0; i < 3; ++i) {
        const double cpu = cpuSekunden(wer);
        QElapsedTimer t;
        t.start();
        f();
        beste.wand = std::min(beste.wand, static_cast<double>(t.nsecsElapsed()) / 1e9);
        beste.cpu = std::min(beste.cpu, cpuSekunden(wer) - cpu);
    }
    return beste;
}

Zeit wcL(const QString &pfad)
{
    return besteVon3(RUSAGE_CHILDREN, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("wc"), {QStringLiteral("-l"), pfad});
        p.waitForFinished(-1);
    });
}

void zeile(const char *was, Zeit z, Zeit wc)
{
    std::printf("  %-24s %8.3f s  = %5.2f x wc -l   CPU %8.3f s  = %5.2f x wc -l\n", was, z.wand,
        z.wand / wc.wand, z.cpu, wc.cpu > 0 ? z.cpu / wc.cpu : 0.0);
}

QString schreibeGrosseDatei(const QString &pfad, qint64 bytes)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    std::string kopf = mlptest::definition(880006,
        {{900080, 15, 0}, {900032, 8, 0}, {800017, 2, 0}, {800051, 1, 0}, {800044, 3, 1},
            {900077, 3, 2}, {800046, 3, 2}, {900047, 4, 0}, {900026, 3, 0}});
    f.write(kopf.data(), static_cast<qint64>(kopf.size()));
    std::string block;
    long long i = 0;
    while (f.size() < bytes) {
        block.clear();
        for (int n = 0; n < 10000; ++n, ++i)
            block += mlptest::werte(880006,
                {mlptest::zahl(mlptest::ohrmarke(static_cast<int>(i % 100000)), 15),
                    mlptest::datum(QDate(2023, 1, 10).addDays(i % 365)), mlptest::zahl(i % 12, 2),
                    "0", mlptest::zahl(250 + i % 150, 3), mlptest::zahl(380 + i % 50, 3),
                    mlptest::zahl(330 + i % 40, 3), mlptest::zahl(100 + i % 300, 4),
                    mlptest::zahl(20 + i % 15, 3)});
        f.write(block.data(), static_cast<qint64>(block.size()));
    }
    f.write("EN\r\nZN\r\n");
    return pfad;
}

void leser(qint64 megabytes)
{
    QTemporaryDir dir;
    const QString pfad
        = schreibeGrosseDatei(dir.filePath(QStringLiteral("gross.ads")), megabytes * 1024 * 1024);
    const qint64 groesse = QFile(pfad).size();
    const Zeit wc = wcL(pfad);
    const Zeit start = wcL(QProcess::nullDevice());
    const adis::Leser l({{900032, adis::ElementTyp::Datum}, {800044, adis::ElementTyp::Numerisch},
        {900077, adis::ElementTyp::Numerisch}, {800046, adis::ElementTyp::Numerisch}});
    // Reading only: the read data are released after the clock stops (unmapping the file
    // is no part of reading it).
    std::size_t zeilen = 0;
    Zeit lesen;
    for (int i = 0; i < 3; ++i) {
        adis::Datei d;
        const double cpu = cpuSekunden(RUSAGE_THREAD);
        QElapsedTimer t;
        t.start();
        l.lesen(pfad.toStdString(), d);
        lesen.wand = std::min(lesen.wand, static_cast<double>(t.nsecsElapsed()) / 1e9);
        lesen.cpu = std::min(lesen.cpu, cpuSekunden(RUSAGE_THREAD) - cpu);
        zeilen = d.zeilenGesamt();
    }
    // The same for the read and every value of every row, formatted, as the import asks for
    // them; the data are released after the clock stops here too.
    std::size_t zeichen = 0;
    Zeit formatiert;
    for (int i = 0; i < 3; ++i) {
        adis::Datei d;
        const double cpu = cpuSekunden(RUSAGE_THREAD);
        QElapsedTimer t;
        t.start();
        l.lesen(pfad.toStdString(), d);
        std::string w;
        zeichen = 0;
        for (int a = 0; a < static_cast<int>(d.abschnitte.size()); ++a)
            for (int z = 0; z < static_cast<int>(d.abschnitte[a].zeilen()); ++z)
                for (const auto &def : d.abschnitte[a].definition)
                    if (l.wert(d, a, z, def.ddnr, w))
                        zeichen += w.size();
        formatiert.wand = std::min(formatiert.wand, static_cast<double>(t.nsecsElapsed()) / 1e9);
        formatiert.cpu = std::min(formatiert.cpu, cpuSekunden(RUSAGE_THREAD) - cpu);
    }
    std::printf("ADIS file %.1f MB, %zu value lines, %zu characters of values\n",
        groesse / 1048576.0, zeilen, zeichen);
    std::printf(
        "  wc -l                    %8.3f s                    CPU %8.3f s\n", wc.wand, wc.cpu);
    std::printf("  (of it starting wc       %8.3f s                    CPU %8.3f s)\n", start.wand,
        start.cpu);
    zeile("reader (sections)", lesen, wc);
    zeile("reader + every value", formatiert, wc);
}

void import()
{
    mlptest::Lieferung lieferung;
    lieferung.kuehe = 500;
    lieferung.pruefungen = 11;
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("jahr.ads"));
    {
        const std::string text = lieferung.adis();
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    const auto rasse = [](db::Database &d) {
        db::Transaction ta(d);
        db::Query(ta,
            QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, "
                           "RASSE_KURZ, KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, "
                           "KUH_BESAMEN_ANZEIGEN, TRAECHTIG_UNTERSUCHUNG, "
                           "TROCKENSTELLEN, SOLL_KALBEN) VALUES (1, 'Holstein', 'T', "
                           "'HS', 450, 21, 50, 42, 224, 280)"))
            .execute();
        ta.commit();
    };

    TestDatabase datenbank;
    rasse(datenbank.admin());
    exchange::MLPImport imp(datenbank.programUser());
    exchange::MLPImportOptionen o;
    o.stammdaten = o.neueTiere = o.neueBesamungen = o.neueKalbungen = o.neueBullen = true;
    imp.setOptionen(o);
    QElapsedTimer t;
    t.start();
    const int ergebnis = imp.importDatei(pfad);
    const double erste = static_cast<double>(t.nsecsElapsed()) / 1e9;
    t.restart();
    const int zweites = imp.importDatei(pfad);
    const double wieder = static_cast<double>(t.nsecsElapsed()) / 1e9;

    // Bare reference: the animals and their test-day rows inserted by prepared statements.
    TestDatabase leer;
    rasse(leer.admin());
    t.restart();
    {
        db::Transaction ta(leer.programUser());
        db::Query tier(ta,
            QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, GEBDAT, GESCHLECHT, "
                           "STATUS, STATUSEXT, RASSE) VALUES (:N, :G, 'W', 'J', "
                           "'N', 1) RETURNING ID"));
        db::Query pm(
            ta, QStringLiteral("INSERT INTO T_PROBEMELKEN (DATUM) VALUES (:D) RETURNING ID"));
        db::Query wert(ta,
            QStringLiteral("INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, "
                           "TYP, MILCH, FETT, EIWEIS, ZELLZAHL, HARNSTOFF) VALUES "
                           "(:T, :P, '1N', :M, :F, :E, :Z, :H)"));
        std::vector<int> tiere, tage;
        for (int i = 0; i < lieferung.kuehe; ++i) {
            tier.setParam(QStringLiteral("N"),
                QStringLiteral("DE 09 123 %1").arg(i, 5, 10, QLatin1Char('0')));
            tier.setParam(QStringLiteral("G"), QDate(2018, 1, 1).addDays(i));
            tier.execute();
            (void)tier.next();
            tiere.push_back(tier.field(0).asInt(0));
        }
        for (int k = 0; k < lieferung.pruefungen; ++k) {
            pm.setParam(QStringLiteral("D"), lieferung.pruefung(k));
            pm.execute();
            (void)pm.next();
            tage.push_back(pm.field(0).asInt(0));
        }
        for (int k : tage)
            for (int id : tiere) {
                wert.setParam(QStringLiteral("T"), id);
                wert.setParam(QStringLiteral("P"), k);
                wert.setParam(QStringLiteral("M"), db::Decimal{254, 1});
                wert.setParam(QStringLiteral("F"), db::Decimal{383, 2});
                wert.setParam(QStringLiteral("E"), db::Decimal{341, 2});
                wert.setParam(QStringLiteral("Z"), 120);
                wert.setParam(QStringLiteral("H"), 230);
                wert.execute();
            }
        ta.commit();
    }
    const double bare = static_cast<double>(t.nsecsElapsed()) / 1e9;
    std::printf("Import of a year of 500 cows (%d rows, result %d, again %d)\n",
        imp.importierteZeilen(), ergebnis, zweites);
    std::printf("  import                   %8.3f s\n", erste);
    std::printf("  same delivery again      %8.3f s\n", wieder);
    std::printf("  bare inserts (reference) %8.3f s\n", bare);
}

} // namespace

int main(int argc, char **argv)
{
    db::useEngineRootBesideProgram();
    QLocale::setDefault(QLocale::c());
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    leser(mb);
    import();
    return 0;
}
