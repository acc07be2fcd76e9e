/*
 * Holds the two tables of ear tag examples: typed text with the number or error it must give, and
 * stored numbers with the text they must be shown as. Each table is built when its function is
 * first called and then handed out by reference, so all callers read the same rows. In the first
 * table a row with a result code of 0 also carries the number and its display text, which lets a
 * test go from text to number and back. The second table covers the edges of the display side,
 * where a number may have no national form.
 */
#include "EarTagCases.h"

namespace {

// Result codes, spelled out so the table reads like the error texts.
constexpr int leer = -1, kurz = -2, lang = -3, laenge = -4, land = -5, pruef = -6;
// The codes are not interchangeable, and a row pins down which check answers first. Length alone
// has three: seven digits for BG give `kurz`, eleven for AT give `laenge`, fourteen for AT give
// `lang`. `provinz` stands for an unknown Italian province as well as for an unknown UK herd mark
// such as IA. `fehlt` is expected where a BE tag starts with 0 but its digits need another check
// digit. One UK row expects -7, which has no name here and is written as a number.
constexpr int format = -9, wiederholt = -10, zeichen = -11, provinz = -12, fehlt = -14;

} // namespace

// For most countries the number is the numeric country code times 10^12 plus the digits of the
// tag: "DE 09 123 45678" gives 276 followed by 000912345678. AT and BE have codes with a leading
// zero, 040 and 056, which an integer loses, so their numbers have 14 digits. Extended tags repeat
// some of their own digits at the end, and which ones depends on the country: AT 123456189 is
// followed by its third to sixth digit, 3456, FI 7123456789 by its last four, 6789. The repeat is
// checked and then dropped; a wrong one gives `wiederholt`.
const std::vector<EarTagCase> &earTagCases()
{
    // Letter forms are packed into numbers of their own. IE ABCD 1234 Q becomes 930, 000731, 1234,
    // 15: the letters count in base 26 from A = 0, so ABCD is 676 + 52 + 3 = 731, and 15 is the
    // position of the check letter. An Italian form starts with 910000 + 10 * province + letter
    // index: VB is province 103 and A is 0, which gives 911030, while TO with C gives 910012. The
    // UK short form 1234567A becomes 921, 0001234567, 10, with A counting as 10 and a check digit
    // 5 stored as 05.
    static const std::vector<EarTagCase> cases{
        // Normalisation and country split
        {"empty", "", leer},
        {"two letters", "AB", leer},
        {"blanks only", " - . ", leer},
        {"hash", "DE 12#45", zeichen},
        {"umlaut", "DE 09 123 4567\344", zeichen},
        {"raw DE number", "276000912345678", 0, 276000912345678, "DE 09 123 45678"},
        {"raw AT 14 digits", "40000123456189", 0, 40000123456189, "AT 123 456 189"},
        {"raw AT wrong check digit", "40000123456289", pruef},
        {"raw IE letter form", "930000731123415", 0, 930000731123415, "IE ABCD 1234 Q"},
        {"raw IE wrong check letter", "930000731123416", land},
        {"raw without country", "999000000000001", land},
        {"13 digits without prefix", "1234567890123", land},
        {"prefix 056 too short", "0561234567", laenge},
        // German tags without "DE" whose first digits name another country
        {"DE region 10 read as BG", "1001234567", kurz},
        {"DE region 20 read as DK", "2081234567", laenge},
        {"DE region 04 read as AT", "0401234567", laenge},
        {"DE region 10 with DE", "DE 10 012 34567", 0, 276001001234567, "DE 10 012 34567"},
        // AT
        {"AT valid", "AT 123456189", 0, 40000123456189, "AT 123 456 189"},
        {"AT check digit 9", "AT 100000907", 0, 40000100000907, "AT 100 000 907"},
        {"AT prefix 040", "040 123456189", 0, 40000123456189, "AT 123 456 189"},
        {"AT prefix 40", "40123456189", 0, 40000123456189, "AT 123 456 189"},
        {"AT leading zeros", "AT 000123456189", 0, 40000123456189, "AT 123 456 189"},
        {"AT extended", "AT 1234561893456", 0, 40000123456189, "AT 123 456 189"},
        {"AT extended repeat wrong", "AT 1234561890000", wiederholt},
        {"AT check digit", "AT 123456289", pruef},
        {"AT letter", "AT 12345A189", format},
        {"AT short", "AT 1234", laenge},
        {"AT between lengths", "AT 12345678901", laenge},
        {"AT long", "AT 12345678901234", lang},
        {"AT prefix only", "040", format},
        // BE
        {"BE valid", "BE 312345678", 0, 56000312345678, "BE 3 1234 5678"},
        {"BE prefix 056", "056312345678", 0, 56000312345678, "BE 3 1234 5678"},
        {"BE 8 digits check 0", "BE 10000003", 0, 56000010000003, "BE 0 1000 0003"},
        {"BE 8 digits check not 0", "BE 012345678", fehlt},
        {"BE check digit", "BE 412345678", pruef},
        {"BE long", "BE 1234567890", lang},
        // DE
        {"DE display form", "DE 09 123 45678", 0, 276000912345678, "DE 09 123 45678"},
        {"DE lower case and hyphen", "de-0912345678", 0, 276000912345678, "DE 09 123 45678"},
        {"DE prefix 276", "276 0912345678", 0, 276000912345678, "DE 09 123 45678"},
        {"DE without prefix", "0912345678", 0, 276000912345678, "DE 09 123 45678"},
        {"DE 12 digits with 00", "DE 0009 123 45678", 0, 276000912345678, "DE 09 123 45678"},
        {"DE 12 digits", "DE 123456789012", format},
        {"DE region 17", "DE 17 123 45678", format},
        {"DE region 20", "DE 20 123 45678", 0, 276002012345678, "DE 20 123 45678"},
        {"DE region 23", "DE 23 123 45678", format},
        {"DE short", "DE 12345", laenge},
        {"DE letter", "DE 0912345A78", format},
        // DK
        {"DK 9 digits", "DK 123456789", 0, 208000123456789, "DK 12345 6789"},
        {"DK 11 digits", "DK 12345678901", 0, 208012345678901, "DK 123 4567 8901"},
        {"DK 10 digits", "DK 1234567890", laenge},
        // FI
        {"FI valid", "FI 7123456789", 0, 246007123456789, "FI 7 123 456 789"},
        {"FI extended", "FI 71234567896789", 0, 246007123456789, "FI 7 123 456 789"},
        {"FI extended repeat wrong", "FI 71234567890000", wiederholt},
        {"FI check digit", "FI 8123456789", pruef},
        // FR
        {"FR valid", "FR 1234567890", 0, 250001234567890, "FR 123 456 7890"},
        {"FR short", "FR 123456789", kurz},
        // EL
        {"EL valid", "EL 123456789012", 0, 300123456789012, "EL 1234 5678 9012"},
        {"EL extended", "EL 12345678901289012", 0, 300123456789012, "EL 1234 5678 9012"},
        {"EL between lengths", "EL 1234567890123", laenge},
        // IE
        {"IE digits", "IE 372251014123", 0, 372372251014123, "IE 37 22510 1 4123"},
        {"IE digits check", "IE 372251004123", pruef},
        {"IE letters", "IE ABCD1234Q", 0, 930000731123415, "IE ABCD 1234 Q"},
        {"IE letters highest", "IE ZZZZ9999P", 0, 930456975999914, "IE ZZZZ 9999 P"},
        {"IE check letter", "IE ABCD1234R", pruef},
        {"IE letters misplaced", "IE ABC12345Q", format},
        {"IE check letter is a digit", "IE ABCD12345", format},
        {"IE letters short", "IE ABCD123Q", format},
        // IT
        {"IT 12 digits", "IT 015123456789", 0, 380015123456789, "IT 015123456789"},
        {"IT 13 digits", "IT 0151234567890", 0, 380015123456789, "IT 015123456789"},
        {"IT province code", "IT MI1234567890", 0, 380015123456789, "IT 015123456789"},
        {"IT 11 digits padded", "IT 01512345678", 0, 380015012345678, "IT 015012345678"},
        {"IT letter form 1", "IT 123VB456A789", 0, 911030123456789, "IT123VB456A789"},
        {"IT letter form 2", "IT VB123456A789", 0, 911030123456789, "IT123VB456A789"},
        {"IT letter C", "IT 001TO002C003", 0, 910012001002003, "IT001TO002C003"},
        {"IT unknown province code", "IT 123XX456A789", provinz},
        {"IT unknown province number", "IT 999123456789", provinz},
        {"IT letter D", "IT 123VB456D789", format},
        {"IT letters wrong places", "IT 12VB3456A789", format},
        {"IT 8 digits", "IT 12345678", kurz},
        {"IT 14 digits", "IT 12345678901234", lang},
        {"IT 13 letters", "IT ABCDEFGHIJKLM", laenge},
        // LU
        {"LU 6 digits", "LU 123456", 0, 442000000123456, "LU 123456"},
        {"LU 8 digits", "LU 12345678", 0, 442000312345678, "LU 3 1234 5678"},
        {"LU 9 digits", "LU 312345678", 0, 442000312345678, "LU 3 1234 5678"},
        {"LU check digit", "LU 412345678", pruef},
        {"LU 7 digits", "LU 1234567", laenge},
        // NL
        {"NL valid", "NL 987654328", 0, 528000987654328, "NL 987 654 328"},
        {"NL extended", "NL 9876543285432", 0, 528000987654328, "NL 987 654 328"},
        {"NL check digit", "NL 987654321", pruef},
        {"NL letters", "NL ABCDEFGHI", format},
        // PT
        {"PT valid", "PT 5655512345", 0, 620005655512345, "PT 5 6 5551 2345"},
        {"PT extended", "PT 5655512345345", 0, 620005655512345, "PT 5 6 5551 2345"},
        {"PT check digit", "PT 5755512345", pruef},
        // ES
        {"ES valid", "ES 123456789012", 0, 724123456789012, "ES 1 2 34 5678 9012"},
        {"ES short", "ES 12345678901", kurz},
        // SE
        {"SE 11 digits", "SE 12345678900", 0, 752012345678900, "SE 123456-7890-0"},
        {"SE 10 digits", "SE 1234567890", 0, 752001234567890, "SE 12345 6789 0"},
        {"SE 12 digits with 00", "SE 001234567890", 0, 752001234567890, "SE 12345 6789 0"},
        {"SE 12 digits", "SE 912345678900", 0, 752012345678900, "SE 123456-7890-0"},
        {"SE last digit not 0", "SE 12345678901", pruef},
        {"SE 9 digits", "SE 123456789", laenge},
        // UK
        {"UK digits", "UK 123456789012", 0, 826123456789012, "UK 123 4567 89012"},
        {"UK herd mark AB", "UK AB123456789", 0, 920002123456789, "UK AB 1234 56789"},
        {"UK herd mark A", "UK A123456789", 0, 920286123456789, "UK A 1234 56789"},
        {"UK short form letter", "UK 1234567A", 0, 921000123456710, "UK 1234 567-A"},
        {"UK short form digit", "UK 12345675", 0, 921000123456705, "UK 1234 567-5"},
        {"UK long form", "UK 12345678905", 0, 922123456789005, "UK 12345 67890-5"},
        {"UK unknown herd mark", "UK IA123456789", provinz},
        {"UK 13 digits", "UK 1234567890123", format},
        {"UK 12 characters with letters", "UK AB1234567890", -7},
        {"UK 11 characters mixed", "UK 1A345678901", format},
        {"UK short", "UK 12345", format},
        // BG .. CH
        {"BG valid", "BG 12345678", 0, 100000012345678, "BG 12 345678"},
        {"BG short", "BG 1234567", kurz},
        {"CY valid", "CY 123456789", 0, 196000123456789, "CY 1 2345 6789"},
        {"CZ valid", "CZ 123456789", 0, 203000123456789, "CZ 123456 789"},
        {"CZ long", "CZ 1234567890", lang},
        {"EE valid", "EE 1234567890", 0, 233001234567890, "EE 12345 67890"},
        {"HU valid", "HU 1234567890", 0, 348001234567890, "HU 12 345 6789 0"},
        {"HU extended", "HU 12345678906789", 0, 348001234567890, "HU 12 345 6789 0"},
        {"HU extended repeat wrong", "HU 12345678900000", wiederholt},
        {"LT valid", "LT 12345678", 0, 440000012345678, "LT 12345678"},
        {"LV valid", "LV 123456789012", 0, 428123456789012, "LV 12345678 9012"},
        {"MT valid", "MT 123456789012", 0, 470123456789012, "MT 123456789012"},
        {"PL valid", "PL 123456789012", 0, 616123456789012, "PL 12 34567 8901 2"},
        {"RO 8 digits", "RO 12345678", 0, 642123000045678, "RO 123 0000 45678"},
        {"RO 12 digits", "RO 123456789012", 0, 642123456789012, "RO 123 4567 89012"},
        {"RO 10 digits", "RO 1234567890", laenge},
        {"SI 6 digits", "SI 123456", 0, 705000000123456, "SI 00123456"},
        {"SI 7 digits", "SI 1234567", 0, 705000001234567, "SI 01234567"},
        {"SI 8 digits", "SI 12345678", 0, 705000012345678, "SI 12345678"},
        {"SI 5 digits", "SI 12345", laenge},
        {"SI 9 digits", "SI 123456789", lang},
        {"SK 9 digits", "SK 123456789", 0, 703000123456789, "SK 123456789"},
        {"SK 12 digits", "SK 123456789012", 0, 703123456789012, "SK 123456789012"},
        {"SK 10 digits", "SK 1234567890", laenge},
        {"CH valid", "CH 123456789012", 0, 756123456789012, "CH 123 4567 8901 2"},
        {"CH extended", "CH 1234567890128901", 0, 756123456789012, "CH 123 4567 8901 2"},
        {"CH extended repeat wrong", "CH 1234567890120000", wiederholt},
    };
    // Rows that fail leave `lom` at 0 and `anzeige` null, so a caller has to look at `code` before
    // it uses the display text. The reference stays valid until the program ends and can be kept
    // by the tests.
    return cases;
}

