// The server functions as the database server runs them: bovaro_udf.so from the UDF folder of
// the test program's engine root, declared by schema/objects/020-udf.sql, called from SQL
// through isql-fb.
#include "IsqlRunner.h"
#include <common/EarTagCases.h>

#include <common/LomCoder.h>
#include <udf/UdfDeclarations.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// All tests of this suite share one database, because creating it and declaring the functions is
// slow compared with a query. The installed library is checked first; the database object exists
// only when that check found nothing. SetUp() then decides for each test whether it may run, so
// the test bodies can use s_db without asking.
class UdfSql : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
#ifdef BOVARO_UDF_NICHT_INSTALLIERT
        // Leaves s_db empty; SetUp() skips each test in this build, so nothing uses it.
        return;
#endif
        // Without this check the results could come from an older library left in the engine's UDF
        // folder.
        s_fehler = installierteBibliothekPruefen();
        if (s_fehler.empty())
            s_db = std::make_unique<IsqlDatenbank>();
    }
    static void TearDownTestSuite()
    {
        // Ends the database object with the suite instead of at program exit; its QTemporaryDir
        // removes the folder with it.
        s_db.reset();
    }

    void SetUp() override
    {
#ifdef BOVARO_UDF_NICHT_INSTALLIERT
        GTEST_SKIP() << "sanitizer build: isql-fb is not instrumented and cannot load this "
                        "build's instrumented server library";
#endif
        // A fatal failure in SetUp() keeps the test body from running, which would otherwise use
        // the empty s_db. The reason is repeated for each test of the suite.
        if (!s_fehler.empty())
            FAIL() << s_fehler;
    }

    // Empty before the suite starts, after it ends, and when the library check failed.
    static std::unique_ptr<IsqlDatenbank> s_db;
    // The reason why the tests cannot run; empty when they can.
    static std::string s_fehler;
};

std::unique_ptr<IsqlDatenbank> UdfSql::s_db;
std::string UdfSql::s_fehler;

// One expression and the text isql must show for it. Numbers and timestamps are compared as text
// as well.
struct SqlFall
{
    const char *ausdruck;
    // nullopt expects SQL NULL, which is not the same as an empty text: HVBO_DATE2STR(NULL) gives
    // an empty text, HVBO_DATE_ADD(NULL, 1, 0) gives NULL.
    std::optional<std::string> erwartet;
};

// Lets the rows below say null for an expected SQL NULL.
constexpr auto null = std::nullopt;

} // namespace

