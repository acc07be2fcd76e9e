// The ADIS/ADED reader and writer, on small files written here from the standard's layout.
#include "exchange/adis/AdisAded.h"
#include "exchange/adis/AdisSchreiber.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using adis::Datei;
using adis::ElementTyp;
using adis::Hinweis;
using adis::Leser;

// Item 100001 date, 100002 number 6/1, 100003 text, 100004 time, 100005 herd-book number.
Leser leser()
{
    // 100003 is not in the list, and the tests still expect its value back with the blanks around
    // it removed. The order of the pairs does not have to follow a definition line.
    return Leser({{100001, ElementTyp::Datum}, {100002, ElementTyp::Numerisch},
        {100004, ElementTyp::Zeit}, {100005, ElementTyp::Stier}, {100006, ElementTyp::Ohrnummer}});
}

// After DN and the six-digit entity come groups of eleven characters: 00, six digits of item, two
// of width, one of decimals. So 00100002061 is item 100002, six wide with one decimal. The widths
// 8, 6 and 5 add up to 19, which a value line must hold after its own eight leading characters.
// There is no line end here; callers add the one they need.
const std::string kDef = "DN800001"
                         "00100001080"
                         "00100002061"
                         "00100003050";

// Joins the texts of the notes, so an empty result means that the read noted nothing. Tests that
// only need the rows ignore the result and look at d.
std::string lies(const Leser &l, const std::string &text, Datei &d)
{
    l.lesenText(text, d);
    std::string alle;
    for (const auto &h : d.hinweise)
        alle += h.text() + "\n";
    return alle;
}

// The marker <kein> stands for a lookup that returned false, which keeps "no value" apart from an
// empty text. a is the index of the section, z that of the row within it.
std::string wert(const Leser &l, const Datei &d, int a, int z, std::uint32_t item)
{
    std::string w;
    return l.wert(d, a, z, item, w) ? w : "<kein>";
}

TEST(AdisLeser, ReadsDefinitionsAndValuesInFileOrder)
{
    const Leser l = leser();
    Datei d;
    // The string pieces follow the fields, not the lines: the header's value line runs over four
    // pieces up to its line end and fills three fields of eight characters.
    const std::string text = "DH990001"
                             "00000000080"
                             "00900002080"
                             "00900003080\r\n"
                             "VH990001"
                             "DD:     "
                             "2003    "
                             "20240229\r\n"
        + kDef
        + "\r\n"
          "VN80000120240229000125Anna \r\n"
          "CN irgendein Kommentar\r\n"
          "VN80000119991231???????????\r\n"
          "EN\r\nZN\r\n";
    // The comment line between the two rows and the closing lines EN and ZN must pass without a
    // note.
    EXPECT_EQ(lies(l, text, d), "");
    ASSERT_EQ(d.abschnitte.size(), 2u);
    EXPECT_EQ(d.abschnitte[0].ddnr, 990001u);
    EXPECT_EQ(d.abschnitte[0].status, adis::Status::Header);
    const auto &a = d.abschnitte[1];
    EXPECT_EQ(a.ddnr, 800001u);
    ASSERT_EQ(a.definition.size(), 3u);
    EXPECT_EQ(a.definition[1].ddnr, 100002u);
    EXPECT_EQ(a.definition[1].lange, 6);
    EXPECT_EQ(a.definition[1].aufloesung, 1);
    ASSERT_EQ(a.zeilen(), 2u);
    EXPECT_EQ(wert(l, d, 1, 0, 100001), "29.02.2024");
    EXPECT_EQ(wert(l, d, 1, 0, 100002), "12,5");
    // formatiere keeps the field's width and aligns the number to the right, while the lookup
    // above gives the same number without the leading blanks.
    EXPECT_EQ(l.formatiere("000125", a.definition[1]), "  12,5");
    EXPECT_EQ(wert(l, d, 1, 0, 100003), "Anna");
    EXPECT_EQ(wert(l, d, 1, 1, 100001), "31.12.1999");
    EXPECT_EQ(wert(l, d, 1, 1, 100002), "<kein>"); // question marks: unknown
    EXPECT_EQ(wert(l, d, 1, 0, 999999), "<kein>"); // not defined
    // The rows of all sections are listed together in file order: one header row and two value
    // rows make three, so the last entry is row 1 of section 1.
    ASSERT_EQ(d.sortierung().size(), 3u);
    EXPECT_EQ(d.sortierung()[2].abschnitt, 1);
    EXPECT_EQ(d.sortierung()[2].zeile, 1);
    EXPECT_EQ(d.abschnitteVon(800001), std::vector<int>{1});
    EXPECT_EQ(d.zeilenVon(800001), 2u);
}

