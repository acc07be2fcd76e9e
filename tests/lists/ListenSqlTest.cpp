// The database side of list designs and search masks: the SQL the database builds from a
// definition, what it refuses, and the rows it keeps in step.
#include "ListenFixture.h"

#include <controls/DBTools.h>
#include <db/Error.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QSet>

namespace {

// Feeds semicolon-separated design texts to the database and checks the SELECT it builds, the
// German reason it gives when it refuses, and the animals the SELECT finds. Some tests call
// P_GEN_SQL directly through gen() and run its text with namen(); others write rows to T_LISTEN or
// T_MASKEN and read back what the database put into them. Both ways work on the herd of
// ListenFixture, so expected names follow from its dates and sexes. The last two tests measure
// titles and sample texts with font metrics and compare them with the stored column widths.
struct GenErgebnis
{
    QString sql;
    QString sqlSw;
    QString fehler; // the German reason of a refusal
};

class ListenSqlTest : public ListenFixture
{
protected:
    // Conditions are groups of field, comparison, value and link to the next group, all separated
    // by ";", with an empty link after the last one. Sorting is pairs of field and direction. The
    // first source is fixed to 1, the animals; q2, f1 and f2 go in as NULL unless a test sets
    // them. The result carries either SQL or a reason in fehler, so callers look at fehler first.
    GenErgebnis gen(const QString &felder, const QString &bedingungen, const QString &sortierung,
        const QString &dist = "F", std::optional<int> q2 = {}, std::optional<int> f1 = {},
        std::optional<int> f2 = {})
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            "EXECUTE PROCEDURE P_GEN_SQL(1, :Q2, NULL, :F1, :F2, NULL, NULL, :D, "
            ":F, :B, :S)");
        q.setParam("Q2", q2);
        q.setParam("F1", f1);
        q.setParam("F2", f2);
        q.setParam("D", dist);
        q.setParam("F", felder);
        q.setParam("B", bedingungen);
        q.setParam("S", sortierung);
        GenErgebnis e;
        try {
            q.execute();
            if (q.next()) {
                e.sql = q.field(0).asString();
                e.sqlSw = q.field(1).asString();
            }
        } catch (const db::Error &ex) {
            // The message texts must be loaded before DBFehlerText can turn the engine's error
            // into the German reason.
            SetDBFehlerTexte(LeseDBFehlerTexte(ta));
            if (DBFehlerText(ex, e.fehler))
                e.fehler = e.fehler.section(u'\n', 1); // the reason after the heading
            else
                e.fehler = "?? " + ex.status().engineText;
        }
        return e;
    }

    // Runs a generated SELECT and returns its Q1NAME column, so the design has to contain Q1.NAME.
    // The generated text still holds the farm-site marker and must pass through
    // BetriebsstaettenFilter before it can run; 0 stands for all sites.
    QStringList namen(const QString &sql)
    {
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true});
        db::Query q(ta, BetriebsstaettenFilter(sql, 0));
        q.execute();
        QStringList n;
        while (q.next())
            n.append(q.field("Q1NAME").asString());
        return n;
    }
};

// Outside literals the statement holds nothing but what the generator writes: no ";", no
// comment, no second statement.
bool nurEinSelect(const QString &sql)
{
    // A refused design leaves the text empty, which fails here too.
    if (!sql.startsWith("SELECT "))
        return false;
    bool inText = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal flips the flag twice and so stays inside the text: in
        // 'O''Brien' the scan leaves the literal at the second quote and enters it again at the
        // third.
        if (c == u'\'')
            inText = !inText;
        else if (!inText && (c == u';' || sql.mid(i, 2) == "--" || sql.mid(i, 2) == "/*"))
            return false;
    }
    // A literal still open at the end means a quote was not doubled, so the text counts as broken
    // even without a forbidden character.
    return !inText;
}

