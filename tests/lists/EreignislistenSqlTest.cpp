// The procedures behind the event list, the calving journal, the herd's insemination index and
// the herd list's day counts, on a small herd with known dates.
#include "../schema/TierSqlFixture.h"

using namespace Qt::StringLiterals;

namespace {

QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class EreignislistenSql : public TierSqlFixture
{
protected:
    // An animal of a breed the breed table does not know.
    int tierOhneRasse(const QString &nummer, QDate gebdat)
    {
        const int id = tier(nummer, gebdat);
        exec("UPDATE T_STAMMDATEN SET RASSE = 99 WHERE ID = :ID", {{"ID", id}});
        return id;
    }

    void behandlung(
        int id, const char *zustand, const char *mittel, QList<int> tiere, QList<QDate> tage)
    {
        exec("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, ARZNEIMITTEL, GRUND) "
             "VALUES (:ID, :Z, :M, 'Mastitis')",
            {{"ID", id}, {"Z", QString::fromLatin1(zustand)}, {"M", QString::fromLatin1(mittel)}});
        for (const int t : tiere)
            exec("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (:T, :L)",
                {{"T", t}, {"L", id}});
        for (const QDate &tag : tage)
            exec("INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM) VALUES (:L, :D)",
                {{"L", id}, {"D", tag}});
    }
};

// Calvings in 2024 after 1, 1, 2 and 4 inseminations (one cow without a known breed, one
// calving without a recorded insemination), and one calving outside the period: each calving
// of the period is a row with the inseminations of its own lactation.
TEST_F(EreignislistenSql, BesamungsindexZaehltJedeKalbungDesZeitraums)
{
    const int a = tier("DE 01", d("2019-01-01"));
    besamung(a, d("2023-03-01"), 1);
    kalbung(a, d("2023-12-10"), 1);
    besamung(a, d("2024-03-01"), 1); // after the first calving: the second lactation
    kalbung(a, d("2024-12-05"), 2);
    const int b = tierOhneRasse("DE 02", d("2019-01-01"));
    besamung(b, d("2023-04-01"), 1);
    besamung(b, d("2023-04-22"), 2);
    kalbung(b, d("2024-01-20"), 1);
    const int c = tier("DE 03", d("2019-01-01"));
    for (int i = 0; i < 4; ++i)
        besamung(c, d("2023-05-01").addDays(21 * i), i + 1);
    kalbung(c, d("2024-05-01"), 1);
    const int e = tier("DE 04", d("2019-01-01"));
    besamung(e, d("2023-06-01"), 1);
    kalbung(e, d("2024-03-05"), 1);
    const int f = tier("DE 05", d("2019-01-01"));
    kalbung(f, d("2024-07-01"), 1); // no insemination recorded: 0

    EXPECT_EQ(zeilen("SELECT TIER, DATUM, NR FROM P_GET_BESAMUNGSINDEX_BESTAND(:VON, :BIS) "
                     "ORDER BY DATUM",
                  {{"VON", d("2024-01-01")}, {"BIS", d("2024-12-31")}}),
        QStringList({QStringLiteral("%1|20.01.2024|2").arg(b),
            QStringLiteral("%1|05.03.2024|1").arg(e), QStringLiteral("%1|01.05.2024|4").arg(c),
            QStringLiteral("%1|01.07.2024|0").arg(f), QStringLiteral("%1|05.12.2024|1").arg(a)}));
    // Both ends belong to the period.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM P_GET_BESAMUNGSINDEX_BESTAND(:VON, :BIS)",
                  {{"VON", d("2023-12-10")}, {"BIS", d("2024-01-20")}}),
        2);
}

