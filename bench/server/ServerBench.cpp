// Several seats on one herd through a Firebird server, against the same work of one seat on
// the embedded engine (the bare reference: no network, no second process):
//   server_bench [seconds] [seats]        (default 60 and 4)
//
// The server is the test run's own (tests/support/FirebirdServer: the Debian package's server
// program on a folder of its own, 127.0.0.1, a free port), the database a fresh copy of the
// program's schema. Each seat is a thread with its own connection; one save is one
// transaction with an animal, its calving and a milking (every eighth also a milking of and a
// remark on one animal all seats share), followed by reading the animal back
// (tests/support/MehrplatzLast). Printed: saves and reads per second, the median and the 95th
// percentile of a save's latency, the saves run again after a lock conflict, and the check
// that every committed row is there exactly once.
#include <db/EngineRoot.h>
#include <support/FirebirdServer.h>
#include <support/MehrplatzLast.h>
#include <support/TestDatabase.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

void zeile(const char *was, int sitze, const MehrplatzLast::Ergebnis &e)
{
    std::printf("%-22s %5d %9lld %9lld %10.1f %10.2f %10.2f %8lld  %s\n", was, sitze,
        static_cast<long long>(e.speicherungen), static_cast<long long>(e.lesungen),
        e.operationenProSekunde, e.medianSpeichernMs, e.p95SpeichernMs,
        static_cast<long long>(e.wiederholungen), e.probleme.isEmpty() ? "ok" : "PROBLEME");
    for (const QString &p : e.probleme)
        std::printf("    %s\n", p.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const db::EngineRoot engine = db::useEngineRootBesideProgram();
    if (!engine.complete) {
        std::fprintf(stderr, "No Firebird root at %s (build it)\n", qPrintable(engine.folder));
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int sekunden = argc > 1 ? std::atoi(argv[1]) : 60;
    const int sitze = argc > 2 ? std::atoi(argv[2]) : 4;
    if (sekunden <= 0 || sitze <= 0) {
        std::fprintf(stderr, "usage: server_bench [seconds] [seats]\n");
        return 2;
    }
    try {
        std::printf(
            "%d s per run; a save is one transaction (animal, calving, milking)\n\n", sekunden);
        std::printf("%-22s %5s %9s %9s %10s %10s %10s %8s\n", "engine", "seats", "saves", "reads",
            "ops/s", "median ms", "p95 ms", "retries");
        bool gut = true;
        const QString passwort = QStringLiteral("Bench-Passwort");
        {
            FirebirdServer server;
            TestDatabase datenbank;
            server.addUser(TestDatabase::programUserName(), passwort);
            MehrplatzLast::Optionen o;
            o.datenbank = server.remote(datenbank.path());
            o.benutzer = {TestDatabase::programUserName(), passwort, {}};
            o.sitze = sitze;
            o.dauer = std::chrono::seconds(sekunden);
            const MehrplatzLast::Ergebnis e = MehrplatzLast::laufen(o);
            zeile("server (127.0.0.1)", sitze, e);
            gut = gut && e.probleme.isEmpty();
        }
        {
            TestDatabase datenbank;
            MehrplatzLast::Optionen o;
            o.datenbank = datenbank.path();
            o.benutzer = {TestDatabase::programUserName(), {}, {}};
            o.sitze = 1;
            o.dauer = std::chrono::seconds(sekunden);
            const MehrplatzLast::Ergebnis e = MehrplatzLast::laufen(o);
            zeile("embedded", 1, e);
            gut = gut && e.probleme.isEmpty();
        }
        return gut ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "server_bench: %s\n", e.what());
        return 1;
    }
}