TEST(AdisLeser, FormatsByItemType)
{
    const Leser l = leser();
    // Numbers are filled up to the width with blanks on the left, the comma included, but never
    // cut: -12 with two decimals gives -0,12, five characters for a width of four. An empty field
    // counts as zero. A number above 9223372036854775807 becomes zero too, whereas text that is no
    // number, such as 12a4 or a lone minus, comes back as it was.
    struct Fall
    {
        std::uint32_t item;
        int lange, dezimalen;
        const char *roh, *erwartet;
    } faelle[] = {
        {100002, 6, 1, "000125", "  12,5"}, {100002, 4, 2, "0007", "0,07"},
        {100002, 4, 2, "-12", "-0,12"}, // sign and digits scaled alike
        {100002, 6, 1, "  -125", " -12,5"}, {100002, 4, 0, "-007", "  -7"},
        {100002, 4, 1, "", " 0,0"},
        {100002, 25, 0, "9999999999999999999999999", "                        0"}, // too big
        {100002, 20, 0, "09223372036854775807", " 9223372036854775807"}, // the largest
        {100002, 19, 2, "9223372036854775808", "               0,00"},
        {100002, 19, 2, "-9223372036854775807", "-92233720368547758,07"},
        {100002, 5, 3, "-0000", "0,000"}, {100002, 3, 0, "+12", " 12"}, {100002, 1, 0, "-", "-"},
        {100002, 4, 1, "12a4", "12a4"},
        {100001, 8, 0, "20241301", "01.13.2024"}, // digits only are moved, not checked
        {100001, 8, 0, "2024-2-1", "2024-2-1"}, {100004, 6, 0, "140509", "14:05:09"},
        {100005, 12, 0, "000012345678", "12345678"}, {100005, 12, 0, "DE 123", "DE 123"},
        {100003, 10, 0, "  Anna  ", "Anna"},
        {100006, 15, 0, "276000912345678", "276000912345678"}, // without the option
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.roh);
        // The braces build a definition entry from item, width and decimals, so each case runs
        // without reading a file.
        EXPECT_EQ(l.formatiere(f.roh, {f.item, f.lange, f.dezimalen}), f.erwartet);
    }
    Leser mitOhrmarken = leser();
    // With the option on, 276000912345678 is taken apart as 276, 00 and 0912345678: the country
    // number becomes DE, the two zeros go, and the last ten digits are grouped 2-3-5.
    mitOhrmarken.setOhrmarkenNormalisieren(true);
    EXPECT_EQ(mitOhrmarken.formatiere("276000912345678", {100006, 15, 0}), "DE 09 123 45678");
}

TEST(AdisLeser, ValueOfZeroIsAValueAndQuestionMarksAreNot)
{
    // This reader knows no item types, so the three fields of four characters show how unknown
    // values are told apart from a plain 0, whatever the type.
    const Leser l;
    Datei d;
    lies(l,
        "DN800001"
        "00100001040"
        "00100002040"
        "00100003040\nVN800001????0   ||||\nZN\n",
        d);
    EXPECT_EQ(wert(l, d, 0, 0, 100001), "<kein>");
    EXPECT_EQ(wert(l, d, 0, 0, 100002), "0");
    EXPECT_EQ(wert(l, d, 0, 0, 100003), "<kein>"); // a writer's filler for unknown
}