TEST_F(ListenSqlTest, BedingungenUndSortierungWaehlenDieRichtigenTiere)
{
    // Three conditions joined by AND. Berta and Clara both have status T and no sale date, but
    // dry-off is 10 days away for Berta and 120 for Clara, so the limit of 14 leaves Berta alone.
    // IS NULL takes no value, hence the empty place after it.
    const GenErgebnis e = gen("Q1.STATUSIDX;Q1.KNRDISPLAY;S.N1;Q1.NAME;Q1.TROCKENSTELLEN",
        "Q1.STATUS;=;T;AND;Q1.TAGE_BIS_TROCKEN;<=;14;AND;Q1.VERKAUFT;IS NULL;;",
        "Q1.TROCKENSTELLEN;ASC");
    // Stops the test here on a refusal, since the SQL would be empty and the later checks would
    // say nothing about the cause.
    ASSERT_TRUE(e.fehler.isEmpty()) << e.fehler.toStdString();
    EXPECT_TRUE(nurEinSelect(e.sql)) << e.sql.toStdString();
    // The farm-site marker comes before any literal.
    EXPECT_LT(e.sql.indexOf("#Q1.ID#"), e.sql.indexOf("'"));
    EXPECT_EQ(namen(e.sql), QStringList({"Berta"}));
    // One result column per ordinary field, in order, named without the dot.
    db::Transaction ta(DM->Datenbank(), {.readOnly = true});
    db::Query q(ta, BetriebsstaettenFilter(e.sql, 0));
    q.execute();
    QStringList spalten;
    for (int i = 0; i < q.columnCount(); ++i)
        spalten << q.columnName(i);
    // Five fields were asked for and four columns come back: S.N1 gives no result column, so code
    // that reads by position must not count it.
    EXPECT_EQ(spalten, QStringList({"Q1STATUSIDX", "Q1KNRDISPLAY", "Q1NAME", "Q1TROCKENSTELLEN"}));
    q.close();

    // OR and IN lists (quoted or not), numbers, NOT IN, DISTINCT with a shown sort.
    EXPECT_EQ(
        namen(gen("Q1.NAME", "Q1.NAME;IN;('Clara', Dora);OR;Q1.NAME;=;Berta;", "Q1.NAME;DESC", "T")
                  .sql),
        QStringList({"Dora", "Clara", "Berta"}));
    // Emil is 30 days old and thus under 2 months; the next youngest, Dora, has 610 days. One
    // expected row needs no sorting.
    EXPECT_EQ(namen(gen("Q1.NAME", "Q1.ALTER_MONATE;<;2;", "").sql), QStringList({"Emil"}));
    EXPECT_EQ(namen(gen("Q1.NAME", "Q1.GESCHLECHT;NOT IN;W;", "").sql), QStringList({"Emil"}));
}

