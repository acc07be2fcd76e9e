// The all-digit country codecs: one length table and display grouping per country.
#include "LomLaender.h"

#include "LomConst.h"
#include "LomTools.h"

using lomtools::anzeige;
using lomtools::encodeZiffern;
using lomtools::zehnHoch;
using lomtools::ziffer;
using lomtools::ZiffernForm;

namespace {

// A check digit at a position of the kept digits.
template <int (*pruefziffer)(std::string_view), int stelle> int pruefeStelle(std::string_view z)
{
    // The check function sees the digits after any extended form has been cut, so stelle counts
    // within the short form. A failure code from it is negative and can never equal a digit, so it
    // ends as a mismatch.
    return pruefziffer(z) == ziffer(z, stelle) ? lomOk : lomPruefziffer;
}

} // namespace

int EncodeAT(std::string n, std::int64_t &lom)
{
    // With 13 digits, digits 10 to 13 must repeat digits 3 to 6: 1234561893456 passes and is
    // stored as 123456189, whose seventh digit, 1, is the check digit.
    return encodeZiffern(std::move(n), {40, 9, 13, 3, pruefeStelle<PruefzifferAT, 7>}, lom);
}

std::string DecodeAT(std::int64_t n)
{
    // The higher position goes first: 123456189 becomes "123456 189" and then "AT 123 456 189".
    return anzeige("AT", n, 9, {7, 4});
}

int EncodeBE(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    // Nine digits with a leading 0 are cut to 8 here, so they too take the branch for a number
    // given without its check digit.
    if (const int result = PruefeLaenge2(n, 8, 9); result != lomOk)
        return result;
    if (n.size() == 8) {
        // Only a number whose check digit is 0 may be given without it.
        if (PruefzifferBE(n) != 0)
            return lomPruefzifferFehlt;
        // The 0 leaves the value unchanged and only restores the 9-digit text.
        n.insert(0, 1, '0');
    } else if (PruefzifferBE(n) != ziffer(n, 1)) {
        return lomPruefziffer;
    }
    return BildeLOM(n, 56, lom);
}

std::string DecodeBE(std::int64_t n)
{
    return anzeige("BE", n, 9, {6, 2});
}

int EncodeDE(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    if (const int result = PruefeLaenge2(n, 10, 12); result != lomOk)
        return result;
    // 12 digits pass only with "00" in front, and those have been shortened to 10 already.
    if (n.size() != 10)
        return lomFalschesFormat;
    // The first two digits must give 0 to 16 or 20 to 22; 1 and 8 give 18, which is refused.
    const int region = ziffer(n, 1) * 10 + ziffer(n, 2);
    if (region > 22 || (region > 16 && region < 20))
        return lomFalschesFormat;
    return BildeLOM(n, 276, lom);
}

std::string DecodeDE(std::int64_t n)
{
    return anzeige("DE", n, 10, {6, 3});
}

int EncodeDK(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {208, 9, 11}, lom);
}

std::string DecodeDK(std::int64_t n)
{
    // EncodeDK cuts 11 digits with two leading zeros to 9, so a value below 10^9 stands for the
    // short form and size alone selects the layout.
    return n < zehnHoch(9) ? anzeige("DK", n, 9, {6}) : anzeige("DK", n, 11, {8, 4});
}

int EncodeFI(std::string n, std::int64_t &lom)
{
    // Digits 11 to 14 must repeat digits 7 to 10, and the check digit is the first one.
    return encodeZiffern(std::move(n), {246, 10, 14, 7, pruefeStelle<PruefzifferFI, 1>}, lom);
}

std::string DecodeFI(std::int64_t n)
{
    return anzeige("FI", n, 10, {8, 5, 2});
}

int EncodeFR(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {250, 10}, lom);
}

std::string DecodeFR(std::int64_t n)
{
    return anzeige("FR", n, 10, {7, 4});
}

int EncodeEL(std::string n, std::int64_t &lom)
{
    // The repeated group has 17 - 12 = 5 digits: digits 13 to 17 must equal digits 8 to 12.
    return encodeZiffern(std::move(n), {300, 12, 17, 8}, lom);
}

std::string DecodeEL(std::int64_t n)
{
    return anzeige("EL", n, 12, {9, 5});
}

int EncodeLU(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    // The shortest length is tried first, so 00123456 is cut to 123456 and treated as the 6-digit
    // form, which carries no check digit.
    if (const int result = PruefeLaenge3(n, 6, 8, 9); result != lomOk)
        return result;
    if (n.size() != 6) {
        // The Belgian rule over the last 8 digits gives the leading check digit.
        const int pruef = PruefzifferBE(std::string_view(n).substr(n.size() - 8));
        // Unlike EncodeBE, this accepts 8 digits whatever their check digit is and puts the
        // computed one in front: 12345678 is stored as 312345678.
        if (n.size() == 8)
            n.insert(0, 1, static_cast<char>('0' + pruef));
        else if (pruef != ziffer(n, 1))
            return lomPruefziffer;
    }
    return BildeLOM(n, 442, lom);
}

std::string DecodeLU(std::int64_t n)
{
    // A number of the 9-digit form is at least 10^6, because 8 digits starting with 00 were
    // already cut to 6 when encoding.
    return n < zehnHoch(6) ? anzeige("LU", n, 6, {}) : anzeige("LU", n, 9, {6, 2});
}

