/*
 * Tests the list helpers that need no database. One group covers SQL text: BetriebsstaettenFilter
 * swaps the #column# marker for a farm site condition, and SqlDatumLiteral writes the date used in
 * it. The other group covers BaueListenSpalten, which combines design rows with the field names of
 * a query into grid columns. There a row's line number decides whether it opens a column or is
 * stacked under an earlier one. Most tests are tables of cases, so a new rule usually means a new
 * row.
 */
#include <core/lists/ListenTools.h>
#include <core/lists/ListenToolsSpalten.h>
#include <db/Error.h>

#include <QDate>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// One call of the filter: the input, the expected SQL, and whether a marker was replaced.
struct FilterFall
{
    const char *name;
    QString sql;
    int stall;
    QDate datum;
    QString erwartet;
    bool ersetzt;
};

TEST(ListenToolsTest, BetriebsstaettenFilter)
{
    const QString mitMakro = "SELECT * FROM T_STAMMDATEN S WHERE #S.ID# AND S.ABGANG IS NULL";
    // A single # is no marker and leaves the text alone. Site 0 and negative sites turn the marker
    // into 1=1, even when a date is given. A positive site compares the latest site, or the site
    // on the date if there is one. Of two markers, the first is replaced and the second stays.
    const QList<FilterFall> faelle = {
        {"ohne Makro", "SELECT 1 FROM RDB$DATABASE", 3, {}, "SELECT 1 FROM RDB$DATABASE", false},
        {"ein #", "SELECT '#' FROM X", 3, {}, "SELECT '#' FROM X", false},
        {"alle", mitMakro, 0, {}, "SELECT * FROM T_STAMMDATEN S WHERE 1=1 AND S.ABGANG IS NULL",
         true},
        {"negativ", mitMakro, -1, QDate(2024, 1, 2),
         "SELECT * FROM T_STAMMDATEN S WHERE 1=1 AND S.ABGANG IS NULL", true},
        {"letzte", mitMakro, 7, {},
         "SELECT * FROM T_STAMMDATEN S WHERE ((S.ID IS NULL) OR ((SELECT STALL FROM "
         "P_GET_LETZTE_BETRIEBSSTAETTE(S.ID)) = 7)) AND S.ABGANG IS NULL",
         true},
        {"datum ISO", mitMakro, 12, QDate(2003, 2, 1),
         "SELECT * FROM T_STAMMDATEN S WHERE ((S.ID IS NULL) OR ((SELECT STALL FROM "
         "P_GET_BETRIEBSSTAETTE_DATUM(S.ID, DATE '2003-02-01')) = 12)) AND S.ABGANG IS NULL",
         true},
        {"nur erstes", "A #X# B #Y#", 0, {}, "A 1=1 B #Y#", true},
    };
    for (const FilterFall &f : faelle) {
        // Starts as the opposite of the expected value, so the function must set the flag in both
        // directions to pass.
        bool ersetzt = !f.ersetzt;
        EXPECT_EQ(BetriebsstaettenFilter(f.sql, f.stall, ersetzt, f.datum), f.erwartet) << f.name;
        EXPECT_EQ(ersetzt, f.ersetzt) << f.name;
    }
    EXPECT_EQ(BetriebsstaettenFilter("#A#", 0), "1=1");
}