// Values are looked up item by item in any order; an item defined twice gives its first field.
TEST(AdisLeser, ItemsAreFoundInAnyOrderAndARepeatedItemGivesItsFirstField)
{
    const Leser l = leser();
    Datei d;
    // Each row splits into 4, 4, 4 and 8 characters, for example Anna, 0012, Bert and 20240229.
    // Item 100003 owns the first and the third field, so Bert and Dora must never come back.
    lies(l,
        "DN800001"
        "00100003040"
        "00100002041"
        "00100003040"
        "00100001080\n"
        "VN800001Anna0012Bert20240229\n"
        "VN800001Cora0034Dora20231231\nZN\n",
        d);
    ASSERT_EQ(d.abschnitte.size(), 1u);
    struct Frage
    {
        int zeile;
        std::uint32_t item;
        // The questions go forwards, backwards, repeat themselves and change rows, with an
        // undefined item in between. A lookup that depended on the one before it would give a
        // wrong answer here.
        const char *erwartet;
    } const fragen[]
        = {{0, 100003, "Anna"}, {0, 100002, "1,2"}, {0, 100003, "Anna"}, {0, 100001, "29.02.2024"},
            {1, 100001, "31.12.2023"}, {1, 100002, "3,4"}, {1, 100003, "Cora"}, {1, 100003, "Cora"},
            {0, 100003, "Anna"}, {1, 999999, "<kein>"}, {1, 100002, "3,4"}, {1, 100003, "Cora"}};
    for (const Frage &f : fragen) {
        SCOPED_TRACE(std::to_string(f.zeile) + " " + std::to_string(f.item));
        EXPECT_EQ(wert(l, d, 0, f.zeile, f.item), f.erwartet);
    }
}

TEST(AdisLeser, BadLinesAreCountedAndTenInARowDiscardEverything)
{
    const Leser l = leser();
    const std::string gut = kDef + "\nVN80000120240229000125Anna \n";
    // Nine and ten are the two sides of the limit: after nine bad lines in a row the good row is
    // still there, after the tenth nothing is.
    for (int schlechte : {9, 10}) {
        SCOPED_TRACE(schlechte);
        std::string text = gut;
        for (int i = 0; i < schlechte; ++i)
            text += "XN kaputt\n";
        text += "ZN\n";
        Datei d;
        l.lesenText(text, d);
        EXPECT_EQ(d.abschnitte.empty(), schlechte == 10);
        EXPECT_EQ(d.sortierung().empty(), schlechte == 10);
    }
    // A read with too many bad lines also drops what an earlier read appended.
    Datei d;
    l.lesenText(gut + "ZN\n", d);
    // The last argument asks to append, so d still holds the good section when this read starts.
    // None of these lines has a known start, and there are more than enough of them to reach the
    // limit.
    l.lesenText(std::string(12, 'Q') + "\nQ\nQ\nQ\nQ\nQ\nQ\nQ\nQ\nQ\nQ\n", d, true);
    EXPECT_TRUE(d.leer());
    // The note on the abort comes last, and it stays in d although the sections are gone.
    EXPECT_EQ(d.hinweise.back().art, Hinweis::Art::Abgebrochen);
}

TEST(AdisLeser, OnlyCommentsAndEndGiveNoSections)
{
    Datei d;
    Leser().lesenText("CN Kommentar\nEN\nZN\n", d);
    EXPECT_TRUE(d.leer());
    EXPECT_TRUE(d.hinweise.empty());
}

TEST(AdisLeser, ValueBeforeItsDefinitionIsABadLine)
{
    Datei d;
    // The value line is dropped with a note, not kept until the definition arrives. The definition
    // after it still opens its section, which therefore has no rows.
    Leser().lesenText("VN800001abc\n" + kDef + "\nZN\n", d);
    ASSERT_EQ(d.abschnitte.size(), 1u);
    EXPECT_TRUE(d.abschnitte[0].zeilen() == 0);
    ASSERT_FALSE(d.hinweise.empty());
    EXPECT_EQ(d.hinweise[0].art, Hinweis::Art::OhneDefinition);
    EXPECT_EQ(d.hinweise[0].text(), "Zeile 1: Für diese Werte fehlt die Definition.");
}

