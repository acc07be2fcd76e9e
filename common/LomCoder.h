#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Ear-tag numbers (LOM): the official number of an animal as one signed 64-bit integer,
// country code * 10^12 + national number, with special forms 910..930 for the letter forms of
// Italy, the United Kingdom and Ireland. 0 means no number. Texts are Latin-1.

// Any ear-tag text to its number: 0, or a negative code of LOMFehler (lom is then 0).
int EncodeLOM(std::string_view text, std::int64_t &lom);
// The display text of a number ("DE 09 123 45678"); the number as 15 digits when no country's
// codec can show it. Never empty.
std::string DecodeLOM(std::int64_t lom);
// A text of digits is decoded as a number; any other text comes back trimmed.
std::string DecodeLOMText(std::string_view text);

// Normalisation and country split: the country index 1..28 with the national part in rest, 0 when
// the text was taken as a number (lom set), or a negative code.
int LOMVorbereiten(std::string_view text, std::string &rest, std::int64_t &lom);
// Country index of the text's prefix (letter code, 2- or 3-digit code, or Germany for texts of at
// most 12 characters), with the text after the prefix in rest; -5 when there is none.
int TrenneLandPraefix(std::string_view text, std::string &rest);
int TrenneNumPraefix(std::string_view text, int stellen, std::string &rest);
// Country index of a number and the number its decoder takes; -3 or -5 when there is none.
int TrenneLOM(std::int64_t lom, std::int64_t &nummer);
