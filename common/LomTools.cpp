/*
 * Turns typed digit texts into numbers that carry a country code, and numbers back into grouped
 * display text. Encoding runs through encodeZiffern: it tests for digits, settles the length,
 * compares and cuts a repeated group, runs the optional check and lets BildeLOM join number and
 * code. Display runs through anzeige, which pads the number and then inserts separators. The
 * routines share no state; the length checks alter the caller's text, and later steps count
 * positions in that altered text.
 */
#include "LomTools.h"

#include "LomConst.h"

#include <algorithm>

int BildeLOM(std::string_view ziffern, int laendercode, std::int64_t &lom)
{
    lom = 0;
    // More than 12 digits would run into the part that holds the country code. For code 276,
    // 0123456789 gives 276000123456789.
    if (ziffern.size() > 12 || !NurZiffern(ziffern))
        return lomZifferErwartet;
    std::int64_t wert = 0;
    for (const char c : ziffern)
        wert = wert * 10 + (c - '0');
    lom = wert + laendercode * kLandFaktor;
    return lomOk;
}

int PruefeLaenge(std::string &text, int laenge)
{
    if (text.empty())
        return lomFalschesFormat;
    const int length = static_cast<int>(text.size());
    // A text of nothing but zeros counts as all leading zeros, so it can be shortened as well.
    const int nullen = static_cast<int>(text.find_first_not_of('0') == std::string::npos
            ? text.size()
            : text.find_first_not_of('0'));
    // Cuts only when the digits after the leading zeros fit: "00123" becomes "0123" for length 4.
    // A digit text is thus changed only when the call succeeds, which lets PruefeLaenge2 and
    // PruefeLaenge3 try further lengths on it.
    if (length > laenge && laenge >= length - nullen)
        text.erase(0, length - laenge);
    if (!NurZiffern(text))
        return lomZifferErwartet;
    if (static_cast<int>(text.size()) < laenge)
        return lomZuKurz;
    if (static_cast<int>(text.size()) > laenge)
        return lomZuLang;
    return lomOk;
}

int PruefeLaenge2(std::string &text, int laenge1, int laenge2)
{
    int result = PruefeLaenge(text, std::min(laenge1, laenge2));
    if (result == lomOk)
        return result;
    result = PruefeLaenge(text, std::max(laenge1, laenge2));
    return result == lomZuKurz ? lomFalscheLaenge : result;
}

int PruefeLaenge3(std::string &text, int laenge1, int laenge2, int laenge3)
{
    if (PruefeLaenge(text, std::min(laenge1, laenge2)) == lomOk
        || PruefeLaenge(text, std::max(laenge1, laenge2)) == lomOk)
        return lomOk;
    // Only this last try supplies the error code, and laenge3 is not sorted in, so the longest
    // length belongs here.
    const int result = PruefeLaenge(text, laenge3);
    return result == lomZuKurz ? lomFalscheLaenge : result;
}

bool NurZiffern(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool GueltigeZeichen(std::string_view text, bool erweitert)
{
    for (const char zeichen : text) {
        // Plain char may be signed, and then comparisons with values such as 0xC4 would fail.
        const auto c = static_cast<unsigned char>(zeichen);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            continue;
        // Latin-1: Ä Ö Ü and their lower-case forms, sharp s.
        if (erweitert
            && (c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 || c == 0xF6 || c == 0xFC
                || c == 0xDF))
            continue;
        return false;
    }
    return true;
}

std::string Int64ToStrPad(int laenge, char fuell, std::int64_t wert)
{
    std::string text = std::to_string(wert);
    if (static_cast<int>(text.size()) < laenge)
        text.insert(0, laenge - text.size(), fuell);
    return text;
}

std::string IntToStrPad(std::int32_t wert, int laenge, char fuell)
{
    return Int64ToStrPad(laenge, fuell, wert);
}

std::string CopyAb(std::string_view text, int ab)
{
    if (ab < 1)
        ab = 1;
    // Returning here keeps substr from throwing on a start beyond the end.
    if (ab > static_cast<int>(text.size()))
        return {};
    return std::string(text.substr(ab - 1));
}

namespace lomtools {

std::string fuegeEin(std::string text, std::initializer_list<int> positionen, char zeichen)
{
    for (const int position : positionen) {
        // Each insertion shifts the text behind it, so positions must fall: "123456789" with 7, 4
        // becomes "123 456 789".
        const size_t index = std::min<size_t>(position - 1, text.size());
        text.insert(index, 1, zeichen);
    }
    return text;
}

std::int64_t zehnHoch(int n)
{
    std::int64_t wert = 1;
    for (int i = 0; i < n; ++i)
        wert *= 10;
    return wert;
}

std::string anzeige(std::string_view kuerzel, std::int64_t nummer, int breite,
    std::initializer_list<int> positionen, char zeichen)
{
    // The range test keeps the text at exactly breite digits, on which the positions rely.
    if (nummer < 0 || nummer >= zehnHoch(breite))
        return {};
    std::string text(kuerzel);
    text += ' ';
    text += fuegeEin(Int64ToStrPad(breite, '0', nummer), positionen, zeichen);
    return text;
}

int encodeZiffern(std::string nummer, const ZiffernForm &form, std::int64_t &lom)
{
    lom = 0;
    if (!NurZiffern(nummer))
        return lomFalschesFormat;
    int result = form.laenge2 > 0 ? PruefeLaenge2(nummer, form.laenge1, form.laenge2)
                                  : PruefeLaenge(nummer, form.laenge1);
    if (result != lomOk)
        return result;
    if (form.wiederholtAb > 0 && static_cast<int>(nummer.size()) == form.laenge2) {
        // The group is as long as the two lengths differ. It is compared with the digits after
        // laenge1 before resize drops them, so the check below sees laenge1 digits.
        const size_t gruppe = form.laenge2 - form.laenge1;
        if (nummer.compare(form.wiederholtAb - 1, gruppe, nummer, form.laenge1, gruppe) != 0)
            return lomWiederholung;
        nummer.resize(form.laenge1);
    }
    if (form.pruefe && (result = form.pruefe(nummer)) != lomOk)
        return result;
    return BildeLOM(nummer, form.code, lom);
}

} // namespace lomtools