TEST(AdisLeser, RepeatedDefinitionKeepsItsSectionOtherItemsStartANewOne)
{
    const Leser l = leser();
    Datei d;
    // The same entity with only one item, so it cannot share the section that kDef opened.
    const std::string anders = "DN800001"
                               "00100003050";
    lies(l,
        kDef + "\nVN80000120240229000125Anna \n" + anders + "\nVN800001Berta\n" + kDef
            + "\nVN800001Clara\nZN\n",
        d);
    // Three definition lines give two sections, because the third has the same items as the first.
    // Clara still lands in section 1 next to Berta, and is read there by the shorter definition.
    ASSERT_EQ(d.abschnitte.size(), 2u);
    // After the repeat the values still go to the newest section of the entity.
    ASSERT_EQ(d.abschnitte[1].zeilen(), 2u);
    EXPECT_EQ(wert(l, d, 1, 1, 100003), "Clara");
    EXPECT_EQ(d.abschnitte[0].zeilen(), 1u);
}

TEST(AdisLeser, DefinitionRestShorterThanAGroupIsIgnoredAndNoted)
{
    Datei d;
    // The last group has ten characters instead of eleven. It gives no item, while the two whole
    // groups before it stay usable.
    Leser().lesenText("DN800001"
                      "00100001080"
                      "00100002061"
                      "0010000305\nZN\n",
        d);
    ASSERT_EQ(d.abschnitte.size(), 1u);
    EXPECT_EQ(d.abschnitte[0].definition.size(), 2u);
    ASSERT_EQ(d.hinweise.size(), 1u);
    EXPECT_EQ(d.hinweise[0].art, Hinweis::Art::DefinitionFehlerhaft);
}

TEST(AdisLeser, BrokenDefinitionsAreNoted)
{
    // In turn: a width that is not a number (A8), a width of 00 with two characters left over, and
    // five decimals in a field three wide.
    for (const char *def :
        {"DN80000100100001A80", "DN8000010010000100000", "DN80000100100001035"}) {
        SCOPED_TRACE(def);
        Datei d;
        Leser().lesenText(std::string(def) + "\nZN\n", d);
        ASSERT_FALSE(d.hinweise.empty());
        EXPECT_EQ(d.hinweise[0].art, Hinweis::Art::DefinitionFehlerhaft);
        EXPECT_EQ(d.hinweise[0].text(), "Zeile 1: Die Definition ist fehlerhaft.");
    }
}

TEST(AdisLeser, ControlCharacterEndsTheLineAndTheRestIsReadAsANewLine)
{
    const Leser l = leser();
    Datei d;
    lies(l, kDef + "\nVN80000120240229000125Anna \tVN80000120240301000010Berta\nZN\n", d);
    ASSERT_EQ(d.abschnitte.size(), 1u);
    // The cut line stays a row, marked, so the caller can name it.
    ASSERT_EQ(d.abschnitte[0].zeilen(), 2u);
    // The piece before the TAB holds all 19 characters and would pass by its length. It is marked
    // because a control character ended it.
    EXPECT_EQ(d.zeile(0, 0).art, adis::Laenge::Abgeschnitten);
    EXPECT_EQ(d.zeile(0, 1).art, adis::Laenge::Passend);
    // Both rows carry number 2: the split makes a new row but does not advance the line count, so
    // notes still point to the line in the file.
    EXPECT_EQ(d.zeile(0, 1).nr, 2);
    EXPECT_EQ(wert(l, d, 0, 1, 100003), "Berta");
}