// A text that carries SQL must either be refused with a reason or end up as a plain compared
// value. Because ";" separates the parts, "x'); DROP TABLE T_LISTEN; --;" is cut after "x')", and
// " DROP TABLE T_LISTEN" lands in the place of the link, which is why the reason speaks of a link.
TEST_F(ListenSqlTest, FeindlicheDesignsWerdenAbgelehntOderAlsWertGenommen)
{
    struct Fall
    {
        const char *name;
        QString felder;
        QString bedingungen;
        QString sortierung;
        const char *fehler; // nullptr: accepted
        QStringList tiere = {}; // the animals an accepted design shows
    };
    // Reasons quote at most 20 characters of a wrong comparison, link or direction: "ASC, (SELECT
    // 1 FROM RDB$DATABASE)" appears as "ASC, (SELECT 1 FROM ". Unknown fields are quoted longer,
    // here up to 25 characters. The accepted cases show both sides of quoting: no animal equals
    // the odd text, and all five differ from it.
    const Fall faelle[] = {
        {"Feld nicht im Katalog", "Q1.PASSWORT", "", "",
            "Das Feld \"Q1.PASSWORT\" gibt es in den Datenquellen der Liste nicht."},
        {"Tabelle statt Feld", "Q1.NAME;RDB$USERS.SEC$USER_NAME", "", "",
            "Das Feld \"RDB$USERS.SEC$USER_NAME\" gibt es in den Datenquellen der Liste nicht."},
        {"Quelle ohne Wahl", "Q2.DATUM", "", "",
            "Das Feld \"Q2.DATUM\" gibt es in den Datenquellen der Liste nicht."},
        {"DROP im Feld", "Q1.NAME FROM T_STAMMDATEN; DROP TABLE T_LISTEN --", "", "",
            "Das Feld \"Q1.NAME FROM T_STAMMDATEN\" gibt es in den Datenquellen der Liste nicht."},
        {"DROP nach dem Wert", "Q1.NAME", "Q1.NAME;=;x'); DROP TABLE T_LISTEN; --;", "",
            "Die Verknüpfung \" DROP TABLE T_LISTEN\" ist nicht erlaubt."},
        {"SQL im Wert bleibt Text", "Q1.NAME", "Q1.NAME;=;x') OR ('1'='1;", "", nullptr, {}},
        {"Anfuehrungszeichen im Wert", "Q1.NAME", "Q1.NAME;<>;O'Brien' OR '1'='1;", "Q1.NAME;ASC",
            nullptr, {"Berta", "Clara", "Dora", "Emil", "Frida"}},
        {"Raute im Wert", "Q1.NAME", "Q1.NAME;=;#Q1.ID#;", "",
            "Das Zeichen # ist in einer Bedingung nicht erlaubt."},
        {"Operator ausserhalb", "Q1.NAME", "Q1.NAME;LIKE;B%;", "",
            "Der Vergleich \"LIKE\" ist nicht erlaubt."},
        {"Operator mit SQL", "Q1.NAME", "Q1.NAME;= 'x' OR 1=1 OR Q1.NAME =;x;", "",
            "Der Vergleich \"= 'x' OR 1=1 OR Q1.N\" ist nicht erlaubt."},
        {"Verknuepfung ausserhalb", "Q1.NAME", "Q1.NAME;=;a;OR 1=1 OR;Q1.NAME;=;b;", "",
            "Die Verknüpfung \"OR 1=1 OR\" ist nicht erlaubt."},
        {"Richtung ausserhalb", "Q1.NAME", "", "Q1.KNR;ASC, (SELECT 1 FROM RDB$DATABASE)",
            "Die Sortierung \"ASC, (SELECT 1 FROM \" ist nicht erlaubt."},
        {"Vergleich ohne Wert", "Q1.NAME", "Q1.KNRDISPLAY;>;;", "",
            "Die Bedingung zum Feld \"Kuh-Nr.\" braucht einen Wert."},
        {"Sortieren nach Symbol", "Q1.NAME", "", "Q1.STATUSIDX;ASC",
            "Nach dem Feld \"Status-Symbol\" kann nicht sortiert werden."},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const GenErgebnis e = gen(f.felder, f.bedingungen, f.sortierung);
        if (f.fehler) {
            // Prints the SQL on a mismatch, so a design accepted by mistake shows what was made of
            // it.
            EXPECT_EQ(e.fehler, QString::fromUtf8(f.fehler)) << e.sql.toStdString();
            EXPECT_TRUE(e.sql.isEmpty());
        } else {
            ASSERT_TRUE(e.fehler.isEmpty()) << e.fehler.toStdString();
            EXPECT_TRUE(nurEinSelect(e.sql)) << e.sql.toStdString();
            EXPECT_EQ(namen(e.sql), f.tiere);
        }
    }
    // The table named in the DROP texts is still in the database's own catalogue after all cases
    // have run.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_LISTEN'"),
        QStringList({"1"}));
}

