/*
 * Holds the fixed table of paper sizes and the two ways into it, by format and by the printer's
 * paper-size code. The rows are built at compile time from millimetres or inches, and a helper
 * derives the other unit. A format's numeric value is its row number, so the table and the
 * TPaperFormat enumeration must keep the same order, and a new format has to go in at the same
 * place in both.
 */
#include "PaperFormat.h"

#include <array>

namespace {

constexpr double inch = 25.4;

// A paper published in millimetres.
constexpr TPaperFormatType mm(const char *name, short code, int w, int h)
{
    // The divisor is a double, so the inch sizes keep their fraction: 210 mm becomes about 8.268
    // inches.
    return {name, code, w, h, w / inch, h / inch};
}

// A paper published in inches; the millimetres are rounded.
constexpr TPaperFormatType in(const char *name, short code, double w, double h)
{
    // Adding 0.5 before the cut to int rounds positive sizes to the nearest millimetre: 8.5 inches
    // are 215.9 mm and give 216, 11 inches are 279.4 mm and give 279.
    return {name, code, int(w * inch + 0.5), int(h * inch + 0.5), w, h};
}

// A surplus row does not compile, but a forgotten one would leave a zeroed row at the end. The
// codes have gaps, so they cannot serve as row numbers. The custom row states both units itself.
constexpr std::array<TPaperFormatType, PaperFormatCount> table = {{
    in("LETTER", 1, 8.5, 11),
    in("TABLOID", 3, 11, 17),
    in("LEDGER", 4, 17, 11),
    in("LEGAL", 5, 8.5, 14),
    in("STATEMENT", 6, 5.5, 8.5),
    in("EXECUTIVE", 7, 7.25, 10.5),
    mm("A3", 8, 297, 420),
    mm("A4", 9, 210, 297),
    mm("A5", 11, 148, 210),
    mm("B4", 12, 257, 364),
    mm("B5", 13, 182, 257),
    in("Folio", 14, 8.5, 13),
    mm("QUARTO", 15, 215, 275),
    in("10x14", 16, 10, 14),
    in("11x17", 17, 11, 17),
    in("Note", 18, 8.5, 11),
    in("Envelope #9", 19, 3.875, 8.875),
    in("Envelope #10", 20, 4.125, 9.5),
    in("Envelope #11", 21, 4.5, 10.375),
    in("Envelope #12", 22, 4.75, 11),
    in("Envelope #14", 23, 5, 11.5),
    in("C sheet", 24, 17, 22),
    in("D sheet", 25, 22, 34),
    in("E sheet", 26, 34, 44),
    mm("DL Envelope", 27, 110, 220),
    mm("C5 Envelope", 28, 162, 229),
    mm("C3 Envelope", 29, 324, 458),
    mm("C4 Envelope", 30, 229, 324),
    mm("C6 Envelope", 31, 114, 162),
    mm("C65 Envelope", 32, 114, 229),
    mm("B4 Envelope", 33, 250, 353),
    mm("B5 Envelope", 34, 176, 250),
    mm("B6 Envelope", 35, 176, 125),
    mm("Italy Envelope", 36, 110, 230),
    in("Monarch Envelope", 37, 3.875, 7.5),
    in("6 3/4 Envelope", 38, 3.625, 6.5),
    in("US Std Fanfold", 39, 14.875, 11),
    in("German Std Fanfold", 40, 8.5, 12),
    in("German Legal Fanfold", 41, 8.5, 13),
    mm("B4 (ISO)", 42, 250, 353),
    mm("Japanese Postcard", 43, 100, 148),
    in("9x11", 44, 9, 11),
    in("10x11", 45, 10, 11),
    in("15x11", 46, 15, 11),
    mm("Invite Envelope", 47, 220, 220),
    in("Letter Extra", 50, 9.5, 12),
    in("Legal Extra", 51, 9.5, 15),
    in("Tabloid Extra", 52, 11.69, 18),
    in("A4 Extra", 53, 9.27, 12.69),
    in("Letter Transverse", 54, 8.5, 11),
    mm("A4 Transverse", 55, 210, 297),
    in("Letter Extra Transverse", 56, 9.5, 12),
    mm("SuperA SuperA A4", 57, 227, 356),
    mm("SuperB SuperB A3", 58, 305, 487),
    in("Letter Plus", 59, 8.5, 12.69),
    mm("A4 Plus", 60, 210, 330),
    mm("A5 Transverse", 61, 148, 210),
    mm("B5 (JIS) Transverse", 62, 182, 257),
    mm("A3 Extra", 63, 322, 445),
    mm("A5 Extra", 64, 174, 235),
    mm("B5 (ISO) Extra", 65, 201, 276),
    mm("A2", 66, 420, 594),
    mm("A3 Transverse", 67, 297, 420),
    mm("A3 Extra Transverse", 68, 322, 445),
    mm("Japanese Double Postcard", 69, 200, 148),
    mm("A6", 70, 105, 148),
    mm("PRC 16K", 93, 146, 215),
    mm("PRC 32K", 94, 97, 151),
    mm("PRC Envelope #1", 96, 102, 165),
    mm("PRC Envelope #2", 97, 102, 176),
    mm("PRC Envelope #3", 98, 125, 176),
    mm("PRC Envelope #4", 99, 110, 208),
    mm("PRC Envelope #5", 100, 110, 220),
    mm("PRC Envelope #6", 101, 120, 230),
    mm("PRC Envelope #7", 102, 160, 230),
    mm("PRC Envelope #8", 103, 120, 309),
    mm("PRC Envelope #9", 104, 229, 324),
    mm("PRC Envelope #10", 105, 324, 458),
    {"Custom", 256, 100, 100, 3.937, 3.937},
}};

} // namespace

// The reference points into the static table and stays valid for the whole run. The index is not
// checked, so the value must be one of the enumerators.
const TPaperFormatType &PaperFormatRow(TPaperFormat format)
{
    return table[static_cast<int>(format)];
}

// Searches from the first row on: code 9 matches row 7 and yields pfA4, code 2 matches no row and
// yields nullopt.
std::optional<TPaperFormat> PaperFormatByCode(int code)
{
    for (int i = 0; i < PaperFormatCount; ++i) {
        if (table[i].Index == code)
            return static_cast<TPaperFormat>(i);
    }
    return std::nullopt;
}