// The end line ends the file; without one the file counts as cut only where it shows a cut.
TEST(AdisLeser, TheEndLineEndsTheFileAndOnlyAVisibleCutIsACut)
{
    using Art = Hinweis::Art;
    const Leser l = leser();
    const std::string rumpf = kDef + "\r\nVN80000120240229000125Anna \r\n";
    struct Fall
    {
        const char *name;
        std::string text;
        std::vector<Art> hinweise;
        // Most cases end with the one row of rumpf; the others give their own count. Values after
        // the end line are not read, so that case stays at one row too.
        std::size_t zeilen = 1;
    };
    // Three things show a cut: a last line without its line end, even at its full 19 characters, a
    // last row that is too short, and a broken last definition. The first 20 characters of kDef
    // hold the start, one whole group and a single character of the next. A file that stops after
    // a complete line gets only the milder note OhneEndezeile.
    const Fall faelle[] = {
        {"DOS end-of-file byte", rumpf + "ZN\r\n\x1a", {}},
        {"a line of blanks", rumpf + "ZN\r\n     \r\n", {}},
        {"a comment", rumpf + "ZN\r\nCN danach\r\n", {}},
        {"NUL bytes", rumpf + "ZN\r\n" + std::string(64, '\0'), {}},
        {"values after the end", rumpf + "ZN\r\nVN80000120240301000010Berta\r\n", {}},
        {"no end line, nothing cut", rumpf, {Art::OhneEndezeile}},
        {"last line without its line end", rumpf + "VN80000120240301000010Berta", {Art::EndeFehlt},
            2},
        {"last line shorter than its definition", rumpf + "VN8000012024\r\n",
            {Art::ZuKurz, Art::EndeFehlt}, 2},
        {"cut inside the definition", kDef.substr(0, 20),
            {Art::DefinitionFehlerhaft, Art::EndeFehlt}, 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Datei d;
        l.lesenText(f.text, d);
        std::vector<Art> arten;
        for (const Hinweis &h : d.hinweise)
            arten.push_back(h.art);
        EXPECT_EQ(arten, f.hinweise);
        EXPECT_EQ(d.zeilenGesamt(), f.zeilen);
    }
    // A short last value line gives short values.
    Datei d;
    // The row ends after four of the date's eight digits. Those four come back as they are, not
    // rearranged as a date, and the fields behind them have no value.
    l.lesenText(kDef + "\nVN8000012024\nZN", d);
    EXPECT_EQ(d.hinweise.at(0).art, Hinweis::Art::ZuKurz);
    EXPECT_EQ(wert(l, d, 0, 0, 100001), "2024");
    EXPECT_EQ(wert(l, d, 0, 0, 100003), "<kein>");
}

// UTF-8 files are read by characters; a row longer than its definition is noted.
TEST(AdisLeser, Utf8IsReadByCharacters)
{
    const Leser l = leser();
    // The name stands before the date on purpose: one character counted wrongly would shift the
    // date and show up there.
    const std::string def = "DN800001"
                            "00100003050"
                            "00100001080";
    Datei d;
    lies(l, def + "\r\nVN800001J\xc3\xb6rg 20240229\r\nVN800001\xc3\x84nne 20240301\r\nZN\r\n", d);
    EXPECT_TRUE(d.hinweise.empty());
    // Values come out in Latin-1 even from a UTF-8 file, so the two bytes c3 b6 become the single
    // byte f6.
    EXPECT_EQ(wert(l, d, 0, 0, 100003), "J\xf6rg");
    EXPECT_EQ(wert(l, d, 0, 0, 100001), "29.02.2024");
    EXPECT_EQ(wert(l, d, 0, 1, 100003), "\xc4nne");
    EXPECT_EQ(wert(l, d, 0, 1, 100001), "01.03.2024");
    Datei lang;
    lies(l, def + "\r\nVN800001Anna 20240229xyz\r\nZN\r\n", lang);
    ASSERT_EQ(lang.hinweise.size(), 1u);
    EXPECT_EQ(lang.hinweise[0].text(), "Zeile 2: Die Zeile ist länger als ihre Definition.");
}

// Deliveries as other writers make them: every row of the read entity is either read with
// exactly its values or marked, so the caller can name it.
TEST(AdisLeser, RowsAsOtherWritersMakeThemAreReadExactlyOrMarked)
{
    using Art = Hinweis::Art;
    using L = adis::Laenge;
    const Leser l = leser();
    // Name 5 characters, then a date.
    const std::string def = "DN800001"
                            "00100003050"
                            "00100001080\r\n";
    const std::string berta = "VN800001Berta20240301\r\n";
    // What one row must give. geaendert is true where the name differs from the file because a
    // character was replaced. nr 0 means that the line number is not compared.
    struct Zeile
    {
        L laenge;
        std::string name; // Latin-1, as the caller gets it
        std::string datum;
        bool geaendert = false;
        long long nr = 0;
    };
    struct Fall
    {
        const char *name;
        std::string text;
        std::vector<Zeile> zeilen;
        std::vector<Art> hinweise;
    };
    // In the first case the name has four characters but five bytes and no blank, so counting
    // characters would pull the date's first digit into the name; the row must be read by bytes.
    // The dash shows that geaendert and the length mark are separate: the value is changed, yet
    // the row is Passend. The TAB case gets two notes for one line, because the rest after the TAB
    // is no valid line either. A character of another entity leaves the rows of 800001 unmarked.
    const Fall faelle[] = {
        {"UTF-8 padded by bytes", def + "VN800001J\xc3\xb6rg20240229\r\n" + berta + "ZN\r\n",
            {{L::Passend, "J\xf6rg", "29.02.2024", false, 2}, {L::Passend, "Berta", "01.03.2024"}},
            {}},
        {"Latin-1 file with one row in UTF-8",
            def + "VN800001J\xf6rg 20240229\r\nVN800001\xc3\x84nne 20240301\r\nZN\r\n",
            {{L::Passend, "J\xf6rg", "29.02.2024"}, {L::Zeichen, "\xc4nne", "01.03.2024"}}, {}},
        {"TAB inside a name", def + "VN800001An\tna20240229\r\n" + berta + "ZN\r\n",
            {{L::Abgeschnitten, "An", "<kein>", false, 2},
                {L::Passend, "Berta", "01.03.2024", false, 3}},
            {Art::ZeileUngueltig, Art::ZeileUngueltig}},
        {"byte-order mark", "\xef\xbb\xbf" + def + berta + "ZN\r\n",
            {{L::Passend, "Berta", "01.03.2024"}}, {}},
        {"a character Latin-1 lacks in an entity not read",
            def
                + "DN80000200100003050\r\nVN800002\xef\xbf\xbd"
                  "abcd\r\n"
                + berta + "ZN\r\n",
            {{L::Passend, "Berta", "01.03.2024", false, 4}}, {}},
        {"curly apostrophe", def + "VN800001O\xe2\x80\x99Har20240229\r\n" + berta + "ZN\r\n",
            {{L::Zeichen, "O'Har", "29.02.2024", true}, {L::Passend, "Berta", "01.03.2024"}}, {}},
        {"Windows-1252 dash", def + "VN800001A\x96Li 20240229\r\nZN\r\n",
            {{L::Passend, "A-Li", "29.02.2024", true}}, {}},
        {"a character no substitute exists for", def + "VN800001\xc5\x81ucja20240229\r\nZN\r\n",
            {{L::Zeichen, "?ucja", "29.02.2024", true}}, {}},
        {"longer and shorter rows",
            def + "VN800001Anna 20240229xyz\r\nVN800001Anna 2024\r\n" + berta + "ZN\r\n",
            {{L::ZuLang, "Anna", "29.02.2024"}, {L::ZuKurz, "Anna", "2024"},
                {L::Passend, "Berta", "01.03.2024"}},
            {Art::ZuLang, Art::ZuKurz}},
        {"cut at a line end", def + berta, {{L::Passend, "Berta", "01.03.2024"}},
            {Art::OhneEndezeile}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Datei d;
        l.lesenText(f.text, d);
        std::vector<Art> arten;
        for (const Hinweis &h : d.hinweise)
            arten.push_back(h.art);
        EXPECT_EQ(arten, f.hinweise);
        // One case also defines entity 800002, so the section is looked up by its entity, not
        // taken as index 0.
        const std::vector<int> abschnitte = d.abschnitteVon(800001);
        ASSERT_EQ(abschnitte.size(), 1u);
        const int a = abschnitte[0];
        ASSERT_EQ(d.abschnitte[std::size_t(a)].zeilen(), f.zeilen.size());
        for (std::size_t z = 0; z < f.zeilen.size(); ++z) {
            SCOPED_TRACE(z);
            const Zeile &soll = f.zeilen[z];
            EXPECT_EQ(d.zeile(a, int(z)).art, soll.laenge);
            if (soll.nr > 0) {
                EXPECT_EQ(d.zeile(a, int(z)).nr, soll.nr);
            }
            std::string w;
            bool geaendert = false;
            // The name must be present in each row, even a cut or short one. Only the date below
            // may be <kein>.
            EXPECT_TRUE(l.wert(d, a, int(z), 100003, w, &geaendert));
            EXPECT_EQ(w, soll.name);
            EXPECT_EQ(geaendert, soll.geaendert);
            EXPECT_EQ(wert(l, d, a, int(z), 100001), soll.datum);
        }
    }
    // The original of a changed value, for the log.
    Datei d;
    l.lesenText(def + "VN800001O\xe2\x80\x99Har20240229\r\nZN\r\n", d);
    // original gives the bytes as they stand in the file, here the three-byte apostrophe, while
    // wert gives the replaced character.
    EXPECT_EQ(l.original(d, 0, 0, 100003), "O\xe2\x80\x99Har");
    EXPECT_EQ(Hinweis{Art::OhneEndezeile}.text(),
        "Die Endezeile fehlt: ob die Datei vollständig ist, kann nicht geprüft werden.");
}

// A file with CR alone as its line end is read in linear time.
TEST(AdisLeser, CarriageReturnsAloneAreReadInLinearTime)
{
    std::string text = kDef + "\r";
    const std::string zeile = "VN80000120240229000125Anna \r";
    // Each row has 28 characters with its CR, so 8 MiB hold about 300000 rows. That is enough for
    // a search running to the end of the text at each line to break the time limit.
    while (text.size() < 8 * 1024 * 1024)
        text += zeile;
    text += "ZN\r";
    Datei d;
    QElapsedTimer uhr;
    uhr.start();
    leser().lesenText(text, d);
    // Without kDef there are four characters besides the rows, the CR after it and the end line.
    // They are fewer than one row, so the division drops them and gives the exact count.
    EXPECT_EQ(d.zeilenGesamt(), (text.size() - kDef.size()) / zeile.size());
    // 19 is the width of the values alone, without the eight leading characters and the line end.
    EXPECT_EQ(d.zeile(0, 1000).laenge, 19u);
    EXPECT_LT(uhr.elapsed(), 3000); // seconds for the same text with CR LF: milliseconds
}

// The read file's rows do not depend on the file staying as it was.
TEST(AdisLeser, AFileRewrittenAfterTheReadDoesNotHarmTheRows)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("antwort.ads"));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(kDef + "\r\nVN80000120240229000125Anna \r\nZN\r\n"));
    // Closing writes out what QFile still buffers; without it the read below could find an empty
    // file.
    f.close();
    const Leser l = leser();
    Datei d;
    ASSERT_TRUE(l.lesen(pfad.toStdString(), d));
    // This empties the file on disk while d is still in use, so the value must come from what the
    // reader holds itself.
    ASSERT_TRUE(f.resize(0));
    EXPECT_EQ(wert(l, d, 0, 0, 100003), "Anna");
}