// The macro names the animal's id column of a design that comes from an exchange file: only a
// column name (optionally behind its source's alias) gets into the condition, never SQL.
TEST(ListenToolsTest, BetriebsstaettenMakroNimmtNurEinenSpaltennamen)
{
    // Accepted are a name or alias.name made of plain identifier characters, $ included. Blanks,
    // tabs and line breaks around the name are trimmed, but one inside it is refused, as are an
    // empty marker, a second dot, a leading digit and quoted names.
    const struct
    {
        const char *makro;
        const char *spalte; // empty: refused
    } faelle[] = {
        {"#S.ID#", "S.ID"},
        {"#Q1.TIER_ID#", "Q1.TIER_ID"},
        {"#TIER$ID#", "TIER$ID"},
        {"# V.TID #", "V.TID"},
        {"##", ""},
        {"# #", ""},
        {"#S.ID) OR (1=1#", ""},
        {"#S.ID IS NULL OR 1=1 OR S.ID#", ""},
        {"#1; DELETE FROM T_STAMMDATEN#", ""},
        {"#S.ID--#", ""},
        {"#S.ID/**/#", ""},
        {"#A.B.C#", ""},
        {"#S.#", ""},
        {"#.ID#", ""},
        {"#1S.ID#", ""},
        {"#S.\"ID\"#", ""},
        {"#\tS.ID\n#", "S.ID"},
        {"#S.\nID#", ""},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.makro);
        const QString sql = QStringLiteral("SELECT * FROM T_STAMMDATEN S WHERE %1 AND 2=2")
                                .arg(QString::fromUtf8(f.makro));
        // The three pairs are no site, latest site and site on a date. With site 0 the column does
        // not even reach the SQL, yet a bad marker must be refused there too.
        for (const auto &[stall, datum] :
            {std::pair{0, QDate()}, std::pair{7, QDate()}, std::pair{12, QDate(2003, 2, 1)}}) {
            bool ersetzt = false;
            if (*f.spalte) {
                const QString ergebnis = BetriebsstaettenFilter(sql, stall, ersetzt, datum);
                EXPECT_TRUE(ersetzt);
                // With site 0 the marker becomes 1=1, so there is no column to look for.
                if (stall > 0)
                    EXPECT_TRUE(ergebnis.contains(
                        QStringLiteral("((%1 IS NULL) OR").arg(QString::fromUtf8(f.spalte))))
                        << ergebnis.toStdString();
                continue;
            }
            try {
                (void)BetriebsstaettenFilter(sql, stall, ersetzt, datum);
                ADD_FAILURE() << "accepted for farm site " << stall;
            } catch (const db::Error &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die Liste enthält")))
                    << e.message().toStdString();
                // The flag keeps its false when the call throws.
                EXPECT_FALSE(ersetzt);
            }
        }
    }
}

TEST(ListenToolsTest, DatumsLiteralIstIsoUnabhaengigVomLocale)
{
    EXPECT_EQ(SqlDatumLiteral(QDate(1999, 12, 31)), "DATE '1999-12-31'");
    // The year is padded to four digits: 24 becomes 0024.
    EXPECT_EQ(SqlDatumLiteral(QDate(24, 3, 5)), "DATE '0024-03-05'");
    // An invalid date throws, so no empty literal can end up in a query.
    EXPECT_THROW((void)SqlDatumLiteral(QDate()), std::invalid_argument);
}

TEST(ListenToolsTest, Spezialfelder)
{
    struct Fall
    {
        QString feld;
        bool laufend, fest;
        int nummer;
    };
    // The prefix is case sensitive, so "s.n1" is an ordinary field. A missing or non-numeric
    // suffix gives number 0, as for "S.N" and "S.Fx".
    const QList<Fall> faelle = {
        {"S.N", true, false, 0},   {"S.N2", true, false, 2},  {"S.F", false, true, 0},
        {"S.F12", false, true, 12}, {"S.Fx", false, true, 0}, {"s.n1", false, false, 1},
        {"Q1.KNR", false, false, 0}, {"", false, false, 0},
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(IstLaufendeNummer(f.feld), f.laufend) << f.feld.toStdString();
        EXPECT_EQ(IstFesterWert(f.feld), f.fest) << f.feld.toStdString();
        EXPECT_EQ(IstSpezialfeld(f.feld), f.laufend || f.fest) << f.feld.toStdString();
        // The number is compared for special fields alone; for the others the column nummer has no
        // effect.
        if (f.laufend || f.fest)
            EXPECT_EQ(SpezialfeldNummer(f.feld), f.nummer) << f.feld.toStdString();
    }
    // The entry is one semicolon-separated text with the label first and last. Number 0 is left
    // out of both the label and the field name.
    EXPECT_EQ(FeldLaufendeNummer(2), "Fortlaufende Nummer (2);S.N2;;F;Fortlaufende Nummer (2)");
    EXPECT_EQ(FeldLaufendeNummer(0), "Fortlaufende Nummer;S.N;;F;Fortlaufende Nummer");
    EXPECT_EQ(FeldFesterWert(0), "Fester Wert;S.F;;F;Fester Wert");
    EXPECT_EQ(FeldFesterWert(3), "Fester Wert (3);S.F3;;F;Fester Wert (3)");
}