// Checks the whole way from the SQL call through the declaration to the library and back,
// including the conversions the server does on the way. It also requires that each declared
// function appears in the table.
TEST_F(UdfSql, EveryDeclaredFunctionGivesItsDesignedResults)
{
    // The order of the hotsync rows at the end matters, as each reading depends on the row before
    // it: setting 5 returns 5, but the flag then reads 1, and the last row puts it back to 0. Ages
    // follow the number of days and not the anniversary: 01.01.2023 to 01.01.2024 is 365 days and
    // still 12 M. Adding a month to 31.01.2024 gives 02.03., since the day is kept and runs past
    // the end of February. Backslashes are doubled for C++, so \\; reaches the server as one
    // backslash and a semicolon.
    const SqlFall faelle[] = {
        // dates, ages, weekdays
        {"HVBO_ALTER(DATE '2024-01-01', DATE '2024-01-01', NULL)", "0 Tage"},
        {"HVBO_ALTER(DATE '2024-01-01', DATE '2024-01-02', NULL)", "1 Tag"},
        {"HVBO_ALTER(DATE '2024-01-01', DATE '2024-01-15', NULL)", "14 Tage"},
        {"HVBO_ALTER(DATE '2024-01-01', DATE '2024-01-16', NULL)", "2 W"},
        {"HVBO_ALTER(DATE '2023-01-01', DATE '2024-01-01', NULL)", "12 M"},
        {"HVBO_ALTER(DATE '2022-01-01', DATE '2024-01-01', NULL)", "1 J 11 M"},
        {"HVBO_ALTER(DATE '2024-01-01', NULL, DATE '2024-03-03')", "8 W"},
        {"HVBO_ALTER(DATE '2024-01-01', NULL, '2024-01-03')", "2 Tage"},
        {"HVBO_ALTER(NULL, DATE '2024-01-01', DATE '2024-01-01')", ""},
        {"HVBO_DATE2STR(TIMESTAMP '2024-03-05 17:30:00')", "05.03.2024"},
        {"HVBO_DATE2STR(NULL)", ""},
        {"HVBO_DATE2STRSHORT(DATE '2024-03-05')", "05.03.24"},
        {"HVBO_DATE2STR_FORMAT(DATE '2024-03-05', 'dddd, d. mmmm yyyy')", "Dienstag, 5. M\344"},
        {"HVBO_DATE2STR_FORMAT(DATE '2024-03-05', 'mmmm yyyy')", "M\344rz 2024"},
        {"HVBO_DATE2STR_FORMAT(NULL, 'dd')", ""},
        {"HVBO_DATE2STR_HEUTE(DATE '2024-03-15', 1)", "Heute"},
        {"HVBO_DATE2STR_HEUTE(DATE '2024-03-15', 0)", "heute"},
        {"HVBO_DATE2STR_HEUTE(DATE '2024-03-14', 1)", "14.03.2024"},
        {"HVBO_DATE2STR_HEUTE(NULL, 1)", ""},
        {"HVBO_WOCHENTAG(DATE '2024-03-17')", "Sonntag"},
        {"HVBO_WOCHENTAG(NULL)", ""},
        {"HVBO_DATE_ADD(DATE '2013-12-15', 12, 0)", "2014-12-15 00:00:00.0000"},
        {"HVBO_DATE_ADD(TIMESTAMP '2024-01-31 10:30:00', 1, 0)", "2024-03-02 10:30:00.0000"},
        {"HVBO_DATE_ADD(DATE '2024-01-15', -1, 2)", "2025-12-15 00:00:00.0000"},
        {"HVBO_DATE_ADD(DATE '2024-01-15', 25, NULL)", "2026-02-15 00:00:00.0000"},
        {"HVBO_DATE_ADD(NULL, 1, 0)", null},
        {"HVBO_DATE_ADD(DATE '2024-01-15', 2147483647, 0)", null},
        {"HVBO_TERMIN_LAGE(DATE '2024-03-14', 'MO;SO')", "2024-03-11 00:00:00.0000"},
        {"HVBO_TERMIN_LAGE(DATE '2024-03-14', 'fr')", "2024-03-15 00:00:00.0000"},
        {"HVBO_TERMIN_LAGE(DATE '2024-03-14', 'XX')", "2024-03-14 00:00:00.0000"},
        {"HVBO_TERMIN_LAGE(DATE '2024-03-14', '')", "2024-03-14 00:00:00.0000"},
        {"HVBO_TERMIN_LAGE(DATE '2024-03-14', NULL)", "2024-03-14 00:00:00.0000"},
        {"HVBO_TERMIN_LAGE(NULL, 'MO')", null},
        {"HVBO_SORT_WOCHENTAGE('SO;MO')", "MO;SO"},
        {"HVBO_SORT_WOCHENTAGE('SA;SO;FR;DO;MI;DI;MO')", ""},
        {"HVBO_SORT_WOCHENTAGE('so;mo')", ""},
        {"HVBO_SORT_WOCHENTAGE(NULL)", ""},
        // numbers, farm numbers, ear tags, stations
        {"HVBO_FORMATBNR('276091234567890')", "276 09 123 456 7890"},
        {"HVBO_FORMATBNR(NULL)", ""},
        {"HVBO_CORRECTBNR('09 123 456 7890')", "276091234567890"},
        {"HVBO_CORRECTBNR('276 09 123 456 7890')", "276091234567890"},
        {"HVBO_CORRECTBNR(NULL)", null},
        {"HVBO_ENCODELOM('DE 09 123 45678')", "276000912345678"},
        {"HVBO_ENCODELOM('xyz')", "0"},
        {"HVBO_ENCODELOM(NULL)", "0"},
        {"HVBO_DECODELOM('276000912345678')", "DE 09 123 45678"},
        {"HVBO_DECODELOM(276000912345678)", "DE 09 123 45678"},
        {"HVBO_DECODELOM('0')", ""},
        {"HVBO_DECODELOM('-5')", ""},
        {"HVBO_DECODELOM('abc')", ""},
        {"HVBO_DECODELOM('99999999999999999999')", ""},
        {"HVBO_FORMATZAHL(7, 3)", "007"},
        {"HVBO_FORMATZAHL(1234, 3)", "1234"},
        {"HVBO_FORMATFLOAT(1.5, '%d')", "-ERROR-"},
        {"HVBO_FORMATFLOAT(1234.5678, '%.2n')", "1.234,57"},
        {"HVBO_FORMATFLOAT(1e308, '%f')", "##################################################"},
        {"HVBO_FORMATINT(1234567)", "1.234.567"},
        {"HVBO_HARNSTOFF(253, 1)", "25,3 mg/dl"},
        {"HVBO_HARNSTOFF(253, 0)", "253 ppm"},
        {"HVBO_BESAMUNGSSTATION(' RUW ')", "RUW"},
        {"HVBO_BESAMUNGSSTATION('HOECHSTAEDT')", "H\366chst\344dt"},
        {"HVBO_BESAMUNGSSTATION('grub')", "Fehler!"},
        {"HVBO_BESAMUNGSSTATION(NULL)", "Fehler!"},
        // texts, field lists, report texts
        {"HVBO_GET_FELD('Q1.GEBDAT;Q1.KNR')", "Q1.GEBDAT"},
        {"HVBO_DEL_FELD('Q1.GEBDAT;Q1.KNR')", "Q1.KNR"},
        {"HVBO_GET_FELD('Q1.GEBDAT')", "Q1.GEBDAT"},
        {"HVBO_DEL_FELD('Q1.GEBDAT')", ""},
        {"HVBO_GET_QUELLE('Q2.KNR')", "2"},
        {"HVBO_GET_QUELLE('S.F')", "1"},
        {"HVBO_IS_SPEZIALFELD('S.F')", "1"},
        {"HVBO_IS_SPEZIALFELD('S.')", "0"},
        {"HVBO_GET_FELD_PUR('Q1.GEBDAT')", "GEBDAT"},
        {"HVBO_GET_FELD_PUR('GEBDAT')", "GEBDAT"},
        {"HVBO_STR_CAT('Kuh ', 'Berta')", "Kuh Berta"},
        {"HVBO_STR_CAT(NULL, 'Berta')", "Berta"},
        {"HVBO_STR_CAT(NULL, NULL)", ""},
        {"EOL()", "\\r\\n"},
        {"HVBO_BLOB_LEFT(CAST('abcdef' AS BLOB SUB_TYPE TEXT), 3)", "abc"},
        {"HVBO_BLOB_LEFT(CAST('abcdef' AS BLOB SUB_TYPE TEXT), 100)", "abcdef"},
        {"HVBO_BLOB_LEFT(CAST('abcdef' AS BLOB SUB_TYPE TEXT), -1)", ""},
        {"HVBO_BLOB_LEFT(NULL, 3)", ""},
        {"HVBO_GESCHLECHT('MW')", "m/w"},
        {"HVBO_GESCHLECHT('MER')", "Mehrling"},
        {"HVBO_GESCHLECHT('mw')", "mw"},
        {"HVBO_HIT_MELDUNG_DISP('GEBURT')", "Geburt"},
        {"HVBO_HIT_MELDUNG_DISP('BTR_H')", "PIN \304nderung"},
        {"HVBO_HIT_MELDUNG_DISP('geburt')", "geburt"},
        {"HVBO_HIT_MELDUNG_DISP('')", ""},
        {"HVBO_HIT_SCHWERE(4)", "sofortiger Abbruch"},
        {"HVBO_HIT_SCHWERE(-3)", "Pars. Fehler"},
        {"HVBO_HIT_SCHWERE(9)", "Unbekannt"},
        {"HVBO_HIT_MELDUNG_WERTE('LOM=DE 09 123 45678;GEB_DATR=01.02.2013; TOD_DAT = x')",
            "Geburtsdatum: 01.02.2013"},
        {"HVBO_HIT_MELDUNG_WERTE('=x;LOM_X=5;STR_NR= Hof 1 ')",
            ": x\\r: 5\\rStra\337e und Hausnummer: Hof 1"},
        {"HVBO_MELDUNG_WERTE('LOM=DE 09 123 45678;GEB_DATR=01.02.2013; TOD_DAT = x', 'TOD_DAT')",
            "x"},
        {"HVBO_MELDUNG_WERTE('KNR=12;KNR=13', 'KNR')", "12"},
        {"HVBO_MELDUNG_WERTE('KNR=12', 'knr')", ""},
        // "\" escapes ";", "=" and itself; before anything else it stays
        {"HVBO_MELDUNG_WERTE('STIER=Max\\;Moritz\\=1;KNR=5', 'STIER')", "Max;Moritz=1"},
        {"HVBO_MELDUNG_WERTE('STIER=Max\\;Moritz\\=1;KNR=5', 'KNR')", "5"},
        {"HVBO_MELDUNG_WERTE('A\\=B=1;A=2', 'A=B')", "1"},
        {"HVBO_MELDUNG_WERTE('PFAD=C:\\\\x\\y;N=1', 'PFAD')", "C:\\x\\y"},
        {"HVBO_DEBUG('Test')", "Debug"},
        // the hotsync flag lives on between statements
        {"HVBO_SET_HOTSYNC(0)", "0"},
        {"HVBO_GET_HOTSYNC()", "0"},
        {"HVBO_SET_HOTSYNC(5)", "5"},
        {"HVBO_GET_HOTSYNC()", "1"},
        {"HVBO_SET_HOTSYNC(0)", "0"},
    };
    // Collected first so that the whole table runs in one isql session; the hotsync rows need
    // that, because a new process would start with a fresh library.
    std::vector<std::string> ausdruecke;
    for (const SqlFall &fall : faelle)
        ausdruecke.push_back(fall.ausdruck);
    const auto werte = s_db->werte(ausdruecke);
    std::set<std::string> aufgerufen;
    // werte() answers in the order of the expressions, so the same index fits both lists.
    for (size_t i = 0; i < std::size(faelle); ++i) {
        SCOPED_TRACE(faelle[i].ausdruck);
        // Not fatal, so one failing row does not hide the results of the others.
        EXPECT_TRUE(werte[i].ok) << werte[i].fehler;
        // Compares optionals, so NULL and an empty text count as different.
        EXPECT_EQ(werte[i].text, faelle[i].erwartet);
        // The name is everything before the first bracket, so just the outermost call counts as
        // covered: from HVBO_BLOB_LEFT(CAST(... it takes HVBO_BLOB_LEFT.
        const std::string ausdruck = faelle[i].ausdruck;
        aufgerufen.insert(ausdruck.substr(0, ausdruck.find('(')));
    }
    // A function that is declared but has no row above fails here, which keeps the table complete
    // when declarations are added.
    for (const udf::Deklaration &d : udf::kDeklarationen)
        EXPECT_TRUE(aufgerufen.count(std::string(d.name))) << d.name << " is never called";
}