TEST(AdisLeser, ReadsFilesAndAppends)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("probe.ads"));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name has four characters in a field of five, so the row ends one character early. The
    // name must still come back whole.
    f.write(QByteArray::fromStdString(kDef + "\r\nVN80000120240229000125J\xfcrg\r\nZN\r\n"));
    f.close();
    const Leser l = leser();
    Datei d;
    ASSERT_TRUE(l.lesen(pfad.toStdString(), d));
    // The second read brings the same definition, so its row joins the first section. The 7 is
    // stored as userInfo with the rows of this read.
    ASSERT_TRUE(l.lesen(pfad.toStdString(), d, true, 7));
    ASSERT_EQ(d.abschnitte.size(), 1u);
    ASSERT_EQ(d.abschnitte[0].zeilen(), 2u);
    EXPECT_EQ(d.zeile(0, 1).userInfo, 7);
    EXPECT_EQ(wert(l, d, 0, 1, 100003), "J\xfcrg"); // Latin-1 as in the file
    // The call does not ask to append, yet a file that cannot be opened must leave the earlier
    // rows alone.
    EXPECT_FALSE(l.lesen(dir.filePath(QStringLiteral("fehlt.ads")).toStdString(), d));
    EXPECT_EQ(d.abschnitte[0].zeilen(), 2u); // unchanged
}

