// The codecs of the three countries with letter forms: Ireland, Italy, the United Kingdom.
#include "LomLaender.h"

#include "LomConst.h"
#include "LomTools.h"

#include <array>

using lomtools::anzeige;
using lomtools::zehnHoch;
using lomtools::ziffer;

namespace {

// 930 is a full country code, multiplied by 10^12. 91 and 92 are only the first two digits and go
// with 10^13, since the third digit varies within the Italian and UK forms.
constexpr std::int64_t kCodeIEText = 930;
constexpr std::int64_t kCodeITText = 91;
constexpr std::int64_t kCodeUK = 92;

bool istBuchstabe(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Does not check its input: callers must have tested for digits. They pass at most nine, so the
// value cannot overflow.
std::int64_t zahl(std::string_view ziffern)
{
    std::int64_t wert = 0;
    for (const char c : ziffern)
        wert = wert * 10 + (c - '0');
    return wert;
}

int pruefeIEDigit(std::string_view z)
{
    return PruefzifferIE(z) == ziffer(z, 8) ? lomOk : lomPruefziffer;
}

// Digit 0-9 as 0-9, letter A-Z as 10-35; -1 for anything else.
int pruefzeichenWert(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (istBuchstabe(c))
        return c - 'A' + 10;
    return -1;
}

// Reverses pruefzeichenWert. The result 0 marks a value without a character, such as 36..99 from
// the last two digits of a number, and DecodeUK then gives no text.
char pruefzeichen(int wert)
{
    if (wert >= 0 && wert <= 9)
        return static_cast<char>('0' + wert);
    if (wert >= 10 && wert <= 35)
        return static_cast<char>('A' + wert - 10);
    return 0;
}

} // namespace

// Ireland

int EncodeIE(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return EncodeIEText(n, lom);
    // The length has to be checked first, because the check digit is defined only for the full 12
    // digits.
    if (const int result = PruefeLaenge(n, 12); result != lomOk)
        return result;
    if (const int result = pruefeIEDigit(n); result != lomOk)
        return result;
    return BildeLOM(n, 372, lom);
}

int EncodeIEText(std::string_view n, std::int64_t &lom)
{
    lom = 0;
    // The size test must stay first: substr throws when its start lies beyond the end of a short
    // text.
    if (n.size() != 9 || !GueltigeZeichen(n.substr(0, 4), false) || !NurZiffern(n.substr(4, 4))
        || !GueltigeZeichen(n.substr(8, 1), false))
        return lomFalschesFormat;
    int summe = 0;
    std::int64_t buchstaben = 0;
    for (int i = 0; i < 4; ++i) {
        // Letters count from 1 in the check sum, with weights 9 to 6, but from 0 in the base-26
        // value. "ABCD" adds 9 + 16 + 21 + 24 = 70 and gives 731.
        const int wert = n[i] - 'A' + 1;
        summe += (9 - i) * wert;
        buchstaben = buchstaben * 26 + (wert - 1);
    }
    for (int i = 0; i < 4; ++i)
        summe += (5 - i) * (n[4 + i] - '0');
    // The result lies in 1..23, with remainder 0 giving 23. For "ABCD1234" the digits add 30, so
    // 100 % 23 = 8 leads to position 15, the letter Q.
    const int position = 23 - summe % 23;
    if (PruefbuchstabeIE(position) != n[8])
        return lomPruefziffer;
    // Four letters reach at most 456975 and so fit the six digits above the number and check
    // position. "ABCD1234Q" becomes 930000731123415.
    lom = kCodeIEText * kLandFaktor + buchstaben * zehnHoch(6) + zahl(n.substr(4, 4)) * 100
        + position;
    return lomOk;
}

std::string DecodeIE(std::int64_t n, std::int64_t lom)
{
    if (lom / kLandFaktor != kCodeIEText)
        return anzeige("IE", n, 12, {9, 8, 3});
    const std::int64_t rest = lom % kLandFaktor;
    std::int64_t buchstaben = rest / zehnHoch(6);
    const std::int64_t ziffern = rest / 100 % 10000;
    // A check position outside 1..23 cannot come from the encoder: no text for it.
    const char pruef = PruefbuchstabeIE(static_cast<int>(rest % 100));
    // 26^4 or more would need a fifth letter, which the text has no room for.
    if (pruef == 0 || buchstaben >= 26 * 26 * 26 * 26)
        return {};
    std::string text = "IE AAAA ";
    // The remainder yields the last letter first, so the placeholders are filled from right to
    // left: 731 gives D, C, B, A.
    for (int i = 6; i >= 3; --i, buchstaben /= 26)
        text[i] = static_cast<char>('A' + buchstaben % 26);
    text += Int64ToStrPad(4, '0', ziffern);
    text += ' ';
    text += pruef;
    return text;
}

// Italy

int EncodeIT(std::string n, std::int64_t &lom)
{
    lom = 0;
    return NurZiffern(n) ? EncodeITNumerisch(std::move(n), lom) : EncodeITText(n, lom);
}

int EncodeITNumerisch(std::string n, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(n))
        return lomZifferErwartet;
    if (n.size() <= 8)
        return lomZuKurz;
    if (n.size() > 13)
        return lomZuLang;
    // Brings 9 to 13 digits to 12: the thirteenth is dropped, and shorter numbers get zeros after
    // the three-digit province. "001123456" becomes "001000123456".
    if (n.size() == 13)
        n.pop_back();
    else if (n.size() < 12)
        n.insert(3, 12 - n.size(), '0');
    const int provinz = static_cast<int>(zahl(std::string_view(n).substr(0, 3)));
    if (ProvinzNameIT(provinz).empty())
        return lomProvinz;
    return BildeLOM(n, 380, lom);
}

