// The appointment engine in the database: which fixed appointments and which occurrences of
// per-animal rules are due on each day of a year, marking done and the completed list.
#include "TierSqlFixture.h"

#include <db/Error.h>

#include <QMap>
#include <QStringList>

#include <vector>

namespace {

// A string that is not a valid ISO date gives an invalid QDate, not an error, so a typing slip in
// a test date shows up only later.
QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QString iso(const QDate &datum)
{
    return datum.toString(Qt::ISODate);
}

// The text is also the key under which pruefe looks up the result, so it must equal the inserted
// TEXT letter for letter, umlauts included.
struct Fall
{
    const char *text; // the appointment's text, which names the case
    std::vector<const char *> termine; // "occurrence shown-from..shown-to", in date order
};

// Tests insert appointments and rules with fest, wiederholen, regel and herde, then read the
// database procedures back through jahr or zeilen. The insert helpers shown here with a query of
// their own and jahr both work in ta(), so the rows are visible without a commit.
class TermineSql : public TierSqlFixture
{
protected:
    // Every day of 2024: which occurrence (text, animal, date) the procedure lists. The result
    // is, per text, "occurrence first-day..last-day" (an occurrence shown on two separate
    // stretches would show as a wrong span and fail the case).
    QMap<QString, QStringList> jahr(const char *sql)
    {
        // Maps "text|animal|date" to the first and last day on which that occurrence was listed.
        QMap<QString, QPair<QDate, QDate>> spannen;
        // Runs the query once per day, 366 times for the leap year 2024. A window that reaches
        // into January is cut at 31 December by this loop, not by the procedure.
        for (QDate tag = d("2024-01-01"); tag <= d("2024-12-31"); tag = tag.addDays(1)) {
            db::Query q(ta(), QString::fromUtf8(sql));
            q.setParam(QStringLiteral("HEUTE"), tag);
            q.execute();
            while (q.next()) {
                // The query must deliver text, animal and date in this order. The text must not
                // contain '|', because the key is split at that sign again below. A NULL date
                // throws from value().
                const QString key = q.field(0).asString().trimmed() + u'|'
                    + q.field(1).asString().trimmed() + u'|' + iso(q.field(2).asDate().value());
                auto it = spannen.find(key);
                if (it == spannen.end())
                    spannen.insert(key, {tag, tag});
                else {
                    // The span must have ended yesterday. This also catches a row listed twice on
                    // one day: the end is then already tag, and tag + 1 differs from tag.
                    EXPECT_EQ(it->second.addDays(1), tag) << "gap in " << key.toStdString();
                    it->second = tag;
                }
            }
        }
        QMap<QString, QStringList> ergebnis;
        for (auto it = spannen.cbegin(); it != spannen.cend(); ++it) {
            const QStringList teile = it.key().split(u'|');
            // Fixed appointments select '' as the animal and get no prefix: "2024-03-20
            // 2024-03-13..2024-03-20". With an animal the entry reads "KUH 2024-06-05
            // 2024-06-05..2024-06-07".
            const QString tier = teile[1].isEmpty() ? QString() : teile[1] + u' ';
            ergebnis[teile[0]] << tier + teile[2] + u' ' + iso(it.value().first) + u".."
                    + iso(it.value().second);
        }
        // ISO dates sort as text in date order, so each list runs by animal name, then by date.
        // Expected lists must be written in that order.
        for (QStringList &liste : ergebnis)
            liste.sort();
        return ergebnis;
    }

    // A text without any listed day is missing from the map, and value() then returns an empty
    // list, so {} in a case means "not listed on any day". Texts that no case names are not
    // compared, so a new appointment needs an entry here as well.
    void pruefe(const QMap<QString, QStringList> &ergebnis, const std::vector<Fall> &faelle)
    {
        for (const Fall &f : faelle) {
            SCOPED_TRACE(f.text);
            QStringList erwartet;
            for (const char *t : f.termine)
                erwartet << QString::fromLatin1(t);
            EXPECT_EQ(ergebnis.value(QString::fromUtf8(f.text)), erwartet);
        }
    }

