// The monthly milk deliveries' table, the cow number's display form and the deletion
// procedures of the semen containers.
#include "TierSqlFixture.h"

#include <db/Error.h>

#include <QStringList>

namespace {

class MilchContainerSql : public TierSqlFixture
{
protected:
    // Returns the first value of a query as display text; a NULL becomes an empty string, which
    // the cow number cases rely on.
    QString text(const char *sql, std::initializer_list<Param> params = {})
    {
        return db::Field(QString(), scalar(sql, params)).asString();
    }
    // Runs a statement that is meant to be refused and returns the name of the constraint that
    // refused it. A statement that goes through gives an empty string, so comparing with a
    // constraint name fails then too.
    QString verletzt(const char *sql, std::initializer_list<Param> params = {})
    {
        try {
            exec(sql, params);
        } catch (const db::Error &e) {
            return e.status().constraintName;
        }
        return {};
    }
};

TEST_F(MilchContainerSql, KuhnummerWieInDenListen)
{
    // A null laenge means that the setting has no row at all, not that it is empty.
    struct Fall
    {
        db::Value knr;
        const char *laenge;
        const char *anzeige;
    };
    // Without a setting numbers are padded to three digits, so 7 gives 007, and with 6 it gives
    // 000007. A number too long for three digits is padded to six: 999 stays 999, but 1234 becomes
    // 001234. NULL and 0 show nothing.
    const Fall faelle[] = {{db::Value(), nullptr, ""}, {0, nullptr, ""}, {7, nullptr, "007"},
        {7, "6", "000007"}, {999, "3", "999"}, {1234, "3", "001234"}, {123456, "6", "123456"}};
    for (const Fall &f : faelle) {
        // Removes the row of the previous case, so that a case without a length really runs
        // without the setting and the others find one row only.
        exec("DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'KNRLaenge'");
        if (f.laenge)
            exec("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('KNRLaenge', :W)",
                {{"W", QString::fromLatin1(f.laenge)}});
        EXPECT_EQ(text("SELECT KNRDISPLAY FROM P_GET_KNR(:K)", {{"K", f.knr}}),
            QString::fromLatin1(f.anzeige))
            << db::Field(QString(), f.knr).asString().toStdString();
    }
    // The same as the animal views show.
    const int id = tier(QStringLiteral("DE 09 000 00042"), QDate(2019, 1, 1));
    exec("UPDATE T_STAMMDATEN SET KNR = 42 WHERE ID = :ID", {{"ID", id}});
    // Feeds the view's own KNR to the procedure and compares with the view's own display. The
    // length 6 from the last case is still set, so 42 is shown with six digits on both sides.
    EXPECT_EQ(text("SELECT (SELECT K.KNRDISPLAY FROM P_GET_KNR(S.KNR) K) FROM V_STAMMDATEN_EX S "
                   "WHERE S.ID = :ID",
                  {{"ID", id}}),
        text("SELECT KNRDISPLAY FROM V_STAMMDATEN_EX WHERE ID = :ID", {{"ID", id}}));
}

TEST_F(MilchContainerSql, MilchanlieferungEinMonatEinmal)
{
    exec("INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, FETT, WAEHRUNG) "
         "VALUES ('2024-01-01', 1000000000, 4.12, 'EUR')");
    // The insert names no ID, so a positive one shows that the database assigned it.
    EXPECT_EQ(zahl("SELECT ID FROM T_MILCHANLIEFERUNG") > 0, true);
    struct Fall
    {
        const char *sql;
        const char *constraint;
    };
    // Each row breaks a single rule, so the constraint reported is unambiguous. The first repeats
    // the month stored above; the others use February, which stays free because every one of these
    // inserts is refused.
    const Fall faelle[] = {
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT, WAEHRUNG) VALUES ('2024-01-01', 'EUR')",
            "I_MILCHANLIEFERUNG_MONAT"},
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT, WAEHRUNG) VALUES ('2024-02-02', 'EUR')",
            "I_MILCHANLIEFERUNG_ERSTER"},
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT, WAEHRUNG) VALUES ('2024-02-01', 'CHF')",
            "I_MILCHANLIEFERUNG_WAEHRUNG"},
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT) VALUES ('2024-02-01')",
            "I_MILCHANLIEFERUNG_WAEHR_LEER"},
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, WAEHRUNG) "
         "VALUES ('2024-02-01', -1, 'EUR')",
            "I_MILCHANLIEFERUNG_MENGE"},
        {"INSERT INTO T_MILCHANLIEFERUNG (MONAT, FETT, WAEHRUNG) "
         "VALUES ('2024-02-01', 100.01, 'EUR')",
            "I_MILCHANLIEFERUNG_FETT"},
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(verletzt(f.sql), QString::fromLatin1(f.constraint)) << f.sql;
        // Every constraint has its German text.
        EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_DB_FEHLER WHERE CONSTR = :C",
                      {{"C", QString::fromLatin1(f.constraint)}}),
            1);
    }
}

TEST_F(MilchContainerSql, LoeschprozedurenNehmenPortionenUndVerwendungenMit)
{
    exec("INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE) VALUES (1, 'ROMEO', 'DE 1', 1)");
    exec("INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2024-01-10')");
    exec("INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (2, '2024-02-10')");
    // Portions 1 and 2 belong to delivery 1, portion 3 to delivery 2.
    for (int p : {1, 2, 3})
        exec("INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT) "
             "VALUES (:P, :L, 1, 10)",
            {{"P", p}, {"L", p == 3 ? 2 : 1}});
    // Portion 1 is listed twice on purpose: it gets two uses, the others one each, four in all.
    for (int p : {1, 1, 2, 3})
        exec("INSERT INTO T_CONTAINER_VERWENDUNG (PORTION, ART, DATUM, PORTIONSTEILUNG) "
             "VALUES (:P, 'L', '2024-03-01', 'F')",
            {{"P", p}});
    exec("EXECUTE PROCEDURE P_DO_CONTAINER_PORTION_LOESCHEN(1)");
    // Both uses of portion 1 went with it, 4 - 2 = 2, and portions 2 and 3 remain.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG"), 2);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_CONTAINER_PORTION"), 2);
    exec("EXECUTE PROCEDURE P_DO_CONTAINER_LIEFER_LOESCHEN(1)");
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_CONTAINER_PORTION"), 1);
    // Deleting delivery 1 took portion 2 and its use along. The one use left must be that of
    // portion 3, whose delivery was not touched.
    EXPECT_EQ(zahl("SELECT PORTION FROM T_CONTAINER_VERWENDUNG"), 3);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_CONTAINER_LIEFERUNG"), 1);
}

} // namespace