int EncodeITText(std::string_view n, std::int64_t &lom)
{
    lom = 0;
    if (n.size() <= 7)
        return lomZuKurz;
    // Province letters followed by digits are rewritten to the numeric form: "TO1234567" becomes
    // "0011234567". The eight characters required above give the nine digits that
    // EncodeITNumerisch needs at least.
    if (NurZiffern(n.substr(2, 5)) && NurZiffern(n.substr(7))) {
        const int provinz = ProvinzIndexIT(n.substr(0, 2));
        if (provinz < 0)
            return provinz;
        return EncodeITNumerisch(Int64ToStrPad(3, '0', provinz) + std::string(n.substr(2)), lom);
    }
    // passt reads n without a bounds check, so the length must be settled before it is called.
    if (n.size() != 12)
        return lomFalscheLaenge;
    const auto passt = [n](std::string_view muster) {
        // 9: digit, A: letter
        for (size_t i = 0; i < muster.size(); ++i) {
            if (muster[i] == '9' ? !(n[i] >= '0' && n[i] <= '9') : !istBuchstabe(n[i]))
                return false;
        }
        return true;
    };
    std::string_view provinzCode;
    std::string gruppen;
    // Both patterns have the series letter at index 8 and three digits after it, so the code below
    // can treat them alike; gruppen ends up with nine digits.
    if (passt("999AA999A999")) {
        provinzCode = n.substr(3, 2);
        gruppen = std::string(n.substr(0, 3)) + std::string(n.substr(5, 3));
    } else if (passt("AA999999A999")) {
        provinzCode = n.substr(0, 2);
        gruppen = std::string(n.substr(2, 6));
    } else {
        return lomFalschesFormat;
    }
    gruppen += n.substr(9, 3);
    const int provinz = ProvinzIndexIT(provinzCode);
    if (provinz < 0)
        return provinz;
    const char buchstabe = n[8];
    if (buchstabe < 'A' || buchstabe > 'C')
        return lomFalschesFormat;
    // "123TO456B789" has province 1 and letter value 1 and becomes 910011123456789. Provinces from
    // 100 on carry into the third digit and give 911, which is why DecodeIT divides by 10^13.
    lom = kCodeITText * zehnHoch(13) + provinz * zehnHoch(10) + (buchstabe - 'A') * zehnHoch(9)
        + zahl(gruppen);
    return lomOk;
}

std::string DecodeIT(std::int64_t lom)
{
    if (lom / kLandFaktor == 380)
        return anzeige("IT", lom % kLandFaktor, 12, {});
    if (lom / zehnHoch(13) != kCodeITText)
        return {};
    const std::int64_t rest = lom % zehnHoch(13);
    const std::string_view provinz = ProvinzNameIT(static_cast<int>(rest / zehnHoch(10)));
    const std::int64_t buchstabe = rest / zehnHoch(9) % 10;
    if (provinz.empty() || buchstabe > 2)
        return {};
    const std::string gruppen = Int64ToStrPad(9, '0', rest % zehnHoch(9));
    // The number does not record which pattern was typed, so "TO123456B789" also comes back as
    // "IT123TO456B789".
    std::string text = "IT";
    text += gruppen.substr(0, 3);
    text += provinz;
    text += gruppen.substr(3, 3);
    text += static_cast<char>('A' + buchstabe);
    text += gruppen.substr(6, 3);
    return text;
}