    // erledigtTermin: the occurrence marked done on erledigt (empty on rows marked before it
    // was kept).
    int fest(const char *text, const char *datum, int vor, int nach, const char *erledigen = "F",
        const char *erledigt = nullptr, const char *erledigtTermin = nullptr)
    {
        // RETURNING ID hands back the new key, which wiederholen needs to attach a repetition, so
        // the row is fetched after execute().
        db::Query q(ta(),
            QStringLiteral("INSERT INTO T_TERMINE (DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT, "
                           "ERLEDIGT_TERMIN) VALUES (:D, :V, :N, :T, :E, :ERL, :ET) RETURNING ID"));
        // A null pointer becomes SQL NULL here and for ERLEDIGT below; it must not reach d(),
        // which needs a string.
        q.setParam(
            QStringLiteral("ET"), erledigtTermin ? db::Value(d(erledigtTermin)) : db::Value());
        q.setParam(QStringLiteral("D"), d(datum));
        q.setParam(QStringLiteral("V"), vor);
        q.setParam(QStringLiteral("N"), nach);
        q.setParam(QStringLiteral("T"), QString::fromUtf8(text));
        q.setParam(QStringLiteral("E"), QString::fromLatin1(erledigen));
        q.setParam(QStringLiteral("ERL"), erledigt ? db::Value(d(erledigt)) : db::Value());
        q.execute();
        EXPECT_TRUE(q.next());
        return q.field(0).asInt(-1);
    }

    // Turns a fixed appointment into a repeating one: every intervall days (T), weeks (W) or
    // months (M). bis is a limit and need not be an occurrence itself: every two weeks from 5
    // January until 20 February ends on 16 February, as the next would be 1 March. A null bis
    // leaves the series open.
    void wiederholen(int termin, int intervall, const char *art, const char *bis)
    {
        exec("INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART, BIS) "
             "VALUES (:ID, :I, :A, :B)",
            {{"ID", termin}, {"I", intervall}, {"A", QString::fromLatin1(art)},
                {"B", bis ? db::Value(d(bis)) : db::Value()}});
    }

    // The defaults describe a rule for all classes and sites, shown on its day alone and needing
    // no confirmation. Tests set fields by designated initializers, which must keep the
    // declaration order.
    struct Regel
    {
        const char *text;
        // The event the days are counted from. The cases below use GE for birth, BE for
        // insemination, KA for calving, ZU for purchase, BW for a change of site and AB for
        // leaving.
        const char *anker;
        // Days from the anchor to the occurrence; negative values lie before it, as -5 does in
        // "Zugang alle".
        int termin = 0;
        int vor = 0;
        int nach = 0;
        // Not to be confused with the anchor codes: KA here selects heifers, while KA as anker
        // means calving.
        const char *klasse = "AL";
        // Weekdays separated by semicolons, to the nearest of which the occurrence moves, earlier
        // or later; null leaves the date as computed.
        const char *wochentage = nullptr;
        db::Value betrieb{};
        const char *erledigen = "F";
        // For a rule that needs confirmation, occurrences before this day are not carried on as
        // open. The default lies at the start of the year that jahr walks through.
        const char *ab = "2024-01-01";
    };

