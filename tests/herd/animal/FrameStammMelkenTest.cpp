// The milking page on a real database: one cow, one calving and eight milking days.
#include <herd/animal/FrameStammMelken.h>

#include <controls/HVcxGrid.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/Testumgebung.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// The SQL in this fixture writes the animal as a literal 1, so this id has to stay the same.
constexpr int kKuh = 1;

// SetUp stores the cow and her data and fills m_info; a test then builds its page with seite() and
// loads it. Tests that change the calvings do so before the page is loaded.
class FrameStammMelkenTest : public Testumgebung
{
protected:
    FrameStammMelkenTest()
        : Testumgebung({.einstellungen = Einstellungsart::MitDatenmodul})
    {
    }

    void SetUp() override
    {
        // A fatal failure in the base ends SetUp here, so no insert runs on a database that was
        // not set up.
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        exec("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
             "STATUSEXT, RASSE) VALUES (1, 'DE 0100000001', 7, 'Berta', '2020-01-01', 'W', "
             "'L', 'N', 1)");
        exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
             "VALUES (1, '2024-03-01', 1, 'W')");
        // The dry period before the calving belongs to no lactation shown here.
        melkung("2024-02-20", "15", "15");
        // No morning milking: the evening's 8 alone makes the day total.
        melkung("2024-03-05", "NULL", "8");
        melkung("2024-03-06", "10", "10");
        melkung("2024-03-07", "11", "11", "PLATZ1, PLATZ2", "3, NULL");
        melkung("2024-03-08", "9", "9");
        melkung("2024-03-09", "12", "NULL", "ART1", "'E'");
        melkung("2024-03-10", "10", "10");
        melkung("2024-03-11", "10", "10");
        melkung("2024-03-12", "13", "13");
        exec("INSERT INTO T_MELKEN_INFO (TIER, ERINNERUNG2, NICHT_IN_TANK, SEPARIEREN_ABEND) "
             "VALUES (1, 'T', 'T', 'T')");
        exec("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Erinnerung-2', 'Euter')");
        // The reminder name was inserted by plain SQL, so the settings object is told of the
        // change before a page is built.
        Einstellungen->EinstellungenChange();
        m_info.TierID = kKuh;
        // Has to agree with the rows in T_KALBUNGEN; tests that add or delete calvings set it
        // again.
        m_info.AnzahlKalbungen = 1;
    }

    // Runs one statement in a transaction of its own and commits it, so that the page can see the
    // row.
    void exec(const QString &sql)
    {
        db::Transaction ta(m_database.admin());
        db::Query q(ta, sql);
        q.execute();
        ta.commit();
    }
    // The amounts go into the SQL as they stand, so "NULL" stores no value. felder and werte
    // belong together and need the same number of entries; a text value brings its own quotes.
    // "ART1" with "'E'" extends the statement to (TIER, DATUM, MENGE1, MENGE2, ART1) and (1,
    // '2024-03-09', 12, NULL, 'E').
    void melkung(const char *datum, const char *m1, const char *m2, const char *felder = nullptr,
        const char *werte = nullptr)
    {
        QString sql = u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2"_s;
        if (felder)
            sql += u", "_s + QString::fromLatin1(felder);
        sql += u") VALUES (1, '%1', %2, %3"_s.arg(
            QString::fromLatin1(datum), QString::fromLatin1(m1), QString::fromLatin1(m2));
        if (werte)
            sql += u", "_s + QString::fromLatin1(werte);
        exec(sql + u')');
    }

    // The page comes back without data; DoUpdatePage loads it. It is given a pointer to m_info,
    // which lives as long as the fixture and so longer than the page in a test.
    std::unique_ptr<TframeStammMelken> seite()
    {
        auto s = std::make_unique<TframeStammMelken>();
        s->SetAktTierInfo(&m_info);
        s->resize(900, 400);
        return s;
    }

    // The grid's rows as "Datum|Tagesmenge|Tag/7-Tage|7-Tage Schnitt|Laktationstage".
    static QStringList zeilen(const THVDBcxGrid &g)
    {
        // Cells are looked up by column name, so the order of the columns in the grid does not
        // matter here.
        const QStringList spalten = {"DATUM", "GESAMTMENGE", "PROZENT", "SCHNITT", "L_TAGE"};
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList z;
            for (const QString &s : spalten)
                z << g.cellText(r, g.gridColumnIndex(s));
            out << z.join(u'|');
        }
        return out;
    }

    TAktTierInfo m_info;
};

} // namespace