TEST_F(ListenSqlTest, DieLaengsteDefinitionPasstInDieSpalten)
{
    // 1000 characters each: many fields, an IN list of quotes, a long sort.
    QStringList felder;
    // Each name takes 7 characters and a separator, so the loop ends with 124 fields and 991
    // characters.
    while (felder.join(';').size() < 990)
        felder << "Q1.NAME";
    QString liste = "Q1.NAME;IN;";
    // Quotes are the worst case for length because each one has to be doubled inside a literal.
    // The 11 characters of the start grow by 2 per round to 997, and "x;" makes 999, so the later
    // left(1000) cuts nothing.
    while (liste.size() < 996)
        liste += "',";
    liste += "x;";
    QStringList sort;
    // 76 pairs of 12 characters with their separators give 987 characters.
    while (sort.join(';').size() < 985)
        sort << "Q1.NAME;DESC";
    const GenErgebnis e = gen(felder.join(';'), liste.left(1000), sort.join(';'));
    ASSERT_TRUE(e.fehler.isEmpty()) << e.fehler.toStdString();
    EXPECT_LE(e.sql.size(), 8000);
    const int id = neueListe("Lang", felder.join(';'), liste.left(1000), sort.join(';'));
    // The row stores SQL as long as what the direct call returned, so nothing was cut off on the
    // way into the column.
    EXPECT_EQ(rows("SELECT CHAR_LENGTH(SQL) FROM T_LISTEN WHERE ID = :L", {{"L", id}}),
        QStringList({QString::number(e.sql.size())}));
    // The long statement must also run. No animal is named with quotes, commas or an x, so it
    // finds none.
    EXPECT_TRUE(namen(e.sql).isEmpty());
}

TEST_F(ListenSqlTest, DieDatenbankHaeltSqlUndLayoutImSchritt)
{
    // Cow numbers 11, 12, 13 and 15 fix the expected order. Emil drops out as a male; Frida stays
    // although she has left, since no condition asks about departure.
    const int id = neueListe(
        "Kühe", "Q1.KNRDISPLAY;Q1.NAME;S.F1", "Q1.GESCHLECHT;=;W;", "Q1.KNRDISPLAY;ASC");
    // A value written into SQL is not kept.
    exec("UPDATE T_LISTEN SET SQL = 'SELECT 1 FROM RDB$DATABASE', SQL_SW = NULL WHERE ID = :L",
        {{"L", id}});
    EXPECT_EQ(namenDerListe(id), QStringList({"Berta", "Clara", "Dora", "Frida"}));
    // SQL_SW was set to NULL above and is filled again, so both texts are rebuilt from the
    // definition on an update.
    EXPECT_TRUE(rows("SELECT SQL_SW FROM T_LISTEN WHERE ID = :L", {{"L", id}})
                    .value(0)
                    .startsWith("SELECT S.ID, S.NAME, S.NUMMER FROM V_STAMMDATEN_EX2 Q1"));
    EXPECT_EQ(
        rows("SELECT FELD, TITEL, TIER_ID FROM P_GET_LISTE_BILDSCHIRM_FELDER(:L)", {{"L", id}}),
        QStringList({"Q1.KNRDISPLAY|Kuh-Nr.|F", "Q1.NAME|Name|F", "S.F1|Fester Wert|F"}));

    // The layout of a field that stays is kept; new fields come in order, a field that leaves
    // loses its rows.
    exec("UPDATE T_LISTEN_BILDSCHIRM SET TITEL = 'Rufname' WHERE LISTE = :L AND FELD = 'Q1.NAME'",
        {{"L", id}});
    exec("UPDATE T_LISTEN SET FELDER = 'Q1.NAME;Q1.GEBDAT;S.N1' WHERE ID = :L", {{"L", id}});
    EXPECT_EQ(rows("SELECT FELD, TITEL FROM P_GET_LISTE_BILDSCHIRM_FELDER(:L)", {{"L", id}}),
        QStringList({"Q1.NAME|Rufname", "Q1.GEBDAT|Geburtsdatum", "S.N1|Nr."}));
    // The print layout follows the new field order too: the left positions rise from 21 over 53 to
    // 86.
    EXPECT_EQ(rows("SELECT FELD, L_POSITION FROM P_GET_LISTE_DRUCK_FELDER(:L)", {{"L", id}}),
        QStringList({"Q1.NAME|21", "Q1.GEBDAT|53", "S.N1|86"}));

    // A refused definition leaves the row as it was.
    EXPECT_THROW(
        exec("UPDATE T_LISTEN SET FELDER = 'Q1.GEHEIM' WHERE ID = :L", {{"L", id}}), db::Error);
    EXPECT_EQ(rows("SELECT FELDER FROM T_LISTEN WHERE ID = :L", {{"L", id}}),
        QStringList({"Q1.NAME;Q1.GEBDAT;S.N1"}));

    // Two sources: the calvings of the cows.
    const int kalbungen = neueListe("Kalbungen", "Q1.NAME;Q2.NR", "", "Q1.NAME;ASC", 2, 134, 201);
    EXPECT_EQ(namenDerListe(kalbungen), QStringList({"Berta", "Clara", "Frida"}));
    // Deleting the list is enough: its print rows disappear without a statement of their own.
    exec("DELETE FROM T_LISTEN WHERE ID = :L", {{"L", id}});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T_LISTEN_DRUCK WHERE LISTE = :L", {{"L", id}}),
        QStringList({"0"}));
}

