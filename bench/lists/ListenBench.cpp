// A designed list of 12 columns over a herd of animals, opened as the program opens it (list
// row and screen design read, the list SQL run in the window's own read-only transaction, all
// rows fetched into the model, the grid built and painted once), against the bare query of
// the same SQL (prepare, execute, fetch every row) in the same run:
//   lists_bench [animals]        (default 10000)
// Each figure is the best of three runs. The goal: the window opens in under one second.
#include <bench/BenchUmgebung.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/lists/FListeNormal.h>
#include <core/lists/ListenTools.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/EngineRoot.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/TestDatabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The ID under which fuelle() stores the list and fenster() opens it.
constexpr int kListe = 1;

// The #S.ID# mark is not SQL: blanke() passes the text through BetriebsstaettenFilter() before
// running it. The twelve columns correspond in order to the field names in fuelle(), so a column
// added here needs an entry there.
const char *const kSql
    = "SELECT S.ID AS TIERID, S.KNR AS Q1KNR, S.NAME AS Q1NAME, S.NUMMER AS Q1NUMMER, "
      "S.GEBDAT AS Q1GEBDAT, S.GESCHLECHT AS Q1GESCHLECHT, S.STATUS AS Q1STATUS, "
      "S.STATUSEXT AS Q1STATUSEXT, S.RASSE AS Q1RASSE, S.VATER AS Q1VATER, "
      "S.MUTTER AS Q1MUTTER, S.GEKAUFT AS Q1GEKAUFT FROM T_STAMMDATEN S WHERE #S.ID# "
      "ORDER BY S.KNR";

// Writes the animals, the list row and its twelve screen columns in one transaction; the commit
// makes them visible to the connection that is measured. Animal 15 gets KNR 15, birth date
// 2010-01-16, sex 'M' (divisible by 5) and a purchase date (divisible by 3). With 10000 animals
// each KNR occurs twice.
void fuelle(db::Database &datenbank, int tiere)
{
    db::Transaction ta(datenbank);
    db::Query herde(ta,
        QStringLiteral(
            "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 1; BEGIN "
            "WHILE (I <= N) DO BEGIN "
            "INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
            "STATUSEXT, RASSE, VATER, MUTTER, GEKAUFT) VALUES (:I, 'DE 01 ' || LPAD(:I, 9, '0'), "
            "MOD(:I, 5000), 'Kuh ' || :I, DATEADD(MOD(:I, 3000) DAY TO DATE '2010-01-01'), "
            "IIF(MOD(:I, 5) = 0, 'M', 'W'), 'J', 'N', 1, 'Bulle ' || MOD(:I, 40), "
            "'Mutter ' || MOD(:I, 700), IIF(MOD(:I, 3) = 0, DATE '2015-06-01', NULL)); "
            "I = I + 1; END END"));
    herde.setParam(QStringLiteral("N"), tiere);
    herde.execute();
    db::Query liste(ta,
        QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, SQL, "
                       "SQL_SW) VALUES (:ID, 'Bench', 'Alle Tiere', :SQL, "
                       "'SELECT S.ID FROM T_STAMMDATEN S WHERE #S.ID#')"));
    liste.setParam(QStringLiteral("ID"), kListe);
    liste.setParam(QStringLiteral("SQL"), QString::fromLatin1(kSql));
    liste.execute();
    const char *const felder[]
        = {"TIERID", "Q1.KNR", "Q1.NAME", "Q1.NUMMER", "Q1.GEBDAT", "Q1.GESCHLECHT", "Q1.STATUS",
            "Q1.STATUSEXT", "Q1.RASSE", "Q1.VATER", "Q1.MUTTER", "Q1.GEKAUFT"};
    db::Query spalte(ta,
        QStringLiteral("INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, BREITE, "
                       "TITEL, SICHTBAR, ZEILE) VALUES (:L, :F, 80, :T, 'T', 1)"));
    for (const char *feld : felder) {
        spalte.setParam(QStringLiteral("L"), kListe);
        spalte.setParam(QStringLiteral("F"), QString::fromLatin1(feld));
        // mid(3) cuts off the leading "Q1.", so "Q1.KNR" gets the title "KNR".
        spalte.setParam(QStringLiteral("T"), QString::fromLatin1(feld).mid(3));
        spalte.execute();
    }
    ta.commit();
}

