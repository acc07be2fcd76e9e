/*
 * Checks the page rules as plain functions, with no database and no window. Two tables of cases
 * give StammTierAnzeige an animal's situation and compare the offered choices and the enabled
 * controls as short strings; a third table gives NaechstesRindern a date, an interval and a fixed
 * day as today. The last test pins the order of the leaving reasons. The cases share no state, so
 * they can be reordered or extended freely.
 */
#include <herd/animal/FrameStammTierRegeln.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Joins the values without a separator, so "NPM" stands for three entries in that order. This
// stays readable because the values compared this way are single letters.
QString werte(const QList<TAuswahlEintrag> &liste)
{
    QStringList w;
    for (const TAuswahlEintrag &e : liste)
        w.append(e.wert);
    return w.join(QString());
}

TEST(StammTierAnzeigeTest, ChoiceListsBySexCalvingsAndInseminations)
{
    struct Case
    {
        const char *name;
        // Filled in the order sex, calvings, inseminations, status; a fifth value of true marks a
        // new animal.
        TStammTierLage lage;
        QString arten;
        QString status;
    };
    const Case cases[] = {
        {"heifer", {u"W"_s, 0, 0, u"J"_s}, u"NP"_s, u"JDUAM"_s},
        {"inseminated heifer", {u"W"_s, 0, 2, u"B"_s}, u"NP"_s, u"BTNUAM"_s},
        {"cow without inseminations", {u"W"_s, 1, 0, u"L"_s}, u"NPM"_s, u"LDUAM"_s},
        {"inseminated cow", {u"W"_s, 3, 1, u"T"_s}, u"NPM"_s, u"BTNRUAM"_s},
        {"young bull", {u"M"_s, 0, 0, u"J"_s}, u"NP"_s, u"JZOM"_s},
        // Counts on a male (before the checks refuse it) never offer the female states.
        {"male with calvings", {u"M"_s, 2, 1, u"Z"_s}, u"NP"_s, u"ZOM"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TStammTierAnzeige a = StammTierAnzeige(c.lage);
        EXPECT_EQ(werte(a.arten), c.arten);
        EXPECT_EQ(werte(a.status), c.status);
    }
}

TEST(StammTierAnzeigeTest, EnabledControlsByStatus)
{
    struct Case
    {
        const char *name;
        TStammTierLage lage;
        // sollKalben trocken neueBesamung neueKalbung neueTU rindern kalbungOhneBesamung
        QString flags;
    };
    const Case cases[] = {
        {"dry cow", {u"W"_s, 1, 1, u"R"_s}, u"1101100"_s},
        {"status R without a calving keeps the dry-off date off", {u"W"_s, 0, 1, u"R"_s},
            u"1001100"_s},
        {"pregnant heifer", {u"W"_s, 0, 1, u"T"_s}, u"1001100"_s},
        {"inseminated", {u"W"_s, 1, 1, u"B"_s}, u"0010110"_s},
        {"open cow", {u"W"_s, 1, 0, u"L"_s}, u"0000011"_s},
        {"ready heifer", {u"W"_s, 0, 0, u"D"_s}, u"0010111"_s},
        {"no status", {u"W"_s, 0, 0, QString()}, u"0000001"_s},
        {"new female animal", {u"W"_s, 0, 0, u"J"_s, true}, u"0010101"_s},
        {"new female with an insemination", {u"W"_s, 0, 1, u"J"_s, true}, u"0011100"_s},
        {"new male animal", {u"M"_s, 0, 0, u"J"_s, true}, u"0000000"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TStammTierAnzeige a = StammTierAnzeige(c.lage);
        // The order must match the digits of the flags string. "1101100" for the dry cow means
        // sollKalben, trocken, neueKalbung and neueTU on, the other three off.
        const bool flags[] = {a.sollKalben, a.trocken, a.neueBesamung, a.neueKalbung, a.neueTU,
            a.rindern, a.kalbungOhneBesamung};
        QString ist;
        for (const bool f : flags)
            ist.append(f ? u'1' : u'0');
        EXPECT_EQ(ist, c.flags);
    }
}

TEST(NaechstesRindernTest, MovesByWholeIntervalsAndNeverHangs)
{
    const QDate heute(2024, 3, 15);
    struct Case
    {
        const char *name;
        QDate rindern;
        int intervall;
        QDate erwartet;
    };
    // The result is the first date on or after today reached in whole intervals: 1 January plus 63
    // days is 4 March, still past, so 84 days give 25 March. An interval of zero or less leaves
    // the date alone.
    const Case cases[] = {
        {"one interval", QDate(2024, 3, 1), 21, QDate(2024, 3, 22)},
        {"several intervals", QDate(2024, 1, 1), 21, QDate(2024, 3, 25)},
        {"lands on today", QDate(2024, 2, 23), 21, QDate(2024, 3, 15)},
        {"today stays", heute, 21, heute},
        {"future stays", QDate(2024, 4, 1), 21, QDate(2024, 4, 1)},
        {"breed without interval", QDate(2024, 3, 1), 0, QDate(2024, 3, 1)},
        {"negative interval", QDate(2024, 3, 1), -21, QDate(2024, 3, 1)},
        {"years behind", QDate(1990, 1, 1), 1, heute},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NaechstesRindern(c.rindern, c.intervall, heute), c.erwartet);
    }
}

TEST(AbgangsgruendeTest, ElevenAndTenStandBeforeNine)
{
    QStringList w;
    for (const TAuswahlEintrag &e : Abgangsgruende())
        w.append(e.wert);
    // A comma is needed here because 10 and 11 have two digits.
    EXPECT_EQ(w.join(u','), u"0,1,2,3,4,5,6,7,8,10,11,9"_s);
}

} // namespace