// The display side cannot report an error, so a number without a national form is shown as plain
// digits. Shorter numbers are filled with zeros to 15 digits, as 5 shows, and the one with 16
// digits is not cut. The AT row and UK herd mark 310 do have a form; they stand beside the others
// to mark where the valid range lies.
const std::vector<EarTagDisplayCase> &earTagDisplayCases()
{
    // Several rows sit just outside a limit. IE check positions 0 and 24 have no letter, and
    // 456976 is 26^4, one more than ZZZZ, the highest value four letters can hold. Italian
    // province 104 follows VB, the 103 of the first table, and letter index 3 follows C, which is
    // 2. UK herd mark 310 is still Z, but 311 is nothing; a check value of 36 lies one past Z,
    // which would be 35. Changing one of the packed forms in the codec moves these limits, so the
    // rows have to move with it.
    static const std::vector<EarTagDisplayCase> cases{
        {"no country", 5, "000000000000005"},
        {"AT 14 digits", 40000123456189, "AT 123 456 189"},
        {"DE beyond its width", 276099999999999, "276099999999999"},
        {"IE check position 0", 930000731123400, "930000731123400"},
        {"IE check position 24", 930000731123424, "930000731123424"},
        {"IE letters beyond four", 930456976123415, "930456976123415"},
        {"code 931", 931000000000001, "931000000000001"},
        {"IT province 104", 911040123456789, "911040123456789"},
        {"IT letter index 3", 911033123456789, "911033123456789"},
        {"UK herd mark 0", 920000123456789, "920000123456789"},
        {"UK herd mark 310", 920310123456789, "UK Z 1234 56789"},
        {"UK herd mark 311", 920311123456789, "920311123456789"},
        {"UK short form beyond 9 digits", 921001234567810, "921001234567810"},
        {"UK check value 36", 921000123456736, "921000123456736"},
        {"UK code 923", 923000000000001, "923000000000001"},
        {"16 digits", 1000000000000000, "1000000000000000"},
    };
    return cases;
}
