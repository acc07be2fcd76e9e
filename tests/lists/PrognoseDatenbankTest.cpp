// The herd forecast on a real database: the classes and livestock units of a herd with known
// births, calvings and departures, and the statements it costs.
#include "TierbestandFixture.h"

#include <controls/ProgrammDatum.h>
#include <lists/PrognoseTierbestand.h>
#include <support/GenerierteHerde.h>

namespace {

class PrognoseDatenbankTest : public TierbestandFixture
{
protected:
    // The forecast from start to ende, of one site or (0) of all.
    static void rechnen(
        TPrognoseTierbestand &p, const QDate &start, const QDate &ende, int stall = 0)
    {
        p.SetStart(start);
        p.SetEnde(ende);
        p.Berechnen(stall);
    }

    TTierbestandTag stichtag(int stall = 0)
    {
        db::Transaction ta(DM->Datenbank(), {.readOnly = true});
        TPrognoseTierbestand p(ta);
        rechnen(p, kStichtag, kStichtag, stall);
        m_gv = p.GetGVTag(kStichtag);
        return p.GetWerteTag(kStichtag);
    }

    // Every day of the range as a forecast of that one day gives it.
    static void einTagWieBereich(db::Transaction &ta, const TPrognoseTierbestand &bereich,
        const QDate &start, const QDate &ende)
    {
        for (QDate tag = start; tag <= ende; tag = tag.addDays(1)) {
            TPrognoseTierbestand einTag(ta);
            rechnen(einTag, tag, tag);
            EXPECT_EQ(einTag.GetWerteTag(tag), bereich.GetWerteTag(tag))
                << tag.toString(Qt::ISODate).toStdString();
        }
    }

    // The herd changed over the owner's connection, which the program's then sees.
    void aendern(const QStringList &sql)
    {
        {
            db::Transaction ta(m_database.admin());
            for (const QString &s : sql)
                db::Query(ta, s).execute();
            ta.commit();
        }
        m_database.detachAll();
    }

    double m_gv = 0;
};

// Every class on the reference day, counted by hand: the animal without a breed counts, the
// departed one, the one bought later and the one on a site outside the livestock units do not.
TEST_F(PrognoseDatenbankTest, KlassenUndGVAmStichtag)
{
    Einstellungen->SetValueInt(sTierbestandStatGVSchluessel, kSchluessel);
    TTierbestandTag erwartet{};
    erwartet[abBovaro] = 1;
    erwartet[abMutterkuh] = 1;
    erwartet[abM03] = 1;
    erwartet[abW36] = 1;
    erwartet[abW61] = 1;
    erwartet[abP12] = 1;
    erwartet[abWu2] = 1;
    erwartet[abM12] = 1;
    erwartet[abMu2] = 1;
    erwartet[abM61] = 1;
    erwartet[abW12] = 1;
    erwartet[abP61] = 1;
    erwartet[abLaktierend] = 1;
    EXPECT_EQ(stichtag(), erwartet);
    EXPECT_NEAR(
        m_gv, 1.0 + 0.8 + 0.3 + 0.3 + 0.5 + 0.55 + 0.9 + 0.7 + 1.2 + 0.4 + 0.65 + 0.45, 1e-9);

    EXPECT_EQ(stichtag(1), erwartet) << "the one counted site";
    EXPECT_EQ(stichtag(2), TTierbestandTag{}) << "a site outside the livestock units";

    Einstellungen->SetValueInt(sTierbestandStatGVSchluessel, 4711);
    stichtag();
    EXPECT_EQ(m_gv, 0.0) << "no such key";
}

// The pregnant cow is milked until 42 days before the expected calving the database derives
// from her insemination (2023-08-01 + 290 days = 2024-05-17), then calves a heifer calf. (The
// heifer of 2021 is projected to calve tomorrow and stays in milk.)
TEST_F(PrognoseDatenbankTest, TrageKuhBisZumTrockenstellen)
{
    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    TPrognoseTierbestand p(ta);
    rechnen(p, {2024, 4, 1}, {2024, 5, 31});
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 4, 4))[abLaktierend], 2);
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 4, 5))[abLaktierend], 1);
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 5, 16))[abW03], 0);
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 5, 17))[abW03], 1);
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 5, 17))[abLaktierend], 2);
    EXPECT_EQ(p.GetWerteTag(QDate(2024, 5, 17))[abBovaro], 2);
}