    // Returns the rule's ID, which P_DO_TERMIN_ANLEGEN takes to name the rule.
    int regel(const Regel &r)
    {
        db::Query q(ta(),
            QStringLiteral("INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, "
                           "WOCHENTAGE, BETRIEBSSTAETTE, TIERKLASSE, TEXT, ERLEDIGEN, AB) VALUES "
                           "(:A, :T, :V, :N, :W, :B, :K, :X, :E, :AB) RETURNING ID"));
        q.setParam(QStringLiteral("A"), QString::fromLatin1(r.anker));
        q.setParam(QStringLiteral("T"), r.termin);
        q.setParam(QStringLiteral("V"), r.vor);
        q.setParam(QStringLiteral("N"), r.nach);
        q.setParam(QStringLiteral("W"),
            r.wochentage ? db::Value(QString::fromLatin1(r.wochentage)) : db::Value());
        q.setParam(QStringLiteral("B"), r.betrieb);
        q.setParam(QStringLiteral("K"), QString::fromLatin1(r.klasse));
        q.setParam(QStringLiteral("X"), QString::fromUtf8(r.text));
        q.setParam(QStringLiteral("E"), QString::fromLatin1(r.erledigen));
        q.setParam(QStringLiteral("AB"), d(r.ab));
        q.execute();
        EXPECT_TRUE(q.next());
        return q.field(0).asInt(-1);
    }

    // A small herd: a cow (calved, inseminated twice), a heifer, a young bull and a cow that
    // left in June; the heifer stands at the second farm site.
    struct Herde
    {
        // IDs in T_STAMMDATEN. The year's results show the animals by the names that herde() sets,
        // not by these numbers.
        int kuh, rind, bulle, weg;
    };
    Herde herde()
    {
        Herde h{};
        h.kuh = tier(QStringLiteral("DE 01 000 00001"), d("2019-04-01"), "W", "B");
        h.rind = tier(QStringLiteral("DE 01 000 00002"), d("2023-01-15"), "W", "B");
        h.bulle = tier(QStringLiteral("DE 01 000 00003"), d("2024-03-01"), "M", "J");
        h.weg = tier(QStringLiteral("DE 01 000 00004"), d("2018-02-01"), "W", "A");
        // There is no WHERE, so this rewrites name, purchase and sale of every animal in the
        // table, and any further one would also be called WEG. Create other animals after herde().
        // Only the cow and the heifer get a purchase date, so rules anchored on ZU can list just
        // these two.
        exec("UPDATE T_STAMMDATEN SET NAME = DECODE(ID, :K, 'KUH', :R, 'RIND', :B, 'BULLE', "
             "'WEG'), GEKAUFT = IIF(ID IN (:K, :R), DATE '2024-01-10', NULL), "
             "VERKAUFT = IIF(ID = :W, DATE '2024-06-30', NULL)",
            {{"K", h.kuh}, {"R", h.rind}, {"B", h.bulle}, {"W", h.weg}});
        kalbung(h.kuh, d("2024-02-10"), 1);
        kalbung(h.weg, d("2024-01-01"), 3);
        besamung(h.kuh, d("2024-05-01"), 1);
        // Two inseminations 21 days apart give two occurrences per BE rule: 35 days later these
        // are 5 June and 26 June.
        besamung(h.kuh, d("2024-05-22"), 2);
        besamung(h.rind, d("2024-03-01"), 1);
        exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (901, 'Hof')");
        exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (902, 'Alm')");
        exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 901, DATE '2024-01-10')",
            {{"T", h.kuh}});
        // The first stay ends on the day the second begins, 15 April. That pair of rows is the
        // change of site which the BW rule counts from; the cow has a single stay and so no
        // change.
        exec("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES "
             "(:T, 901, DATE '2024-01-10', DATE '2024-04-15')",
            {{"T", h.rind}});
        exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 902, DATE '2024-04-15')",
            {{"T", h.rind}});
        return h;
    }

    // Sets the date that P_GET_TERMINE, which has no date parameter, works with. A USER_SESSION
    // variable lasts as long as the connection and outlives a transaction, so a test must set it
    // before it relies on it.
    void programmDatum(const char *datum)
    {
        // A select: the function runs when the row is fetched.
        scalar("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', :D) FROM RDB$DATABASE",
            {{"D", QString::fromLatin1(datum)}});
    }
};