// Runs the shared ear tag cases through the server and through the codec linked into this program,
// and compares both with each other and with the expected values. A number stored by one side must
// mean the same ear tag to the other.
TEST_F(UdfSql, EarTagsGiveTheSameNumbersAndTextsAsTheProgram)
{
    std::vector<std::string> ausdruecke;
    // Two expressions per case, the number and the text decoded from it; the display cases follow
    // with one each. The loops that read the results must step through them in exactly this order.
    for (const EarTagCase &row : earTagCases()) {
        ausdruecke.push_back("HVBO_ENCODELOM(" + sqlText(std::string(row.text)) + ")");
        ausdruecke.push_back(
            "HVBO_DECODELOM(HVBO_ENCODELOM(" + sqlText(std::string(row.text)) + "))");
    }
    // Passed as a quoted text, so that the number reaches the function digit by digit as written
    // here.
    for (const EarTagDisplayCase &row : earTagDisplayCases())
        ausdruecke.push_back("HVBO_DECODELOM('" + std::to_string(row.lom) + "')");
    const auto werte = s_db->werte(ausdruecke);

    // Runs on through both loops below, which is why the first one advances it by 2 and the second
    // by 1.
    size_t i = 0;
    for (const EarTagCase &row : earTagCases()) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.text);
        std::int64_t lom = 0;
        // 0 means success; any other code leaves no valid number, and the server function then
        // answers 0.
        const bool gueltig = EncodeLOM(row.text, lom) == 0;
        // Fatal, since the comparisons below have nothing to compare when a statement failed.
        ASSERT_TRUE(werte[i].ok && werte[i + 1].ok) << werte[i].fehler << werte[i + 1].fehler;
        // The program's codec and the server's give the same number, 0 for every error.
        EXPECT_EQ(werte[i].text, std::to_string(gueltig ? lom : 0));
        // Also checked against the case's own number; agreement alone would not notice an error
        // that both codecs share.
        EXPECT_EQ(werte[i].text, std::to_string(row.code == 0 ? row.lom : 0));
        // For an invalid ear tag the server decodes the number 0, which must give an empty text.
        EXPECT_EQ(werte[i + 1].text, gueltig ? DecodeLOM(lom) : std::string());
        // Set just in cases that fix the display text; the others rely on the comparison with
        // DecodeLOM().
        if (row.anzeige) {
            EXPECT_EQ(werte[i + 1].text, row.anzeige);
        }
        i += 2;
    }
    for (const EarTagDisplayCase &row : earTagDisplayCases()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(werte[i].text, DecodeLOM(row.lom));
        // The index moves on here, after the comparison above has used the same result.
        EXPECT_EQ(werte[i++].text, row.anzeige);
    }
}