// Written by the writer, read by the reader: the round trip of the standard's layout.
TEST(AdisSchreiber, WritesLinesTheReaderReads)
{
    adis::Zeilen z;
    adis::schreibeKopf(z, {2025, 3, 3, 14, 5, 9}, "4.0.0");
    // The caller names only the items; width and decimals come from the writer's own table, 6 and
    // 0 for 300001, 4 and 2 for 300197.
    adis::schreibeDefinition(z, 390020, {300001, 300197});
    // A field takes a whole number and its width: 17 becomes 000017, and 2.345 is rounded to 235
    // hundredths and written as 0235. Read back with two decimals it is 2,35.
    adis::schreibeWerte(
        z, 390020, {adis::Feld::Z(17, 6), adis::Feld::Z(adis::hundertstel(2.345), 4)});
    adis::schreibeAnfrage(z, 390002, {312007});
    adis::schreibeEnde(z);
    EXPECT_EQ(z[1].substr(0, 24), "VH990001DD:     2003    ");
    EXPECT_EQ(z[1].substr(24, 14), "20250303140509");
    EXPECT_EQ(z[1].substr(38, 24), "HV Bovaro               ");
    EXPECT_EQ(z[2], "DN3900200030000106000300197042");
    EXPECT_EQ(z[3], "VN3900200000170235");
    EXPECT_EQ(z[4], "RN39000200312007060");
    EXPECT_EQ(z[5], "EN");
    EXPECT_EQ(z[6], "ZN");
    std::string text;
    for (const auto &zeile : z)
        if (zeile[0] != 'R') // a request goes to the other side; the reader does not take it
            text += zeile + "\r\n";
    Leser l({{300197, ElementTyp::Numerisch}, {300001, ElementTyp::Numerisch}});
    Datei d;
    l.lesenText(text, d);
    EXPECT_TRUE(d.hinweise.empty());
    ASSERT_EQ(d.abschnitte.size(), 2u);
    EXPECT_EQ(wert(l, d, 1, 0, 300197), "2,35");
    EXPECT_EQ(wert(l, d, 1, 0, 300001), "17");
    // The header's definition line has the width of its value line.
    std::size_t breite = 0;
    for (const auto &def : d.abschnitte[0].definition)
        breite += static_cast<std::size_t>(def.lange);
    // The 8 is the line type with its entity. If the widths did not match, the reader would note
    // the header row as too long or too short.
    EXPECT_EQ(z[1].size() - 8, breite);
}