// United Kingdom

int EncodeUK(std::string n, std::int64_t &lom)
{
    lom = 0;
    const std::string_view t = n;
    const auto letzteGueltig = [t] { return pruefzeichenWert(t.back()) >= 0; };
    // The length picks the candidate form. Eleven characters can be ten digits with a check
    // character or two letters with nine digits; the first character tells them apart.
    switch (t.size()) {
    case 8:
        if (NurZiffern(t.substr(0, 7)) && letzteGueltig())
            return EncodeUKPruefzeichen(t, kCodeUKKurz, lom);
        break;
    case 12:
        return BildeLOM(t, 826, lom);
    case 11:
        if (NurZiffern(t.substr(0, 10)) && letzteGueltig())
            return EncodeUKPruefzeichen(t, kCodeUKLang, lom);
        if (istBuchstabe(t[0]) && istBuchstabe(t[1]) && NurZiffern(t.substr(2)))
            return EncodeUKHerdenkennung(t, lom);
        break;
    case 10:
        if (istBuchstabe(t[0]) && NurZiffern(t.substr(1)))
            return EncodeUKHerdenkennung(t, lom);
        break;
    default:
        break;
    }
    return lomFalschesFormat;
}

int EncodeUKPruefzeichen(std::string_view n, int code, std::int64_t &lom)
{
    lom = 0;
    const int wert = n.empty() ? -1 : pruefzeichenWert(n.back());
    const std::string_view ziffern = n.substr(0, n.empty() ? 0 : n.size() - 1);
    // Ten digits plus the two for the check value fill the 12 places below the country code.
    if (wert < 0 || ziffern.size() > 10 || !NurZiffern(ziffern))
        return lomFalschesFormat;
    // The check character is stored as two digits: "1234567K" gives 1234567 followed by 20.
    // DecodeUK takes it back with rest % 100.
    return BildeLOM(std::string(ziffern) + IntToStrPad(wert, 2, '0'), code, lom);
}

int EncodeUKHerdenkennung(std::string_view n, std::int64_t &lom)
{
    lom = 0;
    const size_t buchstaben = n.size() - 9;
    // For texts under nine characters the subtraction wraps around, so the size tests must come
    // before buchstaben is used.
    if (n.size() < 10 || n.size() > 11 || !NurZiffern(n.substr(buchstaben)))
        return lomFalschesFormat;
    const int marke = HerdenkennungIndexUK(n.substr(0, buchstaben));
    if (marke < 0)
        return marke;
    // The mark number sits above the nine digits: "A123456789" has mark 286 and becomes
    // 920286123456789.
    lom = kCodeUKHerde * kLandFaktor + marke * zehnHoch(9) + zahl(n.substr(buchstaben));
    return lomOk;
}

std::string DecodeUK(std::int64_t lom)
{
    const std::int64_t code = lom / kLandFaktor;
    const std::int64_t rest = lom % kLandFaktor;
    if (code == 826)
        return anzeige("UK", rest, 12, {8, 4});
    if (lom / zehnHoch(13) != kCodeUK || rest < 0)
        return {};
    if (code == kCodeUKHerde) {
        const std::string_view marke = HerdenkennungUK(static_cast<int>(rest / zehnHoch(9)));
        if (marke.empty())
            return {};
        return "UK " + std::string(marke) + " "
            + lomtools::fuegeEin(Int64ToStrPad(9, '0', rest % zehnHoch(9)), {5});
    }
    const int stellen = code == kCodeUKKurz ? 7 : code == kCodeUKLang ? 10 : 0;
    const char pruef = pruefzeichen(static_cast<int>(rest % 100));
    // Codes 923..929 have no form and leave stellen at 0. The upper limit refuses numbers with
    // more digits than the form shows, from 10^9 on for the short one.
    if (stellen == 0 || rest >= zehnHoch(stellen + 2) || pruef == 0)
        return {};
    const std::string ziffern = Int64ToStrPad(stellen, '0', rest / 100);
    return "UK " + lomtools::fuegeEin(ziffern, {stellen == 7 ? 5 : 6}) + "-" + pruef;
}
