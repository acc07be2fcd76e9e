// The herd forecast and the livestock register over a generated herd, against the bare fetch
// of the same data (the forecast's statements run and every row read) in the same run:
//   prognose_bench [animals]        (default 1000)
// The forecast covers the year before today; the register takes a reference day and the
// average over that year. Each figure is the best of three runs. The goal: both in under one
// second.
#include <bench/BenchUmgebung.h>
#include <controls/ProgrammDatum.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Transaction.h>
#include <lists/PrognoseTierbestand.h>
#include <lists/Viehverzeichnis.h>
#include <support/GenerierteHerde.h>
#include <support/TestDatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

qint64 bestesVon(const std::function<void()> &lauf)
{
    qint64 beste = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        lauf();
        beste = std::min(beste, t.elapsed());
    }
    return beste;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUmgebung();
    QApplication app(argc, argv);
    const int tiere = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    TestDatabase datenbank;
    const QDate heute = ProgrammDatum();
    FuelleGenerierteHerde(datenbank.admin(), tiere, heute);
    TDM dm;
    if (!BenchDatenmodul(dm, datenbank)) {
        std::fprintf(stderr, "database not reachable\n");
        return 1;
    }
    const QDate von = heute.addYears(-1).addDays(1);
    const int start = TPrognoseTierbestand::Tag(von);
    const int ende = TPrognoseTierbestand::Tag(heute) + 1;

    std::size_t zeilen = 0;
    const qint64 blank = bestesVon([&] {
        db::Transaction ta(dm.Datenbank(), {.readOnly = true});
        TPrognoseDatenDB daten(ta);
        zeilen = 0;
        for (const TPrognoseTier &t : daten.Tiere(start, ende, 0))
            zeilen += 1 + t.zeitraeume.size() + t.kalbungen.size();
        ta.commit();
    });
    int maxTiere = 0;
    const qint64 prognose = bestesVon([&] {
        db::Transaction ta(dm.Datenbank(), {.readOnly = true});
        TPrognoseTierbestand p(ta);
        p.SetStart(von);
        p.SetEnde(heute);
        p.Berechnen(0);
        maxTiere = p.GetMaxTiere();
        ta.commit();
    });
    double summe = 0;
    const qint64 register_ = bestesVon([&] {
        db::Transaction ta(dm.Datenbank(), {.readOnly = true});
        TPrognoseTierbestand p(ta);
        const TViehverzeichnisWerte w
            = Viehverzeichnis::Berechne(p, heute, von, heute, true, TViehverzeichnisFaktoren{});
        summe = w.bestandDurchschnitt[kViehverzeichnisSumme];
        ta.commit();
    });

    std::printf("herd of %d animals, one year (%s to %s)\n", tiere,
        qPrintable(von.toString(Qt::ISODate)), qPrintable(heute.toString(Qt::ISODate)));
    std::printf("  bare fetch of the herd's data:         %6lld ms  (%zu rows)\n",
        static_cast<long long>(blank), zeilen);
    std::printf("  forecast (fetch + count every day):    %6lld ms  %s  (up to %d animals a day)\n",
        static_cast<long long>(prognose), prognose < 1000 ? "ok (< 1 s)" : "TOO SLOW (>= 1 s)",
        maxTiere);
    std::printf(
        "  livestock register (day + average):    %6lld ms  %s  (%.2f animals on average)\n",
        static_cast<long long>(register_), register_ < 1000 ? "ok (< 1 s)" : "TOO SLOW (>= 1 s)",
        summe);
    dm.DeInitDB();
    DM = nullptr;
    return prognose < 1000 && register_ < 1000 ? 0 : 2;
}
