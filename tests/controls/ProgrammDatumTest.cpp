/*
 * Expects the program's date to be 15 March 2024, fixed from outside this code.
 */
#include <controls/ProgrammDatum.h>

#include <QDate>

#include <gtest/gtest.h>

TEST(ProgrammDatum, IsFixedByTheEnvironment)
{
    EXPECT_EQ(ProgrammDatum(), QDate(2024, 3, 15));
}
