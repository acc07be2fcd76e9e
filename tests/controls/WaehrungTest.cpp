/*
 * Tests the conversion between euro, mark and schilling and the lookup of a currency by name. The
 * rows show 1 EUR as 1.95583 DEM and 13.7603 ATS, with results rounded to the cent. An amount that
 * is too large throws, whereas an unknown name quietly gives EUR.
 */
#include <controls/Waehrung.h>

#include <gtest/gtest.h>

#include <stdexcept>

// DEM to ATS uses the quotient of both rates and rounds once at the end: 100 * 13.7603 / 1.95583 =
// 703.553, so 703.55. For -2.5 EUR the product is -4.889575, which gives -4.89.
TEST(Waehrung, ConvertsAndRoundsToTheCentOnBothSidesOfZero)
{
    struct Row
    {
        const char *name;
        Waehrung von, nach;
        double betrag, expected;
    };
    const Row rows[] = {
        {"DEM to EUR", Waehrung::DEM, Waehrung::EUR, 100.0, 51.13},
        {"EUR to ATS", Waehrung::EUR, Waehrung::ATS, 1.0, 13.76},
        {"half cent rounds up", Waehrung::EUR, Waehrung::EUR, 12.345, 12.35},
        {"DEM to ATS through the quotient", Waehrung::DEM, Waehrung::ATS, 100.0, 703.55},
        {"ATS to DEM", Waehrung::ATS, Waehrung::DEM, 1000.0, 142.14},
        {"one euro in schilling back", Waehrung::ATS, Waehrung::EUR, 13.7603, 1.0},
        {"zero", Waehrung::DEM, Waehrung::ATS, 0.0, 0.0},
        {"large amount stays exact", Waehrung::EUR, Waehrung::DEM, 1e12, 1955830000000.0},
        // Negative amounts round like positive ones, away from zero at half a cent.
        {"negative below half", Waehrung::EUR, Waehrung::EUR, -1.234, -1.23},
        {"negative half cent", Waehrung::EUR, Waehrung::EUR, -12.345, -12.35},
        {"negative DEM to EUR", Waehrung::DEM, Waehrung::EUR, -100.0, -51.13},
        {"negative EUR to DEM", Waehrung::EUR, Waehrung::DEM, -2.5, -4.89},
        {"negative ATS to EUR", Waehrung::ATS, Waehrung::EUR, -1.0, -0.07},
        {"negative half cent of DEM", Waehrung::EUR, Waehrung::DEM, -0.005, -0.01},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(WaehrungUmrechnen(row.von, row.nach, row.betrag), row.expected);
    }
}

// Both signs are refused with an exception rather than a wrapped or cut result. 1e12 EUR still
// converts in the table above.
TEST(Waehrung, RefusesAnAmountBeyondTheStoredRange)
{
    EXPECT_THROW(WaehrungUmrechnen(Waehrung::EUR, Waehrung::DEM, 1e15), std::out_of_range);
    EXPECT_THROW(WaehrungUmrechnen(Waehrung::EUR, Waehrung::DEM, -1e15), std::out_of_range);
}

// Case and blanks count, so "dem" and " DEM" are unknown. A caller cannot tell an unknown name
// from a real EUR by the result.
TEST(Waehrung, FindsTheCurrencyByItsExactName)
{
    struct Row
    {
        const char *name;
        Waehrung expected;
    };
    const Row rows[] = {
        {"EUR", Waehrung::EUR},
        {"DEM", Waehrung::DEM},
        {"ATS", Waehrung::ATS},
        {"dem", Waehrung::EUR},
        {"eur", Waehrung::EUR},
        {" DEM", Waehrung::EUR},
        {"", Waehrung::EUR},
        {"CHF", Waehrung::EUR},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WaehrungIndex(QString::fromUtf8(row.name)), row.expected);
    }
    // Ties the two functions together: a name changed in one of them alone would turn DEM or ATS
    // into EUR here.
    for (const Waehrung w : {Waehrung::EUR, Waehrung::DEM, Waehrung::ATS})
        EXPECT_EQ(WaehrungIndex(WaehrungName(w)), w);
}