ListenDesignZeile zeile(const QString &feld, int z, const QString &titel = {})
{
    ListenDesignZeile d;
    d.feld = feld;
    d.zeile = z;
    d.titel = titel.isEmpty() ? feld : titel;
    d.sichtbar = "T";
    d.autoBreite = "T";
    return d;
}

TEST(ListenSpaltenTest, GestapelteZellenUndNeueSpalte)
{
    QList<ListenDesignZeile> design = {zeile("Q1.KNR", 1, "Nr"), zeile("Q1.NAME", 2, "Name"),
                                       zeile("S.F1", 3, "Fest"), zeile("Q1.GEBDAT", 1, "Geb.")};
    design[2].wert = "x;y";
    // Set on the second line of the stack, the width still applies to the whole column: 200 * 120
    // / 96 = 250.
    design[1].breite = 200;
    const auto a = BaueListenSpalten(design, {"Q1KNR", "Q1NAME", "Q1GEBDAT"}, 120);
    ASSERT_EQ(a.spalten.size(), 2);
    const ListenSpalte &s = a.spalten[0];
    EXPECT_EQ(s.titel, "Nr\nName\nFest");
    ASSERT_EQ(s.zeilen.size(), 3);
    EXPECT_EQ(s.zeilen[1].feld, "Q1NAME");
    EXPECT_EQ(s.zeilen[2].art, ListenZellenZeile::Art::FesterWert);
    EXPECT_EQ(s.zeilen[2].wert, "x;y");
    // The stacked column cannot be sorted, while the single-line column next to it can.
    EXPECT_FALSE(s.sortierbar);
    EXPECT_EQ(s.breite, 250); // 200 at 120 dpi
    EXPECT_TRUE(a.gestapelt);
    EXPECT_EQ(a.spalten[1].name, "Q1GEBDAT");
    EXPECT_TRUE(a.spalten[1].sortierbar);
}

TEST(ListenSpaltenTest, StatusSpalteStapeltNicht)
{
    const QList<ListenDesignZeile> design = {zeile("Q1.KNR", 1), zeile("Q1.STATUSIDX", 1),
                                             zeile("Q1.NAME", 2)};
    const auto a = BaueListenSpalten(design, {"Q1KNR", "Q1STATUSIDX", "Q1NAME"});
    ASSERT_EQ(a.spalten.size(), 2);
    EXPECT_EQ(a.spalten[0].zeilen.size(), 2); // NAME stacked below KNR, past the status column
    EXPECT_TRUE(a.spalten[1].status);
    EXPECT_EQ(a.spalten[1].breite, 20);
    EXPECT_TRUE(a.spalten[1].titel.isEmpty());
}

TEST(ListenSpaltenTest, VersteckteUeberschriftTierIdUndFehlendeFelder)
{
    // Four fates of a field. The heading field stays as a hidden column, the animal's id is
    // reported in tierId without a column, Q9.FEHLT is dropped because the query lacks it, and
    // EXTRA is appended because the design lacks it.
    QList<ListenDesignZeile> design = {zeile("Q1.GRUPPE", 1), zeile("TIERID", 1),
                                       zeile("Q1.KNR", 1), zeile("Q9.FEHLT", 1)};
    design[0].ueberschrift = "T";
    design[1].sichtbar = "F";
    design[1].tierId = "T";
    const auto a = BaueListenSpalten(design, {"Q1GRUPPE", "TIERID", "Q1KNR", "EXTRA"}, 96, 300);
    EXPECT_EQ(a.tierId, "TIERID");
    EXPECT_EQ(a.ueberschrift, 0);
    EXPECT_FALSE(a.spalten[0].sichtbar);
    QStringList namen;
    for (const auto &s : a.spalten)
        namen << s.name;
    EXPECT_EQ(namen, QStringList({"Q1GRUPPE", "Q1KNR", "EXTRA"}));
}

