// The sent insemination reports as the list of sent reports reads them: the period, the
// columns taken from the insemination and the animal, and from the reported values once the
// insemination is gone; the design the list ships with.
#include "TierSqlFixture.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The helpers write and read through the one transaction ta(), so a report that meldung() inserts
// is visible to zeilen() without a commit in between.
class BesGesendetSql : public TierSqlFixture
{
protected:
    // Turns a result into one text per row, the fields joined with '|', so a test can compare
    // whole rows with literals. An empty field leaves nothing between its bars, so the number of
    // bars still shows the column's place.
    QStringList zeilen(const char *sql, std::initializer_list<Param> params = {})
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        bind(query, params);
        query.execute();
        QStringList result;
        while (query.next()) {
            QStringList felder;
            // Trimmed because Firebird pads CHAR columns with blanks to their full length.
            for (int i = 0; i < query.columnCount(); ++i)
                felder << query.field(i).asString().trimmed();
            result << felder.join(u'|');
        }
        return result;
    }

    // A report of the insemination (0: none) sent at the time given (invalid: pending).
    int meldung(int besamungId, int tierId, const QDateTime &gesendet, const QString &station,
        const QString &werte)
    {
        // RETURNING hands back the ID of the new report, which a test needs to predict the ID
        // column of the list.
        db::Query q(ta(),
            u"INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, GESENDET, STATION, WERTE) "
            "VALUES (:B, :T, :G, :S, :W) RETURNING ID"_s);
        // NULL instead of 0 is the state of a report whose insemination is gone; the deletion test
        // builds its rows this way.
        if (besamungId > 0)
            q.setParam(u"B"_s, besamungId);
        else
            q.setNull(u"B"_s);
        q.setParam(u"T"_s, tierId);
        if (gesendet.isValid())
            q.setParam(u"G"_s, gesendet);
        else
            q.setNull(u"G"_s);
        q.setParam(u"S"_s, station);
        q.setParam(u"W"_s, werte);
        q.execute();
        // EXPECT and not ASSERT: the ASSERT macros return without a value and so do not compile in
        // a method that returns int.
        EXPECT_TRUE(q.next());
        return q.field(0).asInt(-1);
    }

    // The highest ID stands for the row besamung() has just inserted. Call it directly after that
    // insert, before another insemination is added.
    int letzteBesamung() { return zahl("SELECT MAX(ID) FROM T_BESAMUNGEN"); }
};

const QDate gesendetGeburt(2019, 5, 1);

} // namespace

TEST_F(BesGesendetSql, ThePeriodTakesTheSentReportsFromTheFirstDayUpToTheDayAfter)
{
    const int kuh = tier(u"DE 09 123 45678"_s, gesendetGeburt);
    besamung(kuh, QDate(2024, 2, 20), 1);
    const int b = letzteBesamung();
    const QDate maerz(2024, 3, 1);
    // The four sent reports sit on both sides of the month's edges: X=1 one second before March,
    // X=2 on its first second, X=3 on its last, X=4 on the first second of April. WERTE serves as
    // the label that tells them apart.
    meldung(b, kuh, QDateTime(maerz.addDays(-1), QTime(23, 59, 59)), u"GRUB"_s, u"X=1"_s);
    meldung(b, kuh, QDateTime(maerz, QTime(0, 0)), u"GRUB"_s, u"X=2"_s);
    meldung(b, kuh, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), u"GRUB"_s, u"X=3"_s);
    meldung(b, kuh, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), u"GRUB"_s, u"X=4"_s);
    meldung(b, kuh, {}, {}, {}); // pending: never a sent report

    struct Fall
    {
        const char *von;
        const char *bis;
        QStringList werte;
    };
    // The start counts, the end does not: from 2024-03-01 to 2024-04-01 takes X=2 at midnight but
    // leaves out X=4, also at midnight. A null bound leaves its side open, and with both null the
    // pending report still must not appear.
    const Fall faelle[] = {
        {"2024-03-01", "2024-04-01", {u"X=2"_s, u"X=3"_s}},
        {"2024-03-31", "2024-04-01", {u"X=3"_s}},
        {nullptr, "2024-03-01", {u"X=1"_s}},
        {"2024-04-01", nullptr, {u"X=4"_s}},
        {nullptr, nullptr, {u"X=1"_s, u"X=2"_s, u"X=3"_s, u"X=4"_s}},
        {"2024-05-01", "2024-06-01", {}},
    };
    for (const Fall &f : faelle) {
        // A std::string cannot be built from a null pointer, so an open bound is written out as
        // NULL.
        SCOPED_TRACE(std::string(f.von ? f.von : "NULL") + " " + (f.bis ? f.bis : "NULL"));
        db::Query q(ta(), u"SELECT WERTE FROM P_GET_BESGESENDET(:VON, :BIS) ORDER BY WERTE"_s);
        if (f.von)
            q.setParam(u"VON"_s, QString::fromLatin1(f.von));
        else
            q.setNull(u"VON"_s);
        if (f.bis)
            q.setParam(u"BIS"_s, QString::fromLatin1(f.bis));
        else
            q.setNull(u"BIS"_s);
        q.execute();
        QStringList werte;
        while (q.next())
            werte << q.field(0).asString();
        EXPECT_EQ(werte, f.werte);
    }
}