TEST_F(TermineSql, FesteTermineUeberEinJahr)
{
    // The window runs from VOR days before the date to NACH days after it: 20 March with 7 and 0
    // is shown from 13 to 20 March.
    fest("einmalig", "2024-03-20", 7, 0);
    fest("mit Tagen danach", "2024-06-10", 2, 3);
    wiederholen(fest("alle zwei Wochen", "2024-01-05", 1, 1), 2, "W", "2024-02-20");
    // Months are counted from the first date, not from the previous occurrence: after 29 February
    // comes 31 March, not 29 March.
    wiederholen(fest("am Monatsende", "2024-01-31", 0, 0), 1, "M", "2024-05-31");
    // The last occurrence in the year is 30 December. Its two following days would reach 1
    // January, but the expected span stops where jahr stops.
    wiederholen(fest("alle zehn Tage ohne Ende", "2024-11-20", 0, 2), 10, "T", nullptr);
    // An interval of 0 must give the single date and not an endless series.
    wiederholen(fest("Intervall 0", "2024-08-01", 0, 0), 0, "T", nullptr);
    fest("muss erledigt werden", "2024-11-01", 5, 0, "T");
    // The done mark is in the row for the whole run, so nothing is listed even from 7 April, when
    // the window would open.
    fest("schon erledigt", "2024-04-10", 3, 0, "T", "2024-04-12");
    wiederholen(fest("täglich, bis 3. Mai erledigt", "2024-05-01", 0, 0, "T", "2024-05-03"), 1, "T",
        "2024-05-06");
    // Without ERLEDIGEN = 'T' the done date has no effect: the appointment still shows on 1 and 2
    // July although it was marked on 1 June.
    fest("ohne Bestätigung erledigt", "2024-07-01", 0, 1, "F", "2024-06-01");
    // The 15 March occurrence marked done on that day, and one marked five days late.
    wiederholen(fest("wöchentlich, vor 7", "2024-03-01", 7, 0, "T", "2024-03-15", "2024-03-15"), 1,
        "W", "2024-04-05");
    // The window of 22 March opens on 19 March, a day before the marking on 20 March. It has to
    // stay open, so the kept occurrence of 15 March decides and not the day of marking.
    wiederholen(
        fest("wöchentlich, spät erledigt", "2024-03-01", 3, 0, "T", "2024-03-20", "2024-03-15"), 1,
        "W", "2024-03-29");

    // The procedure returns the appointment's ID, and the join adds the text that jahr groups by.
    // The empty string fills the animal column.
    const auto ergebnis = jahr("SELECT T.TEXT, '', F.TERMIN FROM P_GET_TERMINE_FEST(:HEUTE) F "
                               "JOIN T_TERMINE T ON T.ID = F.TERMIN_ID");
    pruefe(ergebnis,
        {
            {"einmalig", {"2024-03-20 2024-03-13..2024-03-20"}},
            {"mit Tagen danach", {"2024-06-10 2024-06-08..2024-06-13"}},
            {"alle zwei Wochen",
                {"2024-01-05 2024-01-04..2024-01-06", "2024-01-19 2024-01-18..2024-01-20",
                    "2024-02-02 2024-02-01..2024-02-03", "2024-02-16 2024-02-15..2024-02-17"}},
            {"am Monatsende",
                {"2024-01-31 2024-01-31..2024-01-31", "2024-02-29 2024-02-29..2024-02-29",
                    "2024-03-31 2024-03-31..2024-03-31", "2024-04-30 2024-04-30..2024-04-30",
                    "2024-05-31 2024-05-31..2024-05-31"}},
            {"alle zehn Tage ohne Ende",
                {"2024-11-20 2024-11-20..2024-11-22", "2024-11-30 2024-11-30..2024-12-02",
                    "2024-12-10 2024-12-10..2024-12-12", "2024-12-20 2024-12-20..2024-12-22",
                    "2024-12-30 2024-12-30..2024-12-31"}},
            {"Intervall 0", {"2024-08-01 2024-08-01..2024-08-01"}},
            // Stays until it is marked done: to the end of the year.
            {"muss erledigt werden", {"2024-11-01 2024-10-27..2024-12-31"}},
            {"schon erledigt", {}},
            // Marked before the occurrence was kept: the ones up to the done date are done.
            {"täglich, bis 3. Mai erledigt",
                {"2024-05-04 2024-05-04..2024-12-31", "2024-05-05 2024-05-05..2024-12-31",
                    "2024-05-06 2024-05-06..2024-12-31"}},
            {"ohne Bestätigung erledigt", {"2024-07-01 2024-07-01..2024-07-02"}},
            // Marking one occurrence closes it and the earlier ones, not the next week's.
            {"wöchentlich, vor 7",
                {"2024-03-22 2024-03-15..2024-12-31", "2024-03-29 2024-03-22..2024-12-31",
                    "2024-04-05 2024-03-29..2024-12-31"}},
            {"wöchentlich, spät erledigt",
                {"2024-03-22 2024-03-19..2024-12-31", "2024-03-29 2024-03-26..2024-12-31"}},
        });
}

