/*
 * Runs the list helpers and the list tables' own procedures against the real schema, where the
 * other tests of these helpers compare strings. BetriebsstaettenFilter rewrites the marker in a
 * query, and the tests execute the result to see which rows the database returns for a site and a
 * date. The last test reads a stored design through the schema's procedures, then deletes the list
 * and looks for leftover child rows.
 */
#include "core/FListeFixture.h"

#include <core/lists/ListenTools.h>

namespace {

class ListenToolsSchemaTest : public FListeFixture
{
protected:
    // Site 0 means no restriction. With an invalid date the latest site of the animal counts, with
    // a valid one the site on that day. The read-only transaction is opened anew for each call, so
    // it sees what was committed before.
    QList<int> tiere(int stall, const QDate &datum)
    {
        db::Transaction ta(DM->Datenbank(), {.readOnly = true});
        bool ersetzt = false;
        db::Query q(ta, BetriebsstaettenFilter("SELECT S.ID FROM T_STAMMDATEN S WHERE #S.ID# "
                                               "ORDER BY S.ID",
                                               stall, ersetzt, datum));
        q.execute();
        QList<int> ids;
        while (q.next())
            ids << q.field(0).asInt(0);
        return ids;
    }
};

TEST_F(ListenToolsSchemaTest, FilterNachStallUndDatum)
{
    {
        // Animal 3 moves to B on 2023-06-01: the period of A ends that day.
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, "EXECUTE PROCEDURE P_DO_TIER_BETRIEB_WECHSEL(3, :D, 2, 'T')");
        q.setParam("D", QDate(2023, 6, 1));
        q.execute();
        // Must be committed, because tiere() reads in a transaction of its own.
        ta.commit();
    }
    EXPECT_EQ(tiere(0, {}), QList<int>({1, 2, 3}));
    EXPECT_EQ(tiere(kStallA, {}), QList<int>({1}));
    EXPECT_EQ(tiere(kStallB, {}), QList<int>({2, 3}));
    // On 31 May animal 3 still belongs to A. On 1 June it no longer does: the day of the move
    // counts for the new site.
    EXPECT_EQ(tiere(kStallA, QDate(2023, 5, 31)), QList<int>({1, 3}));
    EXPECT_EQ(tiere(kStallA, QDate(2023, 6, 1)), QList<int>({1}));
    EXPECT_EQ(tiere(kStallB, QDate(2021, 1, 1)), QList<int>()); // before any period
}

// Rows without an animal (fixed appointments) pass the site filter but not the list's own
// conditions next to the marker.
TEST_F(ListenToolsSchemaTest, FilterBehaeltDieBedingungenDerListe)
{
    // The rows are (NULL, 1), (NULL, 2) and (1, 3). The filter inserts an OR, which binds weaker
    // than AND: without its outer brackets, row 2 would pass as a row without an animal despite
    // V.N <> 2.
    const QString sql = "SELECT V.N FROM (SELECT CAST(NULL AS INTEGER) AS TID, 1 AS N FROM "
                        "RDB$DATABASE UNION ALL SELECT NULL, 2 FROM RDB$DATABASE UNION ALL "
                        "SELECT 1, 3 FROM RDB$DATABASE) V WHERE #V.TID# AND (V.N <> 2) ORDER BY V.N";
    for (const int stall : {0, kStallA, kStallB}) {
        for (const QDate &datum : {QDate(), QDate(2024, 3, 15)}) {
            SCOPED_TRACE(stall);
            bool ersetzt = false;
            QStringList n;
            db::Transaction ta(DM->Datenbank(), {.readOnly = true});
            db::Query q(ta, BetriebsstaettenFilter(sql, stall, ersetzt, datum));
            q.execute();
            while (q.next())
                n << q.field(0).asString();
            // Row 3 hangs on animal 1, which is in A, so it drops out for B. Row 1 has no animal
            // and stays for each site.
            EXPECT_EQ(n, stall == kStallB ? QStringList({"1"}) : QStringList({"1", "3"}));
        }
    }
}

TEST_F(ListenToolsSchemaTest, DesignProzedurenUndLoeschenMitKindzeilen)
{
    db::Transaction ta(DM->Datenbank());
    db::Query b(ta, "SELECT FELD, TIER_ID FROM P_GET_LISTE_BILDSCHIRM_FELDER(:L)");
    b.setParam("L", kListe);
    b.execute();
    QStringList felder;
    while (b.next())
        felder << b.field(0).asString() + "=" + b.field(1).asString();
    EXPECT_EQ(felder, QStringList({"TIERID=T", "Q1.KNR=F", "Q1.NAME=F", "Q1.GEBDAT=F"}));

    db::Query d(ta, "SELECT COUNT(*) FROM P_GET_LISTEN_DRUCK_SICHTBAR(:L)");
    d.setParam("L", kListe);
    EXPECT_EQ(d.scalar(), db::Value(qint64(3)));

    // Built-in designs count down from 0 (a new database ships some of them).
    db::Query jetzt(ta, "SELECT GEN_ID(G_LISTEN_ID_INTERN, 0) FROM RDB$DATABASE");
    // GEN_ID with step 0 reads the generator without moving it. The next call steps by -1, so from
    // 0 it would return -1.
    const qint64 letztes = std::get<qint64>(jetzt.scalar());
    EXPECT_LE(letztes, 0);
    db::Query gen(ta, "SELECT GEN_ID(G_LISTEN_ID_INTERN, -1) FROM RDB$DATABASE");
    EXPECT_EQ(gen.scalar(), db::Value(letztes - 1));

    db::Query del(ta, "DELETE FROM T_LISTEN WHERE ID = :L");
    del.setParam("L", kListe);
    del.execute();
    // Nothing in this test deletes from the two child tables, so a sum of 0 means that the schema
    // removes those rows together with the list.
    db::Query rest(ta, "SELECT (SELECT COUNT(*) FROM T_LISTEN_BILDSCHIRM WHERE LISTE = :L) + "
                       "(SELECT COUNT(*) FROM T_LISTEN_DRUCK WHERE LISTE = :L) FROM RDB$DATABASE");
    rest.setParam("L", kListe);
    EXPECT_EQ(rest.scalar(), db::Value(qint64(0)));
}

} // namespace
