#pragma once

#include <cstdint>
#include <vector>

// The ear tags every codec test runs: the C++ codec and the server function library through SQL
// must give the same answers for each row.
struct EarTagCase
{
    const char *name;
    const char *text; // as typed (Latin-1)
    int code = 0; // EncodeLOM result
    std::int64_t lom = 0; // the number when code is 0
    const char *anzeige = nullptr; // DecodeLOM of the number when code is 0
};

// A number and its display text, for numbers no typed text gives.
struct EarTagDisplayCase
{
    const char *name;
    std::int64_t lom;
    const char *anzeige;
};

const std::vector<EarTagCase> &earTagCases();
const std::vector<EarTagDisplayCase> &earTagDisplayCases();