TEST_F(TermineSql, TierbezogeneTermineUeberEinJahr)
{
    herde();
    regel({.text = "Bulle 180 Tage",
        .anker = "GE",
        .termin = 180,
        .vor = 2,
        .nach = 1,
        .klasse = "GM"});
    regel({.text = "TU nach Besamung", .anker = "BE", .termin = 35, .nach = 2, .klasse = "KU"});
    // Calving + 50 is Sunday 31 March: Monday 1 April is nearer than Thursday 28 March.
    regel({.text = "Mo/Do nach Kalbung", .anker = "KA", .termin = 50, .wochentage = "MO;DO"});
    // The cow that left on 30 June has no appointment after that day.
    regel({.text = "Kalbung + 100", .anker = "KA", .termin = 100});
    // Separates the two cows by the day of leaving: 10 February + 200 is 28 August, while 1
    // January + 200 is 19 July, after 30 June, so only KUH is listed.
    regel({.text = "Kalbung + 200", .anker = "KA", .termin = 200});
    // Born on 15 January 2023, the heifer reaches day 450 on 9 April 2024.
    regel({.text = "Kalbin 450 Tage", .anker = "GE", .termin = 450, .klasse = "KA"});
    // Purchase on 10 January + 30 is 9 February. The heifer moves to site 902 only on 15 April and
    // is expected all the same, so the site is not matched against the stay of that day. The cow,
    // at 901 alone, is left out.
    regel({.text = "Zugang Alm", .anker = "ZU", .termin = 30, .betrieb = 902});
    // Five days before the purchase is 5 January, and one day ahead opens the window on 4 January,
    // when neither animal has been bought yet.
    regel({.text = "Zugang alle", .anker = "ZU", .termin = -5, .vor = 1});
    regel({.text = "Betriebswechsel", .anker = "BW", .termin = 3});
    // The cut at the day of leaving does not hold for this anchor: 30 June + 10 is 10 July, and
    // the cow is still listed.
    regel({.text = "Abgang", .anker = "AB", .termin = 10});
    // To be confirmed: the cow that left on 30 June keeps hers only until she is gone.
    regel({.text = "Kalbung + 150 bestätigen", .anker = "KA", .termin = 150, .erledigen = "T"});
    // Must be confirmed since 15 May: the heifer's March occurrence is not carried.
    regel({.text = "Rindern kontrollieren",
        .anker = "BE",
        .termin = 21,
        .erledigen = "T",
        .ab = "2024-05-15"});

    // jahr tells animals apart by S.NAME, so the names must differ; two animals of one name due on
    // the same date would merge into one span and fail the check.
    const auto ergebnis = jahr("SELECT R.TEXT, S.NAME, P.TERMIN FROM P_GET_TERMINE_TIER(:HEUTE, "
                               "NULL) P JOIN T_TERMINE_EINSTELLUNG R ON R.ID = P.TERMIN_ID "
                               "JOIN T_STAMMDATEN S ON S.ID = P.TIER");
    // The cow's insemination on 1 May is due after 21 days on 22 May, past the rule's start on 15
    // May, and stays open to the year's end. The heifer's falls on 22 March, before the start, and
    // shows on that day alone.
    pruefe(ergebnis,
        {
            {"Bulle 180 Tage", {"BULLE 2024-08-28 2024-08-26..2024-08-29"}},
            {"TU nach Besamung",
                {"KUH 2024-06-05 2024-06-05..2024-06-07", "KUH 2024-06-26 2024-06-26..2024-06-28"}},
            // The cow that left: calving + 50 is Tuesday 20 February, Monday is nearest.
            {"Mo/Do nach Kalbung",
                {"KUH 2024-04-01 2024-04-01..2024-04-01", "WEG 2024-02-19 2024-02-19..2024-02-19"}},
            {"Kalbung + 100",
                {"KUH 2024-05-20 2024-05-20..2024-05-20", "WEG 2024-04-10 2024-04-10..2024-04-10"}},
            {"Kalbung + 200", {"KUH 2024-08-28 2024-08-28..2024-08-28"}},
            {"Kalbin 450 Tage", {"RIND 2024-04-09 2024-04-09..2024-04-09"}},
            {"Zugang Alm", {"RIND 2024-02-09 2024-02-09..2024-02-09"}},
            {"Zugang alle",
                {"KUH 2024-01-05 2024-01-04..2024-01-05",
                    "RIND 2024-01-05 2024-01-04..2024-01-05"}},
            {"Betriebswechsel", {"RIND 2024-04-18 2024-04-18..2024-04-18"}},
            {"Abgang", {"WEG 2024-07-10 2024-07-10..2024-07-10"}},
            {"Kalbung + 150 bestätigen",
                {"KUH 2024-07-09 2024-07-09..2024-12-31", "WEG 2024-05-30 2024-05-30..2024-06-29"}},
            {"Rindern kontrollieren",
                {"KUH 2024-05-22 2024-05-22..2024-12-31", "KUH 2024-06-12 2024-06-12..2024-12-31",
                    "RIND 2024-03-22 2024-03-22..2024-03-22"}},
        });
}