// The database replaces the QUERY given on insert with the FROM and WHERE it builds from
// BEDINGUNGEN; the tests insert 'egal' to show that the given text does not survive. Values may
// come quoted or bare, so 'W' and T,R both end as proper literals, and a quote inside a value is
// doubled.
TEST_F(ListenSqlTest, SuchmaskenFilter)
{
    struct Fall
    {
        const char *name;
        QString bedingungen;
        QString query; // or the refusal
    };
    const Fall faelle[] = {
        {"ohne Filter", "", " FROM V_TIERWAHL_BASIS T"},
        {"alte Form mit Anfuehrungszeichen", "GESCHLECHT;=;'W';",
            " FROM V_TIERWAHL_BASIS T WHERE (T.GESCHLECHT = 'W')"},
        {"Liste und oder", "STATUS;IN;T,R;OR;GESCHLECHT;<>;M;",
            " FROM V_TIERWAHL_BASIS T WHERE (T.STATUS IN ('T', 'R') OR T.GESCHLECHT <> 'M')"},
        {"fremde Spalte", "NAME;=;x;", "Nach \"NAME\" kann eine Suchmaske nicht filtern."},
        {"Vergleich ausserhalb", "STATUS;>;A;", "Der Vergleich \">\" ist nicht erlaubt."},
        {"Wert mit SQL", "STATUS;=;T') OR (1=1;",
            " FROM V_TIERWAHL_BASIS T WHERE (T.STATUS = 'T'') OR (1=1')"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        QString ergebnis;
        try {
            // The cases share the name Test, so the row of the previous case has to go first.
            exec("DELETE FROM T_MASKEN WHERE NAME = 'Test'");
            exec("INSERT INTO T_MASKEN (NAME, QUERY, BEDINGUNGEN) VALUES ('Test', 'egal', :B)",
                {{"B", f.bedingungen}});
            // The brackets protect the leading blank that belongs to QUERY while the row passes
            // through text; chopped and mid take them off again.
            ergebnis = rows("SELECT '[' || QUERY || ']' FROM T_MASKEN WHERE NAME = 'Test'")
                           .value(0)
                           .chopped(1)
                           .mid(1);
        } catch (const db::Error &ex) {
            // The transaction inside exec() has ended by the time the error arrives here, so the
            // message texts need a new one.
            db::Transaction ta(DM->Datenbank());
            SetDBFehlerTexte(LeseDBFehlerTexte(ta));
            DBFehlerText(ex, ergebnis);
            // Keeps the reason and drops the heading line, as gen() does. Built query and refusal
            // share one variable, so a single comparison serves both kinds of case.
            ergebnis = ergebnis.section(u'\n', 1);
        }
        EXPECT_EQ(ergebnis, f.query);
    }
    // Runs the filter of the last case: the whole text counts as one status value, which no animal
    // has. Read as SQL, 1=1 would have matched the herd.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM V_TIERWAHL_BASIS T WHERE (T.STATUS = 'T'') OR (1=1')"),
        QStringList({"0"}));
}

