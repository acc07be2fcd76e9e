/*
 * Checks the handling of typed dates. DatumVervollstaendigen brings the text into dotted form
 * without judging it, DatumAusText reads a date or returns nothing, and DatumPruefen reports
 * errors in a message box. The first table runs the same typed text through completion and
 * reading; the second catches the boxes with a ScriptedResponder and compares their texts.
 */
#include "support/QtPrinters.h"

#include <controls/HVDateTools.h>

#include <support/ScriptedResponder.h>

#include <QDate>
#include <QLineEdit>

#include <gtest/gtest.h>

// The program date of the tests is 15.03.2024, so two-digit years lie in 1974..2073.
TEST(HVDateTools, CompletesAndReadsTypedDates)
{
    struct Row
    {
        const char *name;
        QString typed;
        QString completed;
        QDate date; // invalid: no date
    };
    // Completion also tidies texts that are no dates, such as "31.02.13". It pads day and month
    // only when a separator follows, so "3.4" becomes "03.4". Two-digit years lie in a window from
    // 50 years before the program date's year to 49 after it: 74 gives 1974, 73 gives 2073.
    // Three-digit years are refused.
    const Row rows[] = {
        {"day and month get leading zeros", "1.2.13", "01.02.13", {2013, 2, 1}},
        {"six digits", "010213", "01.02.13", {2013, 2, 1}},
        {"eight digits", "01022013", "01.02.2013", {2013, 2, 1}},
        {"dashes", "1-2-2013", "01.02.2013", {2013, 2, 1}},
        {"commas", "1,2,13", "01.02.13", {2013, 2, 1}},
        {"slashes", "1/2/13", "01.02.13", {2013, 2, 1}},
        {"blanks around", "  5.6.24 ", "05.06.24", {2024, 6, 5}},
        {"day and month only: year of the program date", "3.4", "03.4", {2024, 4, 3}},
        {"1.2 is the first of February this year", "1.2", "01.2", {2024, 2, 1}},
        {"trailing separator after the month is no date", "1.2.", "01.02.", {}},
        {"four digits complete to day.month. and are no date", "1302", "13.02.", {}},
        {"two-digit year at the lower edge of the window", "1.1.74", "01.01.74", {1974, 1, 1}},
        {"two-digit year at the upper edge of the window", "31.12.73", "31.12.73", {2073, 12, 31}},
        {"one-digit year", "1.1.5", "01.01.5", {2005, 1, 1}},
        {"four-digit year is taken as written", "1.1.1950", "01.01.1950", {1950, 1, 1}},
        {"31 February", "31.02.13", "31.02.13", {}},
        {"29 February of a leap year", "29.2.24", "29.02.24", {2024, 2, 29}},
        {"month 13", "1.13.2020", "01.13.2020", {}},
        {"letters", "1.Mai", "01.Mai", {}},
        {"three-digit year", "1.1.202", "01.01.202", {}},
        {"empty", "", "", {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DatumVervollstaendigen(r.typed), r.completed);
        const auto d = DatumAusText(r.typed);
        if (r.date.isValid()) {
            // Has to stop the test, as the next line reads the optional's content.
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(*d, r.date);
        } else {
            // The text after << is evaluated only if the check fails, and then d does hold a date.
            EXPECT_FALSE(d.has_value()) << d->toString().toStdString();
        }
    }
}

TEST(HVDateTools, DatumPruefenShowsItsMessages)
{
    struct Row
    {
        const char *name;
        QString text;
        bool pflicht;
        QStringList messages; // empty: no box, no error
    };
    // Text of blanks counts as empty, which is an error only for a required date. "1302" completes
    // to "13.02.", which has no month and year to read as a date, so it is reported as wrong.
    const Row rows[] = {
        {"valid date", "1.2.13", true, {}},
        {"empty, not required", "", false, {}},
        {"blanks, not required", "   ", false, {}},
        {"empty, required", "", true, {QStringLiteral("Datum muß eingegeben werden!")}},
        {"31 February", "31.02.13", false, {QStringLiteral("Datum ist falsch!")}},
        {"four digits become day.month.", "1302", true, {QStringLiteral("Datum ist falsch!")}},
        {"letters", "heute", false, {QStringLiteral("Datum ist falsch!")}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A new responder for each row keeps boxes of earlier rows out of texts().
        ScriptedResponder boxes;
        QLineEdit edit;
        // DatumPruefen returns true when there is an error, so the result must match whether a
        // message is expected.
        EXPECT_EQ(DatumPruefen(r.text, &edit, r.pflicht), !r.messages.isEmpty());
        EXPECT_EQ(boxes.texts(), r.messages);
        for (const MessageRequest &box : boxes.shown()) {
            EXPECT_EQ(box.type, MsgDlgType::Error);
            EXPECT_EQ(box.buttonList(), QList<MsgDlgBtn>{MsgDlgBtn::OK});
        }
    }
}