namespace {

// Arguments of one kind for every function: NULLs, empty texts, texts of exactly the declared
// size, extreme numbers and dates.
std::string argument(const udf::Argument &a, int profil)
{
    // Returns an SQL expression and not a value. The profile runs from 0 to 4, where 0 is NULL for
    // each kind of argument; the other numbers choose between the extremes of the type.
    switch (a.art) {
    case udf::Art::Text: {
        // The null pointer marks profile 2, whose text depends on the declared size and is built
        // below.
        const char *texte[] = {"NULL", "''", nullptr, "'%5000.2f'", "';;=;S.'"};
        if (texte[profil])
            return texte[profil];
        // LPAD repeats the pattern until the size is reached: with size 10 it gives Q1.=;%xQ1. and
        // thus a full-length text made of characters that the functions treat as separators or
        // format signs.
        return "LPAD('', " + std::to_string(a.groesse) + ", 'Q1.=;%x')";
    }
    case udf::Art::Integer:
        // Odd profiles give the highest number, 2 and 4 the lowest. Doubles and timestamps below
        // follow the same scheme.
        return profil % 2 ? "2147483647" : profil ? "-2147483648" : "NULL";
    case udf::Art::Double:
        return profil % 2 ? "1e308" : profil ? "-1e-308" : "NULL";
    case udf::Art::Timestamp:
        return profil % 2 ? "TIMESTAMP '9999-12-31 23:59:59'"
            : profil      ? "TIMESTAMP '0001-01-01 00:00:00'"
                          : "NULL";
    case udf::Art::Blob:
        // Large enough to need more than a short result; all profiles except 0 use it.
        return profil ? "CAST(LPAD('', 32000, 'x') AS BLOB SUB_TYPE TEXT)" : "NULL";
    }
    return "NULL";
}

} // namespace