// Only an occurrence the engine lists gets its done-state row, once; once it is marked done
// it leaves the list, and the list's program date comes from the connection.
TEST_F(TermineSql, ErledigenEinesTierTermins)
{
    const Herde h = herde();
    const int r = regel(
        {.text = "TU", .anker = "BE", .termin = 35, .nach = 2, .klasse = "KU", .erledigen = "T"});
    // Returns the number of done-state rows the cow has after the call. A refused occurrence
    // raises no error here and shows only as an unchanged count.
    auto anlegen = [&](const char *termin, const char *heute) {
        exec("EXECUTE PROCEDURE P_DO_TERMIN_ANLEGEN(:ID, :T, :TIER, :H)",
            {{"ID", r}, {"T", d(termin)}, {"TIER", h.kuh}, {"H", d(heute)}});
        return zahl("SELECT COUNT(*) FROM T_TERMINE_ERLEDIGEN WHERE TIER = :T", {{"T", h.kuh}});
    };
    // The insemination of 1 May + 35 days is due on 5 June. The 6th lies within the window but is
    // not the occurrence's date.
    EXPECT_EQ(anlegen("2024-06-06", "2024-06-06"), 0) << "no such occurrence";
    // VOR is 0, so on 1 June the occurrence of 5 June is not listed yet.
    EXPECT_EQ(anlegen("2024-06-05", "2024-06-01"), 0) << "not due yet";
    // 6 June lies within the two days after the date, so the call is accepted.
    EXPECT_EQ(anlegen("2024-06-05", "2024-06-06"), 1);
    EXPECT_EQ(anlegen("2024-06-05", "2024-06-06"), 1) << "once";

    programmDatum("2024-06-06");
    const char *liste = "SELECT ART, TERMIN_ID, TERMIN, TAGE, ERLEDIGEN, TEXT, KNRDISPLAY, NAME, "
                        "TIERID FROM P_GET_TERMINE";
    // TAGE is -1 because the occurrence lies one day before the program date. KNRDISPLAY is empty
    // for this cow, hence the two bars in a row.
    const QString zeile = QStringLiteral("T|%1|05.06.2024|-1|T|TU||KUH|%2").arg(r).arg(h.kuh);
    EXPECT_EQ(zeilen(liste), QStringList{zeile});
    // Filters by the animal alone, which is enough because the calls above left exactly one row
    // for her.
    exec("UPDATE T_TERMINE_ERLEDIGEN SET ERLEDIGT = DATE '2024-06-06' WHERE TIER = :T",
        {{"T", h.kuh}});
    EXPECT_TRUE(zeilen(liste).isEmpty());
    programmDatum("2024-06-26");
    // 22 May + 35 is 26 June. A size of 1 also shows that the occurrence marked done has not come
    // back.
    EXPECT_EQ(zeilen(liste).size(), 1) << "the next insemination's check";
}

