/*
 * Checks the number and text lists, the ascending set and the string table through their public
 * calls, without windows or files. Contents are copied into a vector and compared whole, so order
 * and duplicates count as well as membership. A read at a bad index gives a default value and the
 * number lists drop such writes, while the set keeps its own order and refuses writes by position.
 */
#include <controls/EnumData.h>
#include <controls/IntegerList.h>
#include <controls/LongWordList.h>
#include <controls/LongWordSet.h>
#include <controls/TextList.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

template <class List> auto entries(const List &list)
{
    // The parentheses matter: with braces, deduction would give a vector holding the two iterators
    // instead of the elements between them.
    return std::vector(list.begin(), list.end());
}

} // namespace

TEST(LongWordList, KeepsDuplicatesAndFindsTheFirst)
{
    TLongWordList list;
    EXPECT_EQ(list.Add(7), 0);
    EXPECT_EQ(list.Add(9), 1);
    EXPECT_EQ(list.Add(7), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Find(7), 0);
    EXPECT_EQ(list.Find(8), -1);
}

// As signed 32-bit numbers 2147483648 and 4294967295 would be negative and sort before 1, so this
// order needs an unsigned comparison.
TEST(LongWordList, SortsAsUnsignedNumbers)
{
    TLongWordList list;
    list.Add(2147483648u);
    list.Add(1);
    list.Add(4294967295u);
    list.Sort();
    EXPECT_EQ(entries(list), (std::vector<quint32>{1, 2147483648u, 4294967295u}));
}

TEST(LongWordList, IgnoresIndexesOutOfRange)
{
    TLongWordList list;
    list.Add(5);
    list.Add(6);
    EXPECT_EQ(list.GetItems(-1), 0u);
    EXPECT_EQ(list.GetItems(2), 0u);
    // Index 2 equals the count, one past the end: the write is dropped and does not append.
    list.SetItems(2, 9);
    list.SetItems(-1, 9);
    list.Delete(2);
    list.Delete(-1);
    EXPECT_EQ(entries(list), (std::vector<quint32>{5, 6}));
    list.SetItems(1, 8);
    list.Delete(0);
    EXPECT_EQ(entries(list), (std::vector<quint32>{8}));
}

TEST(LongWordList, AssignCopiesAndNullEmpties)
{
    TLongWordList source, target;
    source.Add(1);
    source.Add(2);
    target.Add(99);
    target.Assign(&source);
    // Added after the copy: if target shared storage with source, the 3 would show up there too.
    source.Add(3);
    EXPECT_EQ(entries(target), (std::vector<quint32>{1, 2}));
    // Source and target are one object here, so emptying the target before reading the source
    // would lose both entries.
    target.Assign(&target);
    EXPECT_EQ(target.Count(), 2);
    target.Assign(nullptr);
    EXPECT_EQ(target.Count(), 0);
}

TEST(LongWordSet, StaysAscendingWithoutDuplicates)
{
    TLongWordSet set;
    EXPECT_TRUE(set.Add(5));
    EXPECT_TRUE(set.Add(3));
    EXPECT_FALSE(set.Add(5));
    EXPECT_TRUE(set.Add(4));
    EXPECT_TRUE(set.Add(3000000000u));
    EXPECT_EQ(entries(set), (std::vector<quint32>{3, 4, 5, 3000000000u}));
    // Positions follow the sorted order: 5 was added first, but 3 and 4 now stand before it.
    EXPECT_EQ(set.IndexOf(5), 2);
    EXPECT_TRUE(set.Contains(3000000000u));
    EXPECT_FALSE(set.Contains(6));
}

TEST(LongWordSet, RemoveReportsWhetherTheValueWasThere)
{
    TLongWordSet set;
    set.Add(1);
    set.Add(2);
    EXPECT_FALSE(set.Remove(7));
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Remove(1));
    EXPECT_EQ(entries(set), (std::vector<quint32>{2}));
}

TEST(LongWordSet, RefusesWritingAnEntry)
{
    TLongWordSet set;
    set.Add(1);
    // The write goes through the base type, where SetItems can be called on a set too. A value
    // placed by index could break the ascending order, so the call throws and the entry stays 1.
    TBasicLongWordList &asList = set;
    try {
        asList.SetItems(0, 5);
        FAIL() << "no exception";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "SetItems: Nicht unterstuetzt in TLongWordSet");
    }
    EXPECT_EQ(set.GetItems(0), 1u);
}

TEST(IntegerList, SortsSignedAndIgnoresBadIndexes)
{
    TIntegerList list;
    list.Add(1);
    list.Add(-1);
    list.Add(1);
    list.Sort();
    EXPECT_EQ(entries(list), (std::vector<qint32>{-1, 1, 1}));
    EXPECT_EQ(list.Find(1), 1);
    EXPECT_EQ(list.GetItems(-1), 0);
    EXPECT_EQ(list.GetItems(3), 0);
    list.Delete(5);
    list.SetItems(3, 4);
    EXPECT_EQ(list.Count(), 3);
    TIntegerList copy;
    copy.Assign(&list);
    list.Clear();
    EXPECT_EQ(entries(copy), (std::vector<qint32>{-1, 1, 1}));
}

TEST(TextList, SortsByCharacterCodesAndFindsExactly)
{
    TTextList list;
    list.Add(QStringLiteral("apfel"));
    list.Add(QStringLiteral("Zebra"));
    list.Add(QStringLiteral("äsche"));
    list.Add(QStringLiteral("zander"));
    // The order follows the code units: Z is 0x5A, a 0x61, z 0x7A and ä 0xE4. A dictionary order
    // would put ä next to a.
    list.Sort();
    EXPECT_EQ(
        entries(list), (std::vector<QString>{u"Zebra"_s, u"apfel"_s, u"zander"_s, u"äsche"_s}));
    EXPECT_EQ(list.Find(QStringLiteral("zebra")), -1);
    EXPECT_EQ(list.Find(QStringLiteral("Zebra")), 0);
    EXPECT_EQ(list.GetItems(4), QString());
    list.Delete(0);
    EXPECT_EQ(list.GetItems(0), u"apfel"_s);
    list.Assign(nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST(EnumData, HasTheRequestedShape)
{
    const TEnumData table(2, 3);
    EXPECT_EQ(table.NumValue(), 2);
    EXPECT_EQ(table.NumRep(), 3);
    EXPECT_EQ(table.Data().at(1).at(2), QString());

    // Without rows the second dimension is reported as 0 too, although 3 was asked for.
    const TEnumData noRows(0, 3);
    EXPECT_EQ(noRows.NumValue(), 0);
    EXPECT_EQ(noRows.NumRep(), 0);

    TEnumData filled(1, 2);
    filled.Data()[0][1] = QStringLiteral("Holstein");
    EXPECT_EQ(filled.Data().at(0).at(1), u"Holstein"_s);
}
