/*
 * Converts ear-tag texts to 64-bit numbers and back. EncodeLOM normalises the text, splits off the
 * country and passes the national part to that country's encoder; DecodeLOM finds the country from
 * the leading digits and calls its decoder. Both dispatch tables and the table behind Land must
 * keep the same order, because one index 1..28 selects from all three. The two directions meet in
 * istLOMZahl, which decodes a digit text and encodes the result again to test it.
 */
#include "LomCoder.h"

#include "Latin1Text.h"
#include "LomConst.h"
#include "LomLaender.h"
#include "LomTools.h"

#include <array>

namespace {

using Encoder = int (*)(std::string, std::int64_t &);

// Encoders by country index - 1, in the order of the country table.
constexpr std::array<Encoder, kLaenderAnzahl> kEncoder{
    EncodeAT,
    EncodeBE,
    EncodeDE,
    EncodeDK,
    EncodeFI,
    EncodeFR,
    EncodeEL,
    EncodeIE,
    EncodeIT,
    EncodeLU,
    EncodeNL,
    EncodePT,
    EncodeES,
    EncodeSE,
    EncodeUK,
    EncodeBG,
    EncodeCY,
    EncodeCZ,
    EncodeEE,
    EncodeHU,
    EncodeLT,
    EncodeLV,
    EncodeMT,
    EncodePL,
    EncodeRO,
    EncodeSI,
    EncodeSK,
    EncodeCH,
};

std::string decodeLand(int index, std::int64_t nummer, std::int64_t lom)
{
    using Decoder = std::string (*)(std::int64_t);
    static constexpr std::array<Decoder, kLaenderAnzahl> decoder{
        DecodeAT,
        DecodeBE,
        DecodeDE,
        DecodeDK,
        DecodeFI,
        DecodeFR,
        DecodeEL,
        nullptr,
        nullptr,
        DecodeLU,
        DecodeNL,
        DecodePT,
        DecodeES,
        DecodeSE,
        nullptr,
        DecodeBG,
        DecodeCY,
        DecodeCZ,
        DecodeEE,
        DecodeHU,
        DecodeLT,
        DecodeLV,
        DecodeMT,
        DecodePL,
        DecodeRO,
        DecodeSI,
        DecodeSK,
        DecodeCH,
    };
    // Ireland, Italy and the United Kingdom need the whole number to tell their special forms
    // apart, so they are handled before the table, where their slots are nullptr. The index must
    // be 1..28, as the table access has no range check.
    switch (index) {
    case 8:
        return DecodeIE(nummer, lom);
    case 9:
        return DecodeIT(lom);
    case 15:
        return DecodeUK(lom);
    default:
        return decoder[index - 1](nummer);
    }
}

// A text of 14 or 15 digits is taken as a number when it shows as a country's ear tag and that
// display text encodes back to the same number. The round trip keeps numbers with a wrong check
// digit, region or province out, exactly as if they had been typed.
bool istLOMZahl(std::string_view text, std::int64_t &lom)
{
    const auto zahl = latin1::parseInt64(text);
    if (!zahl)
        return false;
    const std::string anzeige = DecodeLOM(*zahl);
    std::int64_t zurueck = 0;
    // All digits means that no codec could show the number. This test has to come before
    // EncodeLOM, which would otherwise bring the same 15 digits back here without end.
    if (NurZiffern(anzeige) || EncodeLOM(anzeige, zurueck) != lomOk || zurueck != *zahl)
        return false;
    lom = *zahl;
    return true;
}

} // namespace

int EncodeLOM(std::string_view text, std::int64_t &lom)
{
    std::string rest;
    const int index = LOMVorbereiten(text, rest, lom);
    // 0 means that LOMVorbereiten has already set lom; a negative code leaves it at 0.
    if (index <= 0)
        return index;
    return kEncoder[index - 1](std::move(rest), lom);
}

