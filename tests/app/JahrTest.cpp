// A farmer's year on a new farm, walked through the program in calendar order: the program
// started in a new data folder, the program date moved on from phase to phase.
#include "Hof.h"
#include "JahrAbschluss.h"
#include "JahrAustausch.h"
#include "JahrStall.h"

#include <core/mainwindow/FHaupt.h>

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Jahr, EinJahrAufDemHof)
{
    Hof hof;
    // The new user's database: made by the start, empty.
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});
    Hof::bildschirmfoto(hof.haupt(), u"Hauptfenster-neu"_s);

    hof.heute(QDate(2025, 1, 2));
    EXPECT_EQ(hof.haupt().StatusText(2), u"Donnerstag, 02.01.2025"_s);
    BetriebEinrichten(hof);
    hof.heute(QDate(2025, 1, 3));
    HerdeErfassen(hof);
    hof.heute(QDate(2025, 1, 10));
    SamenLieferung(hof);
    Trockenstellen(hof);

    hof.heute(QDate(2025, 3, 1));
    Kalbungen(hof);
    Trockenstellen(hof);

    hof.heute(QDate(2025, 3, 17));
    Besamungen(hof);

    // The first inseminations of the year are reported to the station.
    hof.heute(QDate(2025, 3, 18));
    BesamungsmeldungenMailen(hof);

    hof.heute(QDate(2025, 4, 15));
    Kalbungen(hof);
    Trockenstellen(hof);

    // The calves' births are reported to animal tracing.
    hof.heute(QDate(2025, 4, 16));
    HITMeldungenSenden(hof);

    hof.heute(QDate(2025, 5, 2));
    Traechtigkeitsuntersuchungen(hof, 2);
    Kalbungen(hof);
    hof.heute(QDate(2025, 5, 12));
    Besamungen(hof);

    hof.heute(QDate(2025, 6, 16));
    BehandlungMitWartezeit(hof);
    Traechtigkeitsuntersuchungen(hof, 1);
    Besamungen(hof);

    // The milk recording's results of the month are imported.
    hof.heute(QDate(2025, 7, 8));
    MilchkontrolleEinlesen(hof);

    // The parlour is synchronised.
    hof.heute(QDate(2025, 8, 4));
    MelkstandAbgleichen(hof);

    hof.heute(QDate(2025, 9, 1));
    Traechtigkeitsuntersuchungen(hof, 0);

    hof.heute(QDate(2025, 11, 3));
    Trockenstellen(hof);
    Kalbungen(hof);
    // The year in the herd: eight cows calved (two of them twins), 27 inseminations with as
    // many checks, 10 calves more.
    EXPECT_EQ(hof.zeilen(u"SELECT (SELECT COUNT(*) FROM T_KALBUNGEN WHERE DATUM >= '2025-01-01'), "
                         "(SELECT COUNT(*) FROM T_BESAMUNGEN WHERE DATUM >= '2025-01-01'), "
                         "(SELECT COUNT(*) FROM T_TU WHERE DATUM >= '2025-01-01' AND ERGEBNIS = "
                         "'N'), (SELECT COUNT(*) FROM T_STAMMDATEN) FROM RDB$DATABASE"_s),
        QStringList{u"8|27|3|40"_s});

    // The year-end: registers, forecast and the backup.
    hof.heute(QDate(2025, 12, 30));
    Hof::bildschirmfoto(hof.haupt(), u"Hauptfenster-Jahresende"_s);
    Jahresabschluss(hof);
}

} // namespace