TEST_F(FrameStammMelkenTest, ShowsTheLactationWithTheComputedColumns)
{
    auto s = seite();
    s->DoUpdatePage(false);
    EXPECT_EQ(s->GetPageTitle(), u"Melken");
    EXPECT_TRUE(s->GrossKlein());
    EXPECT_EQ(s->Laktation()->count(), 1);
    EXPECT_EQ(s->Laktation()->currentText(), u"1. Laktation");
    EXPECT_EQ(s->KalbungDatum(), QDate(2024, 3, 1));
    // The newest lactation has no next calving to end it: 2026-12-10 is 2024-03-15 plus 1000 days.
    EXPECT_EQ(s->LaktationBis(), QDate(2026, 12, 10));

    // A day with one milking counts with that milking, in its total and in the averages.
    const QStringList erwartet = {
        "05.03.2024|8,00|100 %|8,00|4",
        "06.03.2024|20,00|143 %|14,00|5",
        "07.03.2024|22,00|132 %|16,67|6",
        "08.03.2024|18,00|106 %|17,00|7",
        "09.03.2024|12,00|75 %|16,00|8",
        "10.03.2024|20,00|120 %|16,67|9",
        "11.03.2024|20,00|117 %|17,14|10",
        "12.03.2024|26,00|132 %|19,71|11",
    };
    EXPECT_EQ(zeilen(*s->Liste()), erwartet);
    // The newest day is focused.
    EXPECT_EQ(s->Liste()->currentSourceRow(), 7);

    EXPECT_EQ(s->InfoLabel()->text(), u"Euter, Nicht in Tank, Separieren Abend");
    const THVDBcxGrid &g = *s->Liste();
    // Row 2 is 7 March, stored with place 3 and no second place.
    EXPECT_EQ(g.cellText(2, g.gridColumnIndex(u"PLATZ1TEXT"_s)), u"MP 3");
    EXPECT_EQ(g.cellText(2, g.gridColumnIndex(u"PLATZ2TEXT"_s)), QString());
    // A bucket milking in the morning is marked in the morning band only.
    EXPECT_TRUE(g.cellStyle(4, g.gridColumnIndex(u"MENGE1"_s)).italic);
    EXPECT_EQ(g.cellStyle(4, g.gridColumnIndex(u"START1"_s)).background, QColor(255, 160, 160));
    EXPECT_FALSE(g.cellStyle(4, g.gridColumnIndex(u"MENGE2"_s)).italic);
    EXPECT_FALSE(g.cellStyle(3, g.gridColumnIndex(u"MENGE1"_s)).italic);
}

TEST_F(FrameStammMelkenTest, ChangingTheLactationShowsItsDaysAndReloadKeepsTheRow)
{
    // The second calving splits the days: the newest lactation now starts on 9 March, which counts
    // as day 0.
    exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
         "VALUES (1, '2024-03-09', 2, 'W')");
    m_info.AnzahlKalbungen = 2;
    auto s = seite();
    s->DoUpdatePage(false);
    ASSERT_EQ(s->Laktation()->count(), 2);
    EXPECT_EQ(s->Laktation()->currentIndex(), 1);
    EXPECT_EQ(s->KalbungDatum(), QDate(2024, 3, 9));
    EXPECT_EQ(s->Liste()->rowCount(), 4); // 9th to 12th
    EXPECT_EQ(s->Liste()->cellText(0, s->Liste()->gridColumnIndex(u"L_TAGE"_s)), u"0");

    s->Laktation()->setCurrentIndex(0);
    // QComboBox sends activated only when the user chooses an entry, not on setCurrentIndex, so
    // the signal is sent by hand.
    Q_EMIT s->Laktation()->activated(0);
    EXPECT_EQ(s->KalbungDatum(), QDate(2024, 3, 1));
    EXPECT_EQ(s->LaktationBis(), QDate(2024, 3, 9));
    EXPECT_EQ(s->Liste()->rowCount(), 5); // 5th to 9th: the next calving's day ends it
    EXPECT_EQ(s->Liste()->currentSourceRow(), 4);

    // A reload (after an edit dialog) keeps the focused row and sees new data.
    s->Liste()->setCurrentSourceRow(1);
    // Row 1 is 6 March: 20 in the morning and 10 in the evening make the 30,00 expected after the
    // reload.
    exec("UPDATE T_MELKEN SET MENGE1 = 20 WHERE TIER = 1 AND DATUM = '2024-03-06'");
    s->DatenLaden(false);
    EXPECT_EQ(s->Liste()->currentSourceRow(), 1);
    EXPECT_EQ(s->Liste()->cellText(1, s->Liste()->gridColumnIndex(u"GESAMTMENGE"_s)), u"30,00");
}

TEST_F(FrameStammMelkenTest, ACowWithoutCalvingsShowsHerDaysFromTheBeginning)
{
    exec("DELETE FROM T_KALBUNGEN");
    m_info.AnzahlKalbungen = 0;
    auto s = seite();
    s->DoUpdatePage(true);
    EXPECT_EQ(s->Laktation()->count(), 0);
    EXPECT_FALSE(s->KalbungDatum().isValid());
    // Without a calving the window has no start, so 20 February joins the eight days of March.
    EXPECT_EQ(s->Liste()->rowCount(), 9);
    EXPECT_EQ(s->Liste()->cellText(0, s->Liste()->gridColumnIndex(u"L_TAGE"_s)), QString());
}