// Cows by lactation up to today: the suckler cow is in her first, the dairy cow in her second;
// here both count as in milk (the suckler cow nurses her calf).
TEST_F(PrognoseDatenbankTest, KueheNachLaktation)
{
    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    TPrognoseTierbestand p(ta);
    p.SetStart(kStichtag);
    p.SetEnde(kStichtag);
    p.BerechnenKuehe(0);
    const TTierbestandTag t = p.GetWerteTag(kStichtag);
    EXPECT_EQ(t[abLak1], 1);
    EXPECT_EQ(t[abLak2], 1);
    EXPECT_EQ(t[abLaktierend], 2);
    EXPECT_EQ(p.GetMaxTiere(), 2);
}

// An animal counts from her arrival to her departure, whatever her farm-site periods say: the
// sold cow's period left open after the sale and the bought heifer's period begun before her
// purchase count only the days she was here, so a one-day forecast agrees with the same day of
// a range.
TEST_F(PrognoseDatenbankTest, NurZwischenZugangUndAbgang)
{
    aendern({QStringLiteral("UPDATE T_STAELLE SET BIS = NULL WHERE TIER = 2"),
        QStringLiteral("UPDATE T_STAELLE SET VON = DATE '2023-01-01' WHERE TIER = 14")});

    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    TPrognoseTierbestand bereich(ta);
    rechnen(bereich, {2024, 1, 1}, {2024, 3, 15});
    const auto kuehe = [](const TTierbestandTag &t) { return t[abBovaro]; };
    const auto rinder = [](const TTierbestandTag &t) { return t[abW12]; };
    EXPECT_EQ(kuehe(bereich.GetWerteTag(QDate(2024, 1, 14))), 2) << "the sold cow before her sale";
    EXPECT_EQ(kuehe(bereich.GetWerteTag(QDate(2024, 1, 15))), 1) << "the day she left";
    EXPECT_EQ(rinder(bereich.GetWerteTag(QDate(2024, 2, 9))), 1) << "before the purchase";
    EXPECT_EQ(rinder(bereich.GetWerteTag(QDate(2024, 2, 10))), 2) << "the day she came";
    einTagWieBereich(ta, bereich, {2024, 1, 1}, {2024, 3, 15});
}

// A one-day forecast equals the same day of every range: on the day a cow calved (the heifer 8
// calves on 2024-01-20) and on the first projected day, when the overdue cow 1 (inseminated
// 2023-05-20, expected 2024-03-05) is projected to calve tomorrow.
TEST_F(PrognoseDatenbankTest, EinTagGleichtDemTagDesBereichs)
{
    aendern({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, NR, DATUM, GESCHLECHT) "
                            "VALUES (8, 1, DATE '2024-01-20', 'W')"),
        QStringLiteral("UPDATE T_STAMMDATEN SET STATUS = 'L' WHERE ID = 8"),
        QStringLiteral("UPDATE T_BESAMUNGEN SET DATUM = DATE '2023-05-20' WHERE TIER = 1")});

    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    const std::pair<QDate, QDate> bereiche[] = {
        {{2024, 1, 1}, {2024, 1, 31}},
        {{2024, 3, 1}, {2024, 4, 30}},
    };
    for (const auto &[start, ende] : bereiche) {
        TPrognoseTierbestand bereich(ta);
        rechnen(bereich, start, ende);
        einTagWieBereich(ta, bereich, start, ende);
    }
    TPrognoseTierbestand kalbetag(ta);
    rechnen(kalbetag, {2024, 1, 20}, {2024, 1, 20});
    EXPECT_EQ(kalbetag.GetWerteTag(QDate(2024, 1, 20))[abLaktierend], 2)
        << "cow 1 (dried off on 2024-01-23) and the heifer that calved that day";
}

// Saving a departure ends the open period on that day; moving it moves the end, removing it
// reopens the period.
TEST_F(PrognoseDatenbankTest, AbgangBeendetDenOffenenZeitraum)
{
    struct Schritt
    {
        const char *verkauft;
        QString bis;
    };
    const Schritt schritte[] = {
        {"2024-02-20", QStringLiteral("2024-02-20")},
        {"2024-02-25", QStringLiteral("2024-02-25")},
        {nullptr, QString()},
    };
    db::Transaction ta(m_database.admin());
    for (const Schritt &s : schritte) {
        SCOPED_TRACE(s.verkauft ? s.verkauft : "none");
        db::Query u(ta, QStringLiteral("UPDATE T_STAMMDATEN SET VERKAUFT = :V WHERE ID = 5"));
        u.setParam(QStringLiteral("V"),
            s.verkauft ? db::Value(QDate::fromString(QString::fromLatin1(s.verkauft), Qt::ISODate))
                       : db::Value());
        u.execute();
        db::Query q(ta, QStringLiteral("SELECT BIS FROM T_STAELLE WHERE TIER = 5"));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.field(0).asDate().value_or(QDate()).toString(Qt::ISODate), s.bis);
    }
}

