#pragma once

#include <cstdint>
#include <string>

// The country codecs of the ear-tag numbers. An encoder takes the national part of a normalised
// ear-tag text (upper case, no blanks, "-" or ".") and returns 0 or a negative code of LOMFehler,
// leaving lom at 0 on failure. A decoder turns the national number into the display text; it is
// empty when the number is out of the country's range.

int EncodeAT(std::string nummer, std::int64_t &lom);
int EncodeBE(std::string nummer, std::int64_t &lom);
int EncodeDE(std::string nummer, std::int64_t &lom);
int EncodeDK(std::string nummer, std::int64_t &lom);
int EncodeFI(std::string nummer, std::int64_t &lom);
int EncodeFR(std::string nummer, std::int64_t &lom);
int EncodeEL(std::string nummer, std::int64_t &lom);
int EncodeIE(std::string nummer, std::int64_t &lom);
int EncodeIT(std::string nummer, std::int64_t &lom);
int EncodeLU(std::string nummer, std::int64_t &lom);
int EncodeNL(std::string nummer, std::int64_t &lom);
int EncodePT(std::string nummer, std::int64_t &lom);
int EncodeES(std::string nummer, std::int64_t &lom);
int EncodeSE(std::string nummer, std::int64_t &lom);
int EncodeUK(std::string nummer, std::int64_t &lom);
int EncodeBG(std::string nummer, std::int64_t &lom);
int EncodeCY(std::string nummer, std::int64_t &lom);
int EncodeCZ(std::string nummer, std::int64_t &lom);
int EncodeEE(std::string nummer, std::int64_t &lom);
int EncodeHU(std::string nummer, std::int64_t &lom);
int EncodeLT(std::string nummer, std::int64_t &lom);
int EncodeLV(std::string nummer, std::int64_t &lom);
int EncodeMT(std::string nummer, std::int64_t &lom);
int EncodePL(std::string nummer, std::int64_t &lom);
int EncodeRO(std::string nummer, std::int64_t &lom);
int EncodeSI(std::string nummer, std::int64_t &lom);
int EncodeSK(std::string nummer, std::int64_t &lom);
int EncodeCH(std::string nummer, std::int64_t &lom);

std::string DecodeAT(std::int64_t nummer);
std::string DecodeBE(std::int64_t nummer);
std::string DecodeDE(std::int64_t nummer);
std::string DecodeDK(std::int64_t nummer);
std::string DecodeFI(std::int64_t nummer);
std::string DecodeFR(std::int64_t nummer);
std::string DecodeEL(std::int64_t nummer);
std::string DecodeIE(std::int64_t nummer, std::int64_t lom); // 372: digit form, 930: letter form
std::string DecodeIT(std::int64_t lom); // 380 and 910..919
std::string DecodeLU(std::int64_t nummer);
std::string DecodeNL(std::int64_t nummer);
std::string DecodePT(std::int64_t nummer);
std::string DecodeES(std::int64_t nummer);
std::string DecodeSE(std::int64_t nummer);
std::string DecodeUK(std::int64_t lom); // 826 and 920..922
std::string DecodeBG(std::int64_t nummer);
std::string DecodeCY(std::int64_t nummer);
std::string DecodeCZ(std::int64_t nummer);
std::string DecodeEE(std::int64_t nummer);
std::string DecodeHU(std::int64_t nummer);
std::string DecodeLT(std::int64_t nummer);
std::string DecodeLV(std::int64_t nummer);
std::string DecodeMT(std::int64_t nummer);
std::string DecodePL(std::int64_t nummer);
std::string DecodeRO(std::int64_t nummer);
std::string DecodeSI(std::int64_t nummer);
std::string DecodeSK(std::int64_t nummer);
std::string DecodeCH(std::int64_t nummer);

// Check digits of a digit text of the country's length (BE also takes 8 digits: the 9-digit
// number without its leading check digit); -4 for another length.
int PruefzifferAT(std::string_view ziffern);
int PruefzifferBE(std::string_view ziffern);
int PruefzifferFI(std::string_view ziffern);
int PruefzifferIE(std::string_view ziffern);
int PruefzifferNL(std::string_view ziffern);
int PruefzifferPT(std::string_view ziffern);
int PruefzifferSE(std::string_view ziffern);

// Single-country parts.
int EncodeIEText(std::string_view nummer, std::int64_t &lom);
int EncodeITNumerisch(std::string nummer, std::int64_t &lom);
int EncodeITText(std::string_view nummer, std::int64_t &lom);
int EncodeUKPruefzeichen(std::string_view nummer, int code, std::int64_t &lom);
int EncodeUKHerdenkennung(std::string_view nummer, std::int64_t &lom);