int EncodeNL(std::string n, std::int64_t &lom)
{
    // Digits 10 to 13 must repeat digits 5 to 8; the check digit in ninth place lies outside the
    // group.
    return encodeZiffern(std::move(n), {528, 9, 13, 5, pruefeStelle<PruefzifferNL, 9>}, lom);
}

std::string DecodeNL(std::int64_t n)
{
    return anzeige("NL", n, 9, {7, 4});
}

int EncodePT(std::string n, std::int64_t &lom)
{
    // The repeated group has 3 digits here, 11 to 13 against 8 to 10, and the check digit stands
    // second.
    return encodeZiffern(std::move(n), {620, 10, 13, 8, pruefeStelle<PruefzifferPT, 2>}, lom);
}

std::string DecodePT(std::int64_t n)
{
    return anzeige("PT", n, 10, {7, 3, 2});
}

int EncodeES(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {724, 12}, lom);
}

std::string DecodeES(std::int64_t n)
{
    return anzeige("ES", n, 12, {9, 5, 3, 2});
}

int EncodeSE(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    if (n.size() == 12)
        n.erase(0, n.compare(0, 2, "00") == 0 ? 2 : 1);
    if (const int result = PruefeLaenge2(n, 10, 11); result != lomOk)
        return result;
    // PruefzifferSE and the test of digit 11 need the full 11 digits; the added 0 leaves the value
    // unchanged.
    if (n.size() == 10)
        n.insert(0, 1, '0');
    // PruefzifferSE gives 0 for 11 digits, so a number must end in 0 to pass.
    if (PruefzifferSE(n) != ziffer(n, 11))
        return lomPruefziffer;
    return BildeLOM(n, 752, lom);
}

std::string DecodeSE(std::int64_t n)
{
    // 1234567890 is shown as "SE 12345 6789 0", while 12345678900 has 11 digits and is shown as
    // "SE 123456-7890-0".
    return n < zehnHoch(10) ? anzeige("SE", n, 10, {10, 6}) : anzeige("SE", n, 11, {11, 7}, '-');
}

int EncodeBG(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {100, 8}, lom);
}

std::string DecodeBG(std::int64_t n)
{
    return anzeige("BG", n, 8, {3});
}

int EncodeCY(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {196, 9}, lom);
}

std::string DecodeCY(std::int64_t n)
{
    return anzeige("CY", n, 9, {6, 2});
}

int EncodeCZ(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {203, 9}, lom);
}

std::string DecodeCZ(std::int64_t n)
{
    return anzeige("CZ", n, 9, {7});
}

int EncodeEE(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {233, 10}, lom);
}

std::string DecodeEE(std::int64_t n)
{
    return anzeige("EE", n, 10, {6});
}

int EncodeHU(std::string n, std::int64_t &lom)
{
    // Digits 11 to 14 must repeat digits 6 to 9; the tenth digit is not part of the comparison.
    return encodeZiffern(std::move(n), {348, 10, 14, 6}, lom);
}

std::string DecodeHU(std::int64_t n)
{
    return anzeige("HU", n, 10, {10, 6, 3});
}

int EncodeLT(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {440, 8}, lom);
}

std::string DecodeLT(std::int64_t n)
{
    return anzeige("LT", n, 8, {});
}

int EncodeLV(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {428, 12}, lom);
}

std::string DecodeLV(std::int64_t n)
{
    return anzeige("LV", n, 12, {9});
}

int EncodeMT(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {470, 12}, lom);
}

std::string DecodeMT(std::int64_t n)
{
    return anzeige("MT", n, 12, {});
}

int EncodePL(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {616, 12}, lom);
}

std::string DecodePL(std::int64_t n)
{
    return anzeige("PL", n, 12, {12, 8, 3});
}

int EncodeRO(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    if (const int result = PruefeLaenge2(n, 8, 12); result != lomOk)
        return result;
    // The zeros go in after the third digit, so this changes the value and must come before
    // BildeLOM: 12345678 becomes 123000045678.
    if (n.size() == 8)
        n.insert(3, "0000");
    return BildeLOM(n, 642, lom);
}

std::string DecodeRO(std::int64_t n)
{
    // The four digits EncodeRO fills in form a group of their own: "RO 123 0000 45678".
    return anzeige("RO", n, 12, {8, 4});
}

int EncodeSI(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomFalschesFormat;
    if (const int result = PruefeLaenge3(n, 6, 7, 8); result != lomOk)
        return result;
    // The original length is not kept: 123456 is stored by value and DecodeSI shows it as "SI
    // 00123456".
    return BildeLOM(n, 705, lom);
}

std::string DecodeSI(std::int64_t n)
{
    return anzeige("SI", n, 8, {});
}

int EncodeSK(std::string n, std::int64_t &lom)
{
    return encodeZiffern(std::move(n), {703, 9, 12}, lom);
}

std::string DecodeSK(std::int64_t n)
{
    // As in DecodeDK the size decides: 12 digits with three leading zeros were cut to 9 when
    // encoding.
    return n < zehnHoch(9) ? anzeige("SK", n, 9, {}) : anzeige("SK", n, 12, {});
}

int EncodeCH(std::string n, std::int64_t &lom)
{
    // Digits 13 to 16 must repeat digits 8 to 11; the twelfth digit is kept but not compared.
    return encodeZiffern(std::move(n), {756, 12, 16, 8}, lom);
}

std::string DecodeCH(std::int64_t n)
{
    return anzeige("CH", n, 12, {12, 8, 4});
}