// A rule that starts to need a confirmation carries only what is due from then on.
TEST_F(TermineSql, AbWirdBeimUmstellenAufErledigenGesetzt)
{
    programmDatum("2024-07-01");
    // AB is left out of the insert on purpose: the database has to fill it from the program date.
    exec("INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, TIERKLASSE, TEXT, "
         "ERLEDIGEN) VALUES ('GE', 0, 0, 0, 'AL', 'neu', 'F')");
    EXPECT_EQ(iso(std::get<QDate>(scalar("SELECT AB FROM T_TERMINE_EINSTELLUNG"))), "2024-07-01");
    programmDatum("2024-08-01");
    // The program date has moved on, but a change of the text alone must leave AB at 1 July.
    exec("UPDATE T_TERMINE_EINSTELLUNG SET TEXT = 'anders'");
    EXPECT_EQ(iso(std::get<QDate>(scalar("SELECT AB FROM T_TERMINE_EINSTELLUNG"))), "2024-07-01");
    // Switching to 'T' moves AB to the current program date, 1 August; otherwise occurrences since
    // July would turn up as open.
    exec("UPDATE T_TERMINE_EINSTELLUNG SET ERLEDIGEN = 'T'");
    EXPECT_EQ(iso(std::get<QDate>(scalar("SELECT AB FROM T_TERMINE_EINSTELLUNG"))), "2024-08-01");
}

TEST_F(TermineSql, ErledigteTermineNachZeitraumUndArt)
{
    const Herde h = herde();
    fest("fest am Anfang", "2024-03-01", 0, 0, "T", "2024-03-01");
    // Selection goes by the done date: this row and the next share 10 March as DATUM, but 31 March
    // is inside the period and 1 April is outside, because the upper bound is exclusive.
    fest("fest am Ende", "2024-03-10", 0, 0, "T", "2024-03-31");
    fest("fest danach", "2024-03-10", 0, 0, "T", "2024-04-01");
    fest("fest offen", "2024-03-10", 0, 0, "T");
    // This test creates no rule for TERMIN_ID 7, so the completed list has to take the text from
    // this row itself.
    exec("INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER, ERLEDIGT, TEXT, BEMERKUNG) "
         "VALUES (7, DATE '2024-03-05', :T, DATE '2024-03-15', 'Tier erledigt', 'gut')",
        {{"T", h.kuh}});
    // ERLEDIGT stays NULL, so this row must be missing from every list, including the one without
    // bounds at the end.
    exec("INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER, TEXT) "
         "VALUES (7, DATE '2024-03-06', :T, 'Tier offen')",
        {{"T", h.kuh}});

    // tierbezogen and feste are the 'T' or 'F' flags that switch each kind of appointment on or
    // off; texte is the sorted result.
    struct Zeile
    {
        const char *name;
        const char *tierbezogen;
        const char *feste;
        QStringList texte;
    };
    const Zeile faelle[] = {
        {"beide", "T", "T", {"Tier erledigt", "fest am Anfang", "fest am Ende"}},
        {"nur feste", "F", "T", {"fest am Anfang", "fest am Ende"}},
        {"nur Tiere", "T", "F", {"Tier erledigt"}},
        {"keine", "F", "F", {}},
    };
    for (const Zeile &f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList texte = zeilen("SELECT TEXT FROM P_GET_ERLEDIGTE_TERMINE('2024-03-01', "
                                   "'2024-04-01', :A, :B)",
            {{"A", QString::fromLatin1(f.tierbezogen)}, {"B", QString::fromLatin1(f.feste)}});
        // The sort goes by character code, where capitals come before small letters, so "Tier
        // erledigt" precedes "fest am Anfang".
        texte.sort();
        EXPECT_EQ(texte, f.texte);
    }
    // NULL for both bounds means no limit on the period. The single expected line proves again
    // that the open row stays out.
    EXPECT_EQ(zeilen("SELECT TIER, NAME, DATUM, ERLEDIGT, BEMERKUNG FROM "
                     "P_GET_ERLEDIGTE_TERMINE(NULL, NULL, 'T', 'F')"),
        QStringList{QStringLiteral("%1|KUH|05.03.2024|15.03.2024|gut").arg(h.kuh)});
}