// Times the transaction, prepare, execute, fetch and commit. Rows are only counted and no value is
// read, which makes this the lower bound for the window.
qint64 blanke(db::Database &datenbank, int &zeilen)
{
    QElapsedTimer t;
    t.start();
    db::Transaction ta(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true});
    db::Query q(ta, BetriebsstaettenFilter(QString::fromLatin1(kSql), 0));
    q.execute();
    zeilen = 0;
    while (q.next())
        ++zeilen;
    ta.commit();
    return t.elapsed();
}

// Returns the milliseconds until the list is painted, or -1 if no window was opened. The two
// counts are set only on success.
qint64 fenster(QMdiArea &bereich, int &zeilen, int &spalten)
{
    QElapsedTimer t;
    t.start();
    TfrmListeNormal *liste = ZeigeListeNormal(&bereich, kListe, 0, {});
    if (!liste)
        return -1;
    // Handles the pending show and layout events first; repaint() then paints at once instead of
    // queuing, so the painting falls within the measured time.
    QCoreApplication::processEvents();
    bereich.repaint();
    liste->repaint();
    const qint64 ms = t.elapsed();
    // Both counts must be read before the window is closed below.
    zeilen = liste->GetAnzahlZeilen();
    spalten = liste->QDaten().fieldCount();
    bereich.closeAllSubWindows();
    // No event loop runs here, so deletions that closing has postponed are carried out explicitly.
    // Otherwise old windows could pile up and burden the next run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUmgebung();
    QApplication app(argc, argv);
    // Text that is not a number, zero and negative values all end up as 1 animal.
    const int tiere = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;

    TestDatabase datenbank;
    fuelle(datenbank.admin(), tiere);
    TDM dm;
    if (!BenchDatenmodul(dm, datenbank)) {
        std::fprintf(stderr, "database not reachable\n");
        return 1;
    }
    QMdiArea bereich;
    bereich.resize(1200, 800);
    bereich.show();

    qint64 besteAbfrage = std::numeric_limits<qint64>::max();
    qint64 bestesFenster = std::numeric_limits<qint64>::max();
    int zeilenAbfrage = 0, zeilenFenster = 0, spalten = 0;
    // Query and window take turns, so a change in the machine's load or a warmer cache affects
    // both figures alike.
    for (int lauf = 0; lauf < 3; ++lauf) {
        besteAbfrage = std::min(besteAbfrage, blanke(dm.Datenbank(), zeilenAbfrage));
        const qint64 ms = fenster(bereich, zeilenFenster, spalten);
        if (ms < 0) {
            std::fprintf(stderr, "the list did not open\n");
            return 1;
        }
        bestesFenster = std::min(bestesFenster, ms);
    }
    std::printf("list of %d animals, %d columns\n", zeilenFenster, spalten);
    std::printf("  bare query (execute, fetch all): %6lld ms  (%d rows)\n",
        static_cast<long long>(besteAbfrage), zeilenAbfrage);
    std::printf("  list window (query, model, grid, first paint): %6lld ms  %s\n",
        static_cast<long long>(bestesFenster),
        bestesFenster < 1000 ? "ok (< 1 s)" : "TOO SLOW (>= 1 s)");
    dm.DeInitDB();
    // BenchDatenmodul() pointed DM at the local dm, which ceases to exist when main() returns.
    DM = nullptr;
    // The exit code lets a script judge the result: 0 within the goal, 2 too slow, while 1 above
    // means that nothing could be measured.
    return bestesFenster < 1000 ? 0 : 2;
}
