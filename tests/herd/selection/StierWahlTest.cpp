// The bull selection on a real database: the bulls of the inseminations, found by typing.
#include <herd/selection/FStierWahl.h>

#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/Testumgebung.h>

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the bull selection on a database that holds one cow and four inseminations by three
// bulls. The tests open the dialog, compare its grid with those inseminations, narrow it by typing
// in the search field and confirm with Enter. zeilen() turns the first three columns of a row into
// one string for the comparison.
class StierWahlTest : public Testumgebung
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp merely returns from it, so without this check the
        // inserts would run on a half-prepared environment.
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        db::Transaction ta(m_database.admin());
        const auto exec = [&](const QString &sql) {
            db::Query q(ta, sql);
            q.execute();
        };
        exec(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
             "STATUSEXT, RASSE) VALUES (1, 'DE 0100000001', 7, 'Berta', '2020-01-01', 'W', "
             "'B', 'N', 1)"_s);
        // Goldkind appears twice and must become one row with the later date, 01.02.2024. The bull
        // without a name is known by his number alone.
        const char *const besamungen[] = {
            "'2024-01-05', 1, 'Goldkind', 'DE 123'",
            "'2024-02-01', 2, 'Goldkind', 'DE 123'",
            "'2023-05-01', 1, 'Anton', 'DE 9'",
            "'2023-06-01', 2, NULL, 'AT 77'",
        };
        for (const char *b : besamungen) {
            exec(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES (1, %1)"_s.arg(
                QString::fromLatin1(b)));
        }
        ta.commit();
    }

    static QStringList zeilen(const THVDBcxGrid &g)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r)
            out << g.cellText(r, 0) + u'|' + g.cellText(r, 1) + u'|' + g.cellText(r, 2);
        return out;
    }
};

} // namespace

TEST_F(StierWahlTest, ListsTheBullsAndClosesWithTheOneFoundByTyping)
{
    TfrmStierWahl f;
    EXPECT_EQ(f.windowTitle(), u"Stier Wahl");
    EXPECT_EQ(zeilen(*f.Grid()),
        (QStringList{"Anton|DE 9|01.05.2023", "Goldkind|DE 123|01.02.2024", "|AT 77|01.06.2023"}));
    // A bull is found by name in any case, or by number when the name is empty.
    EXPECT_TRUE(f.GeheZuStier(u"anton"_s, {}));
    EXPECT_EQ(f.Stier(), u"Anton");
    EXPECT_TRUE(f.GeheZuStier({}, u"AT 77"_s));
    EXPECT_EQ(f.Nummer(), u"AT 77");
    EXPECT_FALSE(f.GeheZuStier(u"Xaver"_s, u"XX 1"_s));

    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Typed words are matched one by one: "old" and "k" both occur in "Goldkind", although "old k"
    // as a whole does not.
    QTest::keyClicks(f.Suche(), u"old k"_s);
    EXPECT_EQ(f.Grid()->rowCount(), 1);
    QTest::keyClick(f.Suche(), Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Stier(), u"Goldkind");
    EXPECT_EQ(f.Nummer(), u"DE 123");
}

TEST_F(StierWahlTest, NothingFoundCannotBeConfirmed)
{
    TfrmStierWahl f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::keyClicks(f.Suche(), u"Silber"_s);
    EXPECT_EQ(f.Grid()->rowCount(), 0);
    EXPECT_EQ(f.Grid()->emptyText(), u"< Keine Stiere in der Auswahl >");
    // Enter has no row to take here, so the dialog must stay open and hand back no bull.
    QTest::keyClick(f.Suche(), Qt::Key_Return);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Stier(), QString());
}