// One row per calving with the inseminations after the calving before it (at most six), the
// bull of the last, the dry-off stored with the calving and the expected calving; an animal
// without a known breed is listed without an expected calving.
TEST_F(EreignislistenSql, KalbejournalMitBesamungenDerLaktation)
{
    const int kuh = tier("DE 11", d("2019-02-03"));
    exec("UPDATE T_STAMMDATEN SET KNR = 7, NAME = 'Berta' WHERE ID = :ID", {{"ID", kuh}});
    besamung(kuh, d("2022-05-01"), 1, QStringLiteral("ALT"));
    kalbung(kuh, d("2023-02-10"), 1);
    for (int i = 0; i < 7; ++i)
        besamung(kuh, d("2023-04-01").addDays(21 * i), i + 1, QStringLiteral("S%1").arg(i + 1));
    exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, NUMMER, VERLAUF, TROCKEN, "
         "BEMERKUNG) VALUES (:T, '2024-05-20', 2, 'MW', 'DE 99', 'leicht', '2024-04-01', "
         "'Zwillinge')",
        {{"T", kuh}});
    const int fremd = tierOhneRasse("DE 12", d("2020-01-01"));
    besamung(fremd, d("2023-09-01"), 1, QStringLiteral("XAVER"));
    kalbung(fremd, d("2024-06-10"), 1, "M");

    EXPECT_EQ(zeilen("SELECT ID, KNRDISPLAY, NAME, GEBDAT, NR, DATUM, GESCHLECHT, KALBNUMMER, "
                     "VERLAUF, BEMERKUNG, BES1_DATUM, BES2_DATUM, BES6_DATUM, L_STIER, TROCKEN, "
                     "SOLL_KALBEN FROM P_GET_KALBEJOURNAL(:VON, :BIS)",
                  {{"VON", d("2024-01-01")}, {"BIS", d("2024-12-31")}}),
        QStringList({QStringLiteral("%1|007|Berta|03.02.2019|2|20.05.2024|MW|DE 99|leicht|"
                                    "Zwillinge|01.04.2023|22.04.2023|15.07.2023|S7|01.04.2024|"
                                    "21.05.2024")
                         .arg(kuh),
            QStringLiteral("%1||E 12|01.01.2020|1|10.06.2024|M||||01.09.2023|||XAVER||")
                .arg(fremd)}));
    // The first calving's lactation starts with the animal's first insemination.
    EXPECT_EQ(zeilen("SELECT BES1_DATUM, BES2_DATUM, L_STIER FROM P_GET_KALBEJOURNAL(:V, :B)",
                  {{"V", d("2023-02-10")}, {"B", d("2023-02-10")}}),
        QStringList({"01.05.2022||ALT"}));
}

// Each kind of event by its flag, both ends of the period included; the other flags leave it
// out. A treatment is one row per animal and day of administration; one without animals is a
// row without an animal; a cancelled one is left out.
TEST_F(EreignislistenSql, EreignislisteJeArt)
{
    const int kuh = tier("DE 21", d("2018-01-01"));
    exec("UPDATE T_STAMMDATEN SET GEKAUFT = '2024-01-01', GEKAUFTBEM = 'vom Nachbarn', "
         "TROCKEN = '2024-02-01' WHERE ID = :ID",
        {{"ID", kuh}});
    besamung(kuh, d("2024-01-15"), 1, QStringLiteral("ROMEO"), QStringLiteral("HB 7"));
    kalbung(kuh, d("2024-03-01"), 1);
    exec("UPDATE T_KALBUNGEN SET TROCKEN = '2024-02-01', VERLAUF = 'schwer' WHERE TIER = :T",
        {{"T", kuh}});
    const int weg = tierOhneRasse("DE 22", d("2018-01-01"));
    exec("UPDATE T_STAMMDATEN SET VERKAUFT = '2024-12-31', VERKAUFTBEM = 'Schlachtung' "
         "WHERE ID = :ID",
        {{"ID", weg}});
    behandlung(1, "J", "Penicillin", {kuh, weg}, {d("2024-02-02"), d("2024-02-03")});
    behandlung(2, "J", "Stalldesinfektion", {}, {d("2024-02-05")});
    behandlung(3, "S", "Storniert", {kuh}, {d("2024-02-06")});
    besamung(kuh, d("2023-12-31"), 1); // before the period

    const char *sql = "SELECT ART, TIERID, NUMMER, DATUM, TEXT, SORTNR FROM "
                      "P_GET_EREIGNISLISTE(:Z, :A, :BE, :T, :K, :BH, :VON, :BIS) "
                      "ORDER BY SORTNR, DATUM, NUMMER";
    const auto liste = [&](const char *flags) {
        const auto f = [&](int i) { return QString(QChar::fromLatin1(flags[i])); };
        return zeilen(sql,
            {{"Z", f(0)}, {"A", f(1)}, {"BE", f(2)}, {"T", f(3)}, {"K", f(4)}, {"BH", f(5)},
                {"VON", d("2024-01-01")}, {"BIS", d("2024-12-31")}});
    };
    const QString k = QString::number(kuh), w = QString::number(weg);
    const QStringList zugang{u"Zugang|"_s + k + u"|DE 21|01.01.2024|vom Nachbarn|1"_s};
    const QStringList abgang{u"Abgang|"_s + w + u"|DE 22|31.12.2024|Schlachtung|2"_s};
    const QStringList besamungen{
        u"Besamung|"_s + k + u"|DE 21|15.01.2024|1. Bes., ROMEO (HB 7)|3"_s};
    const QStringList trocken{u"Trockenstellen|"_s + k + u"|DE 21|01.02.2024||4"_s};
    const QStringList kalbungen{u"Kalbung|"_s + k + u"|DE 21|01.03.2024|1. Kalbung, W, schwer|5"_s};
    const QStringList behandlungen{
        u"Behandlung|"_s + k + u"|DE 21|02.02.2024|Penicillin, Mastitis|6"_s,
        u"Behandlung|"_s + w + u"|DE 22|02.02.2024|Penicillin, Mastitis|6"_s,
        u"Behandlung|"_s + k + u"|DE 21|03.02.2024|Penicillin, Mastitis|6"_s,
        u"Behandlung|"_s + w + u"|DE 22|03.02.2024|Penicillin, Mastitis|6"_s,
        u"Behandlung|||05.02.2024|Stalldesinfektion, Mastitis|6"_s};

    const struct
    {
        const char *flags;
        QStringList erwartet;
    } faelle[] = {
        {"TFFFFF", zugang},
        {"FTFFFF", abgang},
        {"FFTFFF", besamungen},
        {"FFFTFF", trocken},
        {"FFFFTF", kalbungen},
        {"FFFFFT", behandlungen},
        {"FFFFFF", {}},
        {"TTTTTT", zugang + abgang + besamungen + trocken + kalbungen + behandlungen},
    };
    for (const auto &fall : faelle)
        EXPECT_EQ(liste(fall.flags), fall.erwartet) << fall.flags;
}

