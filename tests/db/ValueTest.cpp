/*
 * Checks the value types without touching a database: a Decimal is a whole number with a count of
 * decimal places, a Value holds one of several types or nothing, and a Field is a named Value with
 * conversions. The tests compare tables of inputs with expected results. Conversions that would
 * lose something must throw instead of rounding or cutting.
 */
#include "DbFixture.h"

#include <db/Error.h>
#include <db/Field.h>

using db::Decimal;
using db::Field;
using db::Value;

namespace {

TEST(Decimal, TextAndRounding)
{
    struct Row
    {
        Decimal value;
        const char *text;
    };
    // The sign must survive when nothing but zeros stand before the point, as in -0.0001. The last
    // row is the smallest 64-bit number, which cannot simply be negated to print its digits.
    const Row rows[] = {
        {{123400, 4}, "12.3400"},
        {{-1, 4}, "-0.0001"},
        {{5, 0}, "5"},
        {{0, 2}, "0.00"},
        {{-120, 2}, "-1.20"},
        {{-9223372036854775807LL - 1, 4}, "-922337203685477.5808"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.value.toString().toStdString(), row.text);

    struct FromDouble
    {
        double value;
        int scale;
        Decimal expected;
    };
    // Halves round away from zero, judged by the decimal number as written: 1.005 has no exact
    // double and is stored slightly smaller, yet must give 1.01.
    const FromDouble doubles[] = {
        {1.005, 2, {101, 2}},
        {-1.005, 2, {-101, 2}},
        {0.1, 4, {1000, 4}},
        {2.5, 0, {3, 0}},
        {1234.5678, 2, {123457, 2}},
        {1e-7, 4, {0, 4}},
    };
    for (const FromDouble &row : doubles) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(Decimal::fromDouble(row.value, row.scale), row.expected);
    }
    // With two places this would need 1e32, far beyond 64 bits.
    EXPECT_THROW((void)Decimal::fromDouble(1e30, 2), db::Error);
    EXPECT_DOUBLE_EQ((Decimal{-12345, 2}.toDouble()), -123.45);
}

TEST(Value, VariantRoundTrip)
{
    // The comparison includes the type held, so the 64-bit number must not come back as an int.
    // The bytes are given with their length, because the first of them is zero.
    const Value values[] = {
        std::monostate{},
        true,
        7,
        qint64(1) << 40,
        2.5,
        Decimal{12345, 3},
        QStringLiteral("Größe"),
        QDate(2024, 3, 15),
        QTime(6, 30),
        QDateTime(QDate(2024, 3, 15), QTime(6, 30)),
        db::Bytes{QByteArray("\0\1", 2)},
    };
    for (const Value &v : values) {
        SCOPED_TRACE(v.index());
        EXPECT_EQ(db::fromVariant(db::toVariant(v)), v);
    }
    EXPECT_THROW(db::fromVariant(QVariant(QStringList{})), db::Error);
    // An unsigned number comes back as the 64-bit type.
    EXPECT_EQ(db::fromVariant(QVariant(3u)), Value(qint64(3)));
}

TEST(Field, ConvertsWhereLossless)
{
    const Field dec(QStringLiteral("N"), Decimal{150000, 4});
    EXPECT_EQ(dec.asInt(0), 15);
    EXPECT_EQ(dec.asString(), QStringLiteral("15,0000"));
    EXPECT_DOUBLE_EQ(dec.asDouble(0), 15.0);
    // 150001 with four places is 15.0001 and no whole number, while 150000 above is exactly 15.
    EXPECT_THROW((void)Field(QStringLiteral("N"), Decimal{150001, 4}).asInt(0), db::Error);

    // An empty field gives the caller's default where one is passed, otherwise no value or an
    // empty string; it does not throw.
    const Field null(QStringLiteral("X"), std::monostate{});
    EXPECT_EQ(null.asInt(-1), -1);
    EXPECT_EQ(null.toInt(), std::nullopt);
    EXPECT_EQ(null.asDate(), std::nullopt);
    EXPECT_EQ(null.asString(), QString());
    EXPECT_TRUE(null.asBool(true));

    EXPECT_TRUE(Field(QStringLiteral("F"), QStringLiteral("T")).asBool(false));
    EXPECT_FALSE(Field(QStringLiteral("F"), QStringLiteral("F")).asBool(true));
    EXPECT_THROW((void)Field(QStringLiteral("F"), QStringLiteral("X")).asBool(true), db::Error);
    // 2 to the power of 40 is too large for an int but fits asInt64.
    EXPECT_THROW((void)Field(QStringLiteral("I"), qint64(1) << 40).toInt(), db::Error);
    EXPECT_EQ(Field(QStringLiteral("I"), qint64(1) << 40).asInt64(0), qint64(1) << 40);
    EXPECT_EQ(Field(QStringLiteral("D"), 1234.5).asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(Field(QStringLiteral("T"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))).asString(),
        QStringLiteral("05.03.2024 14:07:09"));
    // A date alone becomes midnight of that day.
    EXPECT_EQ(Field(QStringLiteral("T"), QDate(2024, 3, 5)).asDateTime(),
        QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

} // namespace