// Removing a fixed appointment takes its repetition with it in the same statement.
TEST_F(TermineSql, EntfernenNimmtDieWiederholungMit)
{
    // The repetition is not deleted by the test, and the count runs over the whole table, so it
    // must hold no other row.
    const int id = fest("weg", "2024-03-01", 0, 0);
    wiederholen(id, 1, "W", nullptr);
    exec("DELETE FROM T_TERMINE WHERE ID = :ID", {{"ID", id}});
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_TERMINE_WIEDERHOLEN"), 0);
}

// The constraint name is checked twice: in the error's status and as the key of the message row in
// T_DB_FEHLER.
struct Verstoss
{
    const char *name;
    const char *sql;
    const char *constraint;
};

TEST_F(TermineSql, VerstoesseHabenDeutscheTexte)
{
    const Verstoss faelle[] = {
        {"Tage", "INSERT INTO T_TERMINE (DATUM, VOR, NACH) VALUES (CURRENT_DATE, 101, 0)",
            "I_TERMINE_TAGE"},
        {"ohne Datum", "INSERT INTO T_TERMINE (VOR, NACH) VALUES (1, 0)", "I_TERMINE_DATUM"},
        {"Intervall", "INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL) VALUES (1, 1000)",
            "I_TERMINE_WDH_INTERVALL"},
        {"Ankerpunkt",
            "INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, TIERKLASSE) "
            "VALUES ('XX', 0, 0, 0, 'AL')",
            "I_TERMINE_EINST_ANKER"},
        {"Termin",
            "INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, TIERKLASSE) "
            "VALUES ('GE', 10001, 0, 0, 'AL')",
            "I_TERMINE_EINST_TERMIN"},
        {"Klasse",
            "INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, TIERKLASSE) "
            "VALUES ('GE', 0, 0, 0, 'XY')",
            "I_TERMINE_EINST_KLASSE"},
    };
    // The interval case refers to TERMIN_ID 1. The appointment has to exist, or the insert could
    // fail for the missing parent instead of the interval.
    exec("INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH) VALUES (1, CURRENT_DATE, 0, 0)");
    for (const Verstoss &f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            exec(f.sql);
            // Reached only if the database takes the row. ADD_FAILURE records the failure without
            // throwing, so the text check below still runs.
            ADD_FAILURE() << "accepted";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.status().constraintName, QString::fromLatin1(f.constraint));
        }
        // Exactly one row per constraint is required, so both a missing text and a doubled one
        // fail.
        EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_DB_FEHLER WHERE CONSTR = :C",
                      {{"C", QString::fromLatin1(f.constraint)}}),
            1);
    }
}

} // namespace