// Calls each declared function with five argument mixes in the real server. A statement that fails
// or a text above its declared size fails the test, and a last simple statement shows that the
// server still answers.
TEST_F(UdfSql, NullsEmptyTextsAndExtremesNeverOverrunTheDeclaredSize)
{
    std::vector<std::string> ausdruecke;
    // Runs parallel to ausdruecke, one entry per call, and gives the declaration that belongs to a
    // result. The two extra expressions at the end have no entry here.
    std::vector<const udf::Deklaration *> funktion;
    for (const udf::Deklaration &d : udf::kDeklarationen) {
        // The profile is shifted by the argument's position, so one call mixes different kinds:
        // profile 3 with three arguments uses 3, 4 and then 0. The first argument still meets all
        // five.
        for (int profil = 0; profil < 5; ++profil) {
            std::string aufruf = std::string(d.name) + "(";
            for (int i = 0; i < d.anzahl; ++i)
                aufruf += (i ? ", " : "") + argument(d.argumente[i], (profil + i) % 5);
            aufruf += ")";
            const bool text
                = d.ergebnis == udf::Ergebnis::Puffer || d.ergebnis == udf::Ergebnis::TextRef;
            // Asks for the length of text results, so isql prints a short number instead of long
            // texts with special characters. In ISO8859_1 one character is one byte, so the length
            // compares directly with the declared size.
            ausdruecke.push_back(text ? "CHAR_LENGTH(" + aufruf + ")" : aufruf);
            funktion.push_back(&d);
        }
    }
    // Over-long texts are refused by the server itself, before the library is called.
    ausdruecke.push_back("HVBO_ENCODELOM(LPAD('', 101, '1'))");
    // Placed after the statement that must fail, to prove that the session survives it.
    ausdruecke.push_back("1");
    const auto werte = s_db->werte(ausdruecke);
    for (size_t i = 0; i < funktion.size(); ++i) {
        SCOPED_TRACE(ausdruecke[i]);
        // Fatal, because the error of the first failing call explains more than the rows after it.
        ASSERT_TRUE(werte[i].ok) << werte[i].fehler;
        const udf::Deklaration &d = *funktion[i];
        if (d.ergebnis == udf::Ergebnis::Puffer || d.ergebnis == udf::Ergebnis::TextRef) {
            // CHAR_LENGTH of NULL is NULL, and some functions answer NULL for such arguments, so
            // there may be no number to convert.
            if (werte[i].text) {
                EXPECT_LE(std::stoi(*werte[i].text), d.groesse);
            }
        }
    }
    // funktion.size() is the index of the first extra expression, the text that is too long; the
    // entries before it all belong to a function.
    EXPECT_FALSE(werte[funktion.size()].ok);
    // The message must name the truncation; another error would mean that the statement failed for
    // a different reason.
    EXPECT_NE(werte[funktion.size()].fehler.find("truncation"), std::string::npos);
    // The server is still there.
    EXPECT_EQ(werte.back().text, "1");
}

// Needs the GRANT lines that the declaration script adds after each function.
TEST_F(UdfSql, ProgramUserMayCallTheFunctions)
{
    // Not the database's owner: the declarations grant the functions to every user.
    const auto werte = s_db->werte(
        {"HVBO_ENCODELOM('DE 09 123 45678')", "HVBO_DATE2STR(DATE '2024-03-15')"}, "BOVARO");
    // A missing right would show up here as a failed statement, with isql's message as the
    // explanation.
    ASSERT_TRUE(werte[0].ok) << werte[0].fehler;
    EXPECT_EQ(werte[0].text, "276000912345678");
    EXPECT_EQ(werte[1].text, "15.03.2024");
}