int LOMVorbereiten(std::string_view text, std::string &rest, std::int64_t &lom)
{
    rest.clear();
    lom = 0;
    std::string normal;
    normal.reserve(text.size());
    for (const char c : text) {
        if (c == '-' || c == ' ' || c == '.')
            continue;
        const char gross = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!((gross >= '0' && gross <= '9') || (gross >= 'A' && gross <= 'Z')))
            return lomZeichen;
        normal += gross;
    }
    if (normal.size() < 3)
        return lomLeer;
    // 14 digits occur for two-digit country codes: 40 * 10^12 already has 14. A text that fails
    // the round trip is still tried as prefix plus national part below.
    if ((normal.size() == 14 || normal.size() == 15) && NurZiffern(normal)
        && istLOMZahl(normal, lom))
        return lomOk;
    return TrenneLandPraefix(normal, rest);
}

int TrenneLandPraefix(std::string_view text, std::string &rest)
{
    if (text.size() >= 2) {
        for (int i = 1; i <= kLaenderAnzahl; ++i) {
            if (Land(i)->kuerzel == text.substr(0, 2)) {
                rest = CopyAb(text, 3);
                return i;
            }
        }
    }
    // No three-digit code in the table begins with 40 or 56, so trying two digits first cannot
    // hide another country. Three digits also find "040" as Austria.
    for (const int stellen : {2, 3}) {
        const int index = TrenneNumPraefix(text, stellen, rest);
        if (index > 0)
            return index;
    }
    // Index 3 is Germany. This default comes last, so a short text that begins with a known
    // country code goes to that country.
    if (text.size() <= 12) {
        rest = text;
        return 3;
    }
    return lomLandUnbekannt;
}

int TrenneNumPraefix(std::string_view text, int stellen, std::string &rest)
{
    if (stellen < 1 || static_cast<int>(text.size()) < stellen
        || !NurZiffern(text.substr(0, stellen)))
        return lomLandUnbekannt;
    const auto code = latin1::parseInt64(text.substr(0, stellen));
    for (int i = 1; i <= kLaenderAnzahl; ++i) {
        if (code && Land(i)->code == *code) {
            rest = CopyAb(text, stellen + 1);
            return i;
        }
    }
    return lomLandUnbekannt;
}

int TrenneLOM(std::int64_t lom, std::int64_t &nummer)
{
    nummer = 0;
    const std::int64_t code = lom / kLandFaktor;
    if (code >= 1000)
        return lomZuLang;
    if (code < 900) {
        for (int i = 1; i <= kLaenderAnzahl; ++i) {
            if (Land(i)->code == code) {
                nummer = lom - code * kLandFaktor;
                return i;
            }
        }
        return lomLandUnbekannt;
    }
    // A two-digit alternativ covers ten codes: 920 / 10 = 92 finds the United Kingdom, while
    // Ireland matches 930 in full. The code stays in nummer because it carries the form.
    for (int i = 1; i <= kLaenderAnzahl; ++i) {
        const int alternativ = Land(i)->alternativ;
        if (alternativ == code || alternativ == code / 10) {
            nummer = lom;
            return i;
        }
    }
    return lomLandUnbekannt;
}

std::string DecodeLOM(std::int64_t lom)
{
    std::int64_t nummer = 0;
    const int index = TrenneLOM(lom, nummer);
    std::string text = index > 0 ? decodeLand(index, nummer, lom) : std::string();
    if (text.empty())
        text = Int64ToStrPad(15, '0', lom);
    return text;
}

std::string DecodeLOMText(std::string_view text)
{
    const std::string_view getrimmt = latin1::trim(text);
    if (!getrimmt.empty() && NurZiffern(getrimmt)) {
        // A digit string too long for a 64-bit number is no number: it stays text.
        if (const auto zahl = latin1::parseInt64(getrimmt))
            return DecodeLOM(*zahl);
    }
    return std::string(getrimmt);
}
