// Check digits of the ear-tag country codecs.
#include "LomLaender.h"

#include "LomConst.h"
#include "LomTools.h"

using lomtools::ziffer;

int PruefzifferAT(std::string_view z)
{
    // ziffer indexes without a bounds check, so the length must be tested before any digit is
    // read.
    if (z.size() != 9 || !NurZiffern(z))
        return lomFalscheLaenge;
    const int summe = 2 * (ziffer(z, 1) + ziffer(z, 3) + ziffer(z, 5) + ziffer(z, 8))
        + ziffer(z, 2) + ziffer(z, 4) + ziffer(z, 6) + ziffer(z, 9);
    // The check digit itself, digit 7, is left out of the sum. A remainder of 0 becomes 9, so the
    // result is 1 to 9: 123456?89 sums to 55, and 55 % 9 = 1.
    const int pruef = summe % 9;
    return pruef == 0 ? 9 : pruef;
}

int PruefzifferBE(std::string_view z)
{
    // An 8-digit text is the 9-digit number without its leading check digit.
    if ((z.size() != 8 && z.size() != 9) || !NurZiffern(z))
        return lomFalscheLaenge;
    if (z.size() == 9)
        z.remove_prefix(1);
    static constexpr int gewichte[8] = {3, 2, 7, 6, 5, 4, 3, 2};
    int summe = 0;
    for (int i = 0; i < 8; ++i)
        summe += gewichte[i] * ziffer(z, i + 1);
    // The remainder 0 to 10 minus 9 gives -9 to 1, so its absolute value is one digit. 12345678
    // sums to 138, 138 % 11 = 6, and 6 - 9 gives 3.
    const int rest = summe % 11 - 9;
    return rest < 0 ? -rest : rest;
}

int PruefzifferFI(std::string_view z)
{
    if (z.size() != 10 || !NurZiffern(z))
        return lomFalscheLaenge;
    const int summe = (ziffer(z, 2) + ziffer(z, 5) + ziffer(z, 8))
        + 3 * (ziffer(z, 3) + ziffer(z, 6) + ziffer(z, 9))
        + 7 * (ziffer(z, 4) + ziffer(z, 7) + ziffer(z, 10));
    // The outer % 10 turns 10 into 0 when the sum is already a multiple of ten; a sum of 146 gives
    // 4.
    return (10 - summe % 10) % 10;
}

int PruefzifferIE(std::string_view z)
{
    if (z.size() != 12 || !NurZiffern(z))
        return lomFalscheLaenge;
    int summe = 2 * (ziffer(z, 2) + ziffer(z, 4) + ziffer(z, 6) + ziffer(z, 9) + ziffer(z, 11))
        + ziffer(z, 1) + ziffer(z, 3) + ziffer(z, 5) + ziffer(z, 7) + ziffer(z, 10)
        + ziffer(z, 12);
    // Digit sums are taken until one digit is left: 99 gives 18, then 9. The inner loop uses summe
    // up, hence the separate quersumme.
    while (summe > 9) {
        int quersumme = 0;
        for (; summe > 0; summe /= 10)
            quersumme += summe % 10;
        summe = quersumme;
    }
    return summe;
}

int PruefzifferNL(std::string_view z)
{
    if (z.size() != 9 || !NurZiffern(z))
        return lomFalscheLaenge;
    const int summe = 9 * ziffer(z, 1) + 3 * ziffer(z, 2) + ziffer(z, 3) + 7 * ziffer(z, 4)
        + 9 * ziffer(z, 5) + 3 * ziffer(z, 6) + ziffer(z, 7) + 7 * ziffer(z, 8);
    // Finds the digit that, weighted by 9, completes the sum to a multiple of ten: for 172 it is
    // 2, since 172 + 18 = 190.
    for (int h = 0; h < 10; ++h) {
        if ((summe + 9 * h) % 10 == 0)
            return h;
    }
    return 0; // unreachable: 9 and 10 are coprime
}

int PruefzifferPT(std::string_view z)
{
    if (z.size() != 10 || !NurZiffern(z))
        return lomFalscheLaenge;
    const int summe = 2 * (ziffer(z, 4) + ziffer(z, 6) + ziffer(z, 8) + ziffer(z, 10))
        + ziffer(z, 3) + ziffer(z, 5) + ziffer(z, 7) + ziffer(z, 9);
    // Digits 1 and 2 do not enter the sum. With 12345678 as digits 3 to 10 it is 56, so the result
    // is 4.
    const int rest = summe % 10;
    return rest == 0 ? 0 : 10 - rest;
}

int PruefzifferSE(std::string_view z)
{
    if (z.size() != 11 || !NurZiffern(z))
        return lomFalscheLaenge;
    return 0;
}