// Clearing a departure: one typed by mistake (no purchase after it) reopens the period it had
// ended; an animal bought back keeps that end and gets a new period from her purchase on the
// same site, so she counts only while she stood on the farm.
TEST_F(PrognoseDatenbankTest, RueckkaufBeginntEinenNeuenZeitraum)
{
    struct Fall
    {
        const char *name;
        std::optional<QDate> gekauft;
        QStringList zeitraeume; // "von|bis|stall"
    };
    const Fall faelle[] = {
        {"typed by mistake", std::nullopt, {QStringLiteral("2018-01-01||1")}},
        {"an older purchase", QDate(2017, 12, 1), {QStringLiteral("2018-01-01||1")}},
        {"bought back the day she left", QDate(2024, 1, 15), {QStringLiteral("2018-01-01||1")}},
        {"bought back later", QDate(2024, 3, 1),
            {QStringLiteral("2018-01-01|2024-01-15|1"), QStringLiteral("2024-03-01||1")}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        db::Transaction ta(m_database.admin());
        db::Query u(ta,
            QStringLiteral("UPDATE T_STAMMDATEN SET VERKAUFT = NULL, GEKAUFT = :K WHERE ID = 2"));
        u.setParam(QStringLiteral("K"), f.gekauft ? db::Value(*f.gekauft) : db::Value());
        u.execute();
        db::Query q(ta,
            QStringLiteral("SELECT VON, BIS, STALL FROM T_STAELLE WHERE TIER = 2 ORDER BY VON"));
        q.execute();
        QStringList zeitraeume;
        while (q.next())
            zeitraeume << q.field(0).asDate().value_or(QDate()).toString(Qt::ISODate) + u'|'
                    + q.field(1).asDate().value_or(QDate()).toString(Qt::ISODate) + u'|'
                    + QString::number(q.field(2).asInt(0));
        EXPECT_EQ(zeitraeume, f.zeitraeume);
        ta.rollback();
    }

    aendern({QStringLiteral(
        "UPDATE T_STAMMDATEN SET VERKAUFT = NULL, GEKAUFT = '2024-03-01' WHERE ID = 2")});
    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    TPrognoseTierbestand bereich(ta);
    rechnen(bereich, {2024, 1, 1}, {2024, 3, 15});
    const auto kuehe = [&](const QDate &tag) { return bereich.GetWerteTag(tag)[abBovaro]; };
    EXPECT_EQ(kuehe({2024, 1, 14}), 2) << "before her sale";
    EXPECT_EQ(kuehe({2024, 1, 15}), 1) << "the day she left";
    EXPECT_EQ(kuehe({2024, 2, 29}), 1) << "away";
    EXPECT_EQ(kuehe({2024, 3, 1}), 2) << "bought back";
    einTagWieBereich(ta, bereich, {2024, 1, 1}, {2024, 3, 15});
}

// The number of statements does not grow with the herd.
TEST_F(PrognoseDatenbankTest, AbfragenUnabhaengigVonDerHerdengroesse)
{
    const auto abfragen = [] {
        db::Transaction ta(DM->Datenbank(), {.readOnly = true});
        TPrognoseDatenDB daten(ta);
        TPrognoseTierbestand p(daten);
        rechnen(p, {2023, 3, 15}, {2025, 3, 14});
        const int tiere = p.GetMaxTiere();
        p.BerechnenKuehe(0);
        return std::pair(daten.AnzahlAbfragen(), tiere);
    };
    const auto [klein, tiereKlein] = abfragen();
    FuelleGenerierteHerde(m_database.admin(), 600, ProgrammDatum(), 1000);
    m_database.detachAll();
    const auto [gross, tiereGross] = abfragen();
    EXPECT_GT(tiereGross, tiereKlein + 400) << "the generated herd was counted";
    EXPECT_EQ(gross, klein);
    EXPECT_LE(gross, 10);
}

} // namespace