TEST_F(ListenSqlTest, DesignFelderDerQuellen)
{
    // The labels name their source in brackets. The status symbol is marked F for sorting, in line
    // with the refusal to sort by it.
    EXPECT_EQ(rows("SELECT KOMBI, FELD, SORTIERUNG FROM P_GET_DESIGN_FELDER(1, 2, NULL) "
                   "WHERE FELD IN ('Q1.NAME', 'Q1.STATUSIDX', 'Q2.DATUM')"),
        QStringList({"Status-Symbol (Tiere)|Q1.STATUSIDX|F", "Name (Tiere)|Q1.NAME|T",
            "Kalbedatum (Kalbungen)|Q2.DATUM|T"}));
    // The same source twice: the names stay unique.
    EXPECT_EQ(rows("SELECT KOMBI FROM P_GET_DESIGN_FELDER(1, 1, 0) WHERE FELD LIKE '%.NAME'"),
        QStringList({"Name (1: Tiere)", "Name (2: Tiere)"}));
    // Without any source there is nothing to choose from, and the procedure answers with no rows
    // instead of an error.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM P_GET_DESIGN_FELDER(0, 0, 0)"), QStringList({"0"}));
}

// Every list the farm starts with, and one the wizard makes with many fields, prints inside its
// A4 sheet, and no column's bold title runs into the next one's.
TEST_F(ListenSqlTest, GedruckteListenPassenAufsBlatt)
{
    // The farm's first list, as a new database ships it, and a long one.
    neueListe("Alle Tiere im Bestand",
        "Q1.STATUSIDX;Q1.KNRDISPLAY;Q1.NUMMER;Q1.NAME;Q1.GEBDAT;Q1.GESCHLECHT;Q1.STATUSTEXT;"
        "Q1.LAKTATION;Q1.BETRIEB");
    // The nine fields of the first list and three more, to crowd the line.
    neueListe("Viele Felder",
        "Q1.STATUSIDX;Q1.KNRDISPLAY;Q1.NUMMER;Q1.NAME;Q1.GEBDAT;Q1.GESCHLECHT;Q1.STATUSTEXT;"
        "Q1.LAKTATION;Q1.BETRIEB;Q1.L_BESAMUNG;Q1.SOLL_KALBEN;Q1.TROCKENSTELLEN");
    QFont schrift(QStringLiteral("Arial"));
    schrift.setPointSizeF(9);
    schrift.setBold(true);
    const QFontMetricsF masse(schrift);
    // Font widths come in pixels, the layout in millimetres: at 96 dpi one pixel is about 0.26 mm.
    const double mmJePixel = 25.4 / masse.fontDpi();
    // The order by list, line and position matters, because the loop compares a title with the one
    // before it. The status symbol's title is blanked and takes no part in the overlap check.
    const QStringList zeilen
        = rows("SELECT L.BEZEICHNUNG, L.PAPIER_AUSRICHTUNG, COALESCE(L.RAND_LINKS, 0) + "
               "COALESCE(L.RAND_RECHTS, 0), D.ZEILE, D.L_POSITION, COALESCE(D.BREITE, 0), "
               "D.AUSRICHTUNG, IIF(D.FELD LIKE '%STATUSIDX', '', COALESCE(D.TITEL, '')) "
               "FROM T_LISTEN_DRUCK D JOIN T_LISTEN L ON L.ID = D.LISTE WHERE D.SICHTBAR = 'T' "
               "ORDER BY L.ID, D.ZEILE, D.L_POSITION");
    ASSERT_FALSE(zeilen.isEmpty());
    QSet<QString> listen;
    QString vorige; // list and line of the previous title
    double vorigesEnde = 0;
    for (const QString &z : zeilen) {
        const QStringList f = z.split(u'|');
        // A title containing "|" would shift the parts, so the count is checked before they are
        // used by index.
        ASSERT_EQ(f.size(), 8) << z.toStdString();
        listen.insert(f[0]);
        // Positions count from the left margin, so both margins come off the sheet: 20 mm of
        // margins in portrait leave 190.
        const int breite = (f[1] == "Q" ? 297 : 210) - f[2].toInt();
        const int links = f[4].toInt();
        const int spalte = f[5].toInt();
        EXPECT_LE(links + spalte, breite) << "beyond the sheet: " << z.toStdString();
        const double titel = masse.horizontalAdvance(f[7]) * mmJePixel;
        // Where the text itself begins, by alignment. A 12 mm title in a 20 mm column at 50 starts
        // at 58 when right-aligned, at 50 when left-aligned and at 54 when centred.
        const double anfang = f[6] == "R" ? links + spalte - titel
            : f[6] == "L"                 ? links
                                          : links + (spalte - titel) / 2;
        const QString hier = f[0] + u'|' + f[3];
        if (hier == vorige && !f[7].isEmpty())
            EXPECT_GE(anfang, vorigesEnde) << "titles overlap: " << z.toStdString();
        // A column without a title leaves the end of the last title standing, so a title that runs
        // across it into the one after is still found. A new list or line starts again from 0 or
        // from its own first title.
        if (!f[7].isEmpty() || hier != vorige)
            vorigesEnde = f[7].isEmpty() ? 0 : anfang + titel;
        vorige = hier;
    }
    // Makes sure the loop really saw both lists; a list without visible print rows would otherwise
    // pass unnoticed.
    EXPECT_TRUE(listen.contains("Alle Tiere im Bestand"));
    EXPECT_TRUE(listen.contains("Viele Felder"));
}