TEST_F(BesGesendetSql, ColumnsComeFromTheInseminationAndTheAnimal)
{
    const int kuh = tier(u"DE 09 123 45678"_s, gesendetGeburt);
    exec("UPDATE T_STAMMDATEN SET KNR = 17, NAME = 'Berta' WHERE ID = :T", {{"T", kuh}});
    besamung(kuh, QDate(2024, 2, 20), 1, u"ROMEO"_s, u"DE 09/123456"_s);
    const int b = letzteBesamung();
    // The expected 123456 and the insemination number 2 come from this update.
    exec("UPDATE T_BESAMUNGEN SET BESAMUNGSSCHEIN_NR = 123456, BES_NR_BY = 2 WHERE ID = :B",
        {{"B", b}});
    // The reports lie a minute apart and are expected oldest first, although the query has no
    // ORDER BY: the order is the procedure's own. A station without a display name, here XYZ,
    // appears under its code.
    const QDateTime zeit(QDate(2024, 3, 5), QTime(9, 30));
    const int grub = meldung(b, kuh, zeit, u"GRUB"_s, u"BESAMUNGSDATUM=20.02.2024;KNR=17"_s);
    const int fremd = meldung(b, kuh, zeit.addSecs(60), u"XYZ"_s, {});
    const int hoechstaedt = meldung(b, kuh, zeit.addSecs(120), u"HOECHSTAEDT"_s, {});
    // %1 becomes the report's ID and %2 the animal's. WERTE is the last column, so the two reports
    // sent without values end in a bare '|'.
    EXPECT_EQ(zeilen("SELECT GESENDET, STATION, STATION_DISPLAY, BESAMUNGSSCHEIN, DATUM, BESNR, "
                     "STIER, HBNR, KNR, NAME, NUMMER, ID, TIERID, WERTE "
                     "FROM P_GET_BESGESENDET('2024-03-01', '2024-04-01')"),
        (QStringList{u"05.03.2024 09:30:00|GRUB|Grub|123456|20.02.2024|2|ROMEO|DE 09/123456|17|"
                     "Berta|DE 09 123 45678|%1|%2|BESAMUNGSDATUM=20.02.2024;KNR=17"_s.arg(grub)
                         .arg(kuh),
            u"05.03.2024 09:31:00|XYZ|XYZ|123456|20.02.2024|2|ROMEO|DE 09/123456|17|Berta|"
            "DE 09 123 45678|%1|%2|"_s.arg(fremd)
                .arg(kuh),
            u"05.03.2024 09:32:00|HOECHSTAEDT|Höchstädt|123456|20.02.2024|2|ROMEO|DE 09/123456|"
            "17|Berta|DE 09 123 45678|%1|%2|"_s.arg(hoechstaedt)
                .arg(kuh)}));
}

TEST_F(BesGesendetSql, ADeletedInseminationIsShownWithTheReportedValues)
{
    const int kuh = tier(u"DE 09 123 45678"_s, gesendetGeburt);
    const QDateTime zeit(QDate(2024, 3, 5), QTime(9, 30));
    meldung(0, kuh, zeit, u"GRUB"_s,
        u"BESAMUNGSSCHEIN_NR=123456;BESAMUNGSDATUM=20.02.2024;BESAMUNG_NR=2;STIER=ROMEO;"
        "HBNR=10123456"_s);
    // Values a layout wrote in its own form, or not at all, stay empty instead of failing.
    meldung(0, kuh, zeit.addSecs(60), u"RUW"_s,
        u"BESAMUNGSSCHEIN_NR=;BESAMUNGSDATUM=240220;BESAMUNG_NR=x"_s);
    // The second row is five empty fields and the station: the number is blank, 240220 is not in
    // the form 20.02.2024, x is no number, and STIER and HBNR are not in the text at all.
    EXPECT_EQ(zeilen("SELECT BESAMUNGSSCHEIN, DATUM, BESNR, STIER, HBNR, STATION_DISPLAY "
                     "FROM P_GET_BESGESENDET('2024-03-01', '2024-04-01')"),
        (QStringList{u"123456|20.02.2024|2|ROMEO|10123456|Grub"_s, u"|||||RUW"_s}));
}

TEST_F(BesGesendetSql, TheListShipsOneBuiltInDesign)
{
    // The shipped design carries a negative ID, and the comparison arrives as the text Ja. FELDER
    // must name the procedure's columns in this order.
    EXPECT_EQ(zeilen("SELECT COUNT(*), MAX(ID) < 0, MAX(FELDER) FROM T_LISTEN "
                     "WHERE BEDINGUNGEN = 'GESENDETEBESAMUNGSMELDUNGEN'"),
        QStringList{u"1|Ja|GESENDET;STATION_DISPLAY;BESAMUNGSSCHEIN;DATUM;BESNR;STIER;HBNR;KNR;"
                    "NAME;NUMMER;ID;TIERID;WERTE"_s});
    // Every field of the screen design is a column of the procedure.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_LISTEN_BILDSCHIRM B JOIN T_LISTEN L ON L.ID = B.LISTE "
                   "WHERE L.BEDINGUNGEN = 'GESENDETEBESAMUNGSMELDUNGEN' AND NOT EXISTS ("
                   "SELECT 1 FROM RDB$PROCEDURE_PARAMETERS P WHERE P.RDB$PROCEDURE_NAME = "
                   "'P_GET_BESGESENDET' AND P.RDB$PARAMETER_TYPE = 1 "
                   "AND TRIM(P.RDB$PARAMETER_NAME) = B.FELD)"),
        0);
}