TEST(ListenSpaltenTest, Terminliste)
{
    struct Fall
    {
        QStringList felder;
        bool erledigenSichtbar;
        bool termin;
        int erledigenSpalte;
    };
    // A list counts as an appointment list if it has TERMIN_ID, even when ERLEDIGEN is hidden. The
    // index of the ERLEDIGEN column is set when the list is one and the column is visible;
    // otherwise it is -1.
    const QList<Fall> faelle = {
        {{"Q1.ERLEDIGEN", "Q1.TERMIN_ID", "Q1.TERMIN"}, true, true, 0},
        {{"Q1.ERLEDIGEN", "Q1.TERMIN"}, true, false, -1},
        {{"Q1.ERLEDIGEN", "Q1.TERMIN_ID", "Q1.TERMIN"}, false, true, -1},
    };
    for (const Fall &f : faelle) {
        QList<ListenDesignZeile> design;
        QStringList abfrage;
        for (const QString &feld : f.felder) {
            design << zeile(feld, 1);
            abfrage << FeldOhnePunkt(feld);
        }
        // ERLEDIGEN comes first in each case, so row 0 is the one to hide.
        design[0].sichtbar = f.erledigenSichtbar ? "T" : "F";
        const auto a = BaueListenSpalten(design, abfrage);
        EXPECT_EQ(a.terminliste, f.termin) << f.felder.join(',').toStdString();
        EXPECT_EQ(a.erledigenSpalte, f.erledigenSpalte) << f.felder.join(',').toStdString();
    }
}

TEST(ListenSpaltenTest, BreitenUndAutomatischeBreite)
{
    QList<ListenDesignZeile> design = {zeile("Q1.A", 1), zeile("Q1.B", 1)};
    design[0].breite = 900;
    design[0].autoBreite = "F";
    design[1].autoBreite = "F";
    const auto a = BaueListenSpalten(design, {"Q1A", "Q1B"}, 96, 500);
    // The requested 900 is cut to 450, nine tenths of the 500 passed in.
    EXPECT_EQ(a.spalten[0].breite, 450);
    EXPECT_FALSE(a.autoBreite);
    EXPECT_TRUE(a.spalten[0].groesseAenderbar); // none allowed: all become sizable
    EXPECT_TRUE(a.spalten[1].groesseAenderbar);
}

// A stored design outside what the dialogs allow (an imported file, an old database) builds a
// grid of bounded size.
TEST(ListenSpaltenTest, ZeileUndBreiteAusserhalbWerdenBegrenzt)
{
    QList<ListenDesignZeile> design
        = {zeile("Q1.A", 1), zeile("Q1.B", 100000), zeile("Q1.C", -5), zeile("Q1.D", 1)};
    design[0].breite = 2147483647;
    design[3].breite = -300;
    const auto a = BaueListenSpalten(design, {"Q1A", "Q1B", "Q1C", "Q1D"});
    ASSERT_EQ(a.spalten.size(), 3);
    EXPECT_EQ(a.spalten[0].zeilen.size(), 99);
    EXPECT_EQ(a.spalten[0].titel.count(u'\n'), 98);
    EXPECT_EQ(a.spalten[0].breite, 999);
    EXPECT_EQ(a.spalten[1].zeilen.size(), 1); // a line below 1 starts a column as line 1 does
    EXPECT_EQ(a.spalten[2].breite, 0);
}

TEST(ListenSpaltenTest, ZellenText)
{
    // With true, blank lines at the end are dropped, including one that holds a space. A leading
    // empty line stays, so "b" remains on the second line.
    EXPECT_EQ(ListenZellenText({"a", "", " "}, false), "a\n\n ");
    EXPECT_EQ(ListenZellenText({"a", "", " "}, true), "a");
    EXPECT_EQ(ListenZellenText({"", "b"}, true), "\nb");
}

} // namespace