// What matters is readable at the shipped widths, in the program's own font: the header, a
// full date, the longest ear tag.
TEST_F(ListenSqlTest, VorgegebeneBreitenZeigenTitelDatumUndOhrmarke)
{
    const QFontMetrics text(QApplication::font());
    const QFontMetrics &titel = text;
    // Cell and header padding of the grid, and the header's sort mark. (The status icons'
    // column shows no text.)
    const auto noetig = [&](const QString &kopf, const QString &typ, const QString &feld) {
        int n = titel.horizontalAdvance(kopf) + 18;
        if (typ == "DATE")
            n = std::max(n, text.horizontalAdvance("30.09.2024") + 12);
        if (feld.endsWith("NUMMER"))
            n = std::max(n, text.horizontalAdvance("DE 09 876 54321") + 12);
        return n;
    };
    // Collects the narrow columns instead of failing at the first, so one run names them all.
    QStringList zuSchmal;
    const QStringList katalog = rows("SELECT TEXT, TYP, FELD, BREITE FROM T_DESIGN_LISTEN_FELDER "
                                     "WHERE FELD <> 'STATUSIDX' ORDER BY ID");
    ASSERT_FALSE(katalog.isEmpty());
    for (const QString &z : katalog) {
        const QStringList f = z.split(u'|');
        if (const int n = noetig(f[0], f[1], f[2]); f[3].toInt() < n)
            zuSchmal.append(QStringLiteral("%1: %2 < %3").arg(z).arg(f[3]).arg(n));
    }
    // The shipped designs of the calving journal, the event list and the herd list.
    const QStringList eingebaut
        = rows("SELECT L.BEZEICHNUNG, B.TITEL, B.FELD, B.BREITE FROM T_LISTEN_BILDSCHIRM B JOIN "
               "T_LISTEN L ON L.ID = B.LISTE WHERE B.SICHTBAR = 'T' AND L.BEDINGUNGEN IN "
               "('EREIGNISLISTE', 'KALBEJOURNAL', 'BESTANDSLISTEPARAMETER') AND "
               "B.FELD NOT LIKE '%STATUSIDX' ORDER BY B.ID");
    // Guards against a query that finds too little and would let the loop pass without checking
    // anything.
    EXPECT_GE(eingebaut.size(), 20);
    for (const QString &z : eingebaut) {
        const QStringList f = z.split(u'|');
        // This query returns no type, so date columns are told by their field names. A new date
        // field named otherwise would be measured by its title alone.
        const QString typ = f[2].endsWith("DATUM") || f[2].endsWith("GEBDAT") || f[2] == "TROCKEN"
                || f[2] == "SOLL_KALBEN"
            ? QStringLiteral("DATE")
            : QString();
        // Headers may have several lines, and just the first is measured. A width that is not a
        // number reads as 0 and is reported as too narrow.
        if (const int n = noetig(f[1].section(u'\n', 0, 0), typ, f[2]); f[3].toInt() < n)
            zuSchmal.append(QStringLiteral("%1: %2 < %3").arg(z).arg(f[3]).arg(n));
    }
    EXPECT_TRUE(zuSchmal.isEmpty()) << zuSchmal.join(u'\n').toStdString();
}

} // namespace