TEST(AdisSchreiber, RefusesUnknownItemsAndValuesWiderThanTheirField)
{
    adis::Zeilen z;
    try {
        // The first item is known and only the second fails, which would leave half a line behind
        // if the writer stored pieces as it went. The try block is there to check the message;
        // FAIL reports a call that does not throw.
        adis::schreibeDefinition(z, 390020, {300001, 123456});
        FAIL();
    } catch (const adis::SchreibFehler &e) {
        EXPECT_STREQ(e.what(), "DDNr nicht gefunden: 123456");
    }
    // 123.45 becomes 12345, five digits for four places. The writer refuses instead of cutting,
    // since a cut number would still look valid.
    EXPECT_THROW(adis::schreibeWerte(z, 390020, {adis::Feld::Z(adis::hundertstel(123.45), 4)}),
        adis::SchreibFehler);
    EXPECT_THROW(
        adis::schreibeWerte(z, 390020, {adis::Feld::T("zu lang", 3)}), adis::SchreibFehler);
    EXPECT_TRUE(z.empty()); // nothing half-written
    // The sign takes one place of the width, so -5 in four places has three digits, and -500 does
    // not fit into three.
    EXPECT_EQ(adis::zahlFeld(-5, 4), "-005");
    EXPECT_THROW((void)adis::zahlFeld(-500, 3), adis::SchreibFehler);
}

TEST(AdisSchreiber, RoundsAmountsHalfAwayFromZero)
{
    // Values like 2.345 have no exact binary form, so the halves are where a careless rounding
    // goes wrong. Both signs are listed because -2.345 must give -235, not -234.
    const std::pair<double, long long> faelle[] = {{2.345, 235}, {0.004, 0}, {0.005, 1},
        {-2.345, -235}, {-0.004, 0}, {-0.005, -1}, {12.0, 1200}, {-12.0, -1200}};
    for (const auto &[menge, erwartet] : faelle)
        EXPECT_EQ(adis::hundertstel(menge), erwartet) << menge;
    EXPECT_DOUBLE_EQ(adis::skaliere(300130, 1234), 12.34);
    // An item the table does not know has no decimals to apply, so the number comes back unscaled.
    EXPECT_DOUBLE_EQ(adis::skaliere(123456, 1234), 1234);
    EXPECT_EQ(adis::datum(2024, 2, 9), "20240209");
}

} // namespace