// The day counts at a chosen day: since the last calving up to that day, since the
// insemination she carries, until her expected calving.
TEST_F(EreignislistenSql, KuhTagInfoAmTag)
{
    // Calved 2024-01-01, inseminated 2024-03-01 and 2024-03-22; the second held (calving
    // 2024-12-28).
    const int kuh = tier("DE 31", d("2019-01-01"));
    kalbung(kuh, d("2024-01-01"), 1);
    besamung(kuh, d("2024-03-01"), 1);
    besamung(kuh, d("2024-03-22"), 2);
    kalbung(kuh, d("2024-12-28"), 2);
    // Pregnant now without a calving since; one of her own without a known breed.
    const int tragend = tier("DE 32", d("2019-01-01"), "W", "T");
    kalbung(tragend, d("2024-02-01"), 1);
    besamung(tragend, d("2024-05-01"), 1);
    const int fremd = tierOhneRasse("DE 33", d("2019-01-01"));
    exec("UPDATE T_STAMMDATEN SET STATUS = 'T' WHERE ID = :ID", {{"ID", fremd}});
    besamung(fremd, d("2024-05-01"), 1);
    // Open: inseminated, not pregnant now.
    const int leer = tier("DE 34", d("2019-01-01"), "W", "B");
    kalbung(leer, d("2024-02-01"), 1);
    besamung(leer, d("2024-05-01"), 1);
    // Left the herd before the day: counted up to her departure.
    const int weg = tier("DE 35", d("2019-01-01"));
    kalbung(weg, d("2024-02-01"), 1);
    exec("UPDATE T_STAMMDATEN SET VERKAUFT = '2024-04-01' WHERE ID = :ID", {{"ID", weg}});
    const int kalb = tier("DE 36", d("2024-01-01"));

    const struct
    {
        int tier;
        const char *am;
        const char *tage;
    } faelle[] = {
        {kuh, "2024-02-15", "45 / - / -"},
        {kuh, "2024-03-10", "69 / - / -"}, // the first insemination did not hold
        {kuh, "2024-04-01", "91 / 10 / 280"},
        {kuh, "2024-12-28", "0 / - / -"}, // the day of the next calving
        {tragend, "2024-06-01", "121 / 31 / 259"},
        {fremd, "2024-06-01", "- / 31 / -"},
        {leer, "2024-06-01", "121 / - / -"},
        {weg, "2024-06-01", "60 / - / -"},
        {kalb, "2024-06-01", ""},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(db::Field(QString(),
                      scalar("SELECT TAGE FROM P_KUH_TAG_INFO_DATUM(:T, :D)",
                          {{"T", f.tier}, {"D", d(f.am)}}))
                      .asString(),
            QString::fromLatin1(f.tage))
            << f.tier << ' ' << f.am;
}

} // namespace
