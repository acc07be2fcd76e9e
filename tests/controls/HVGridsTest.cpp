/*
 * Checks the grids with in-place editors: THVPropGrid, with one row per property, and THVEditGrid,
 * with freely added columns and rows. The tests open a cell's editor, send it real key presses and
 * then compare the editor's text, the stored value and the text the cell shows. Editors are found
 * through the keyboard focus, so these tests need a visible, active window. Other tests cover row
 * counts, the enabled state and sorted pick lists without showing a grid.
 */
#include "support/QtPrinters.h"

#include <controls/HVEditGrid.h>
#include <controls/HVGridInplaceEdit.h>
#include <controls/HVPropGrid.h>

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the in-place editor of a cell and returns it.
template <typename Editor> Editor *openEditor(THVCustomGrid &grid, int row, int column)
{
    QCoreApplication::processEvents(); // an editor closed by Enter goes away queued
    grid.setCurrentCell(row, column); // opens the editor: the grid always shows it
    // If the cell was already current, setting it again changes nothing, so the editor is opened
    // explicitly.
    if (!qobject_cast<Editor *>(QApplication::focusWidget()))
        grid.edit(grid.model()->index(row, column));
    QCoreApplication::processEvents();
    // Gives null when the focus is elsewhere or on another kind of editor, which callers check
    // before using it.
    return qobject_cast<Editor *>(QApplication::focusWidget());
}

// Shows a property grid with names in column 0 and values in column 1; each test adds its own
// properties.
struct PropGridFixture : ::testing::Test
{
    THVPropGrid grid;

    void SetUp() override
    {
        grid.setTitleValues(QStringLiteral("Einstellung"));
        grid.setTitleData(QStringLiteral("Wert"));
        grid.resize(400, 200);
        grid.show();
        grid.activateWindow();
        // Without an active window no editor gets the focus, and openEditor would find nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    // Adds a number property with one decimal and a maximum of 999. The value is stored as given,
    // even beyond that maximum, and the returned reference is to the item inside the grid.
    THVPropertiesItem &number(const QString &name, const QString &value)
    {
        THVPropertiesItem &p = grid.properties().add();
        p.setName(name);
        p.setValueType(THVEditType::etNumber);
        p.setDigits(1);
        p.setMax(999);
        p.setValue(value);
        return p;
    }
};

} // namespace

TEST_F(PropGridFixture, KeepsAStoredValueOutsideTheEditorsRange)
{
    THVPropertiesItem &p = number(QStringLiteral("Tage"), QStringLiteral("1500"));
    // Records each storing of an edited text, so that leaving an editor unchanged can be told from
    // writing the same value again.
    QSignalSpy stored(&grid, &THVCustomGrid::editTextSet);
    EXPECT_EQ(grid.item(0, 1)->text(), u"1500");

    auto *editor = openEditor<THVGridInplaceEdit>(grid, 0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"1500"); // not clamped to 999
    // Enter without typing must neither clamp the 1500 nor report a change.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.value(), u"1500");
    EXPECT_EQ(stored.size(), 0);

    // A typed value outside the range is refused: the value from entering comes back.
    editor = openEditor<THVGridInplaceEdit>(grid, 0, 1);
    // With everything selected, the typed digits replace the old text and are not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2000"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(editor->text(), u"1500");
    // After a refusal the editor stays open with the whole text selected, so typing on replaces
    // it.
    EXPECT_EQ(editor->selectedText(), u"1500");
    EXPECT_EQ(p.value(), u"1500");

    // A typed value in the range is stored with the decimals.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("12,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.value(), u"12,5");
    ASSERT_EQ(stored.size(), 1);
    // The third argument of the signal is the stored text.
    EXPECT_EQ(stored.at(0).at(2).toString(), u"12,5");
    EXPECT_EQ(grid.item(0, 1)->text(), u"12,5");
}

TEST_F(PropGridFixture, NumberCellsFilterKeys)
{
    number(QStringLiteral("Menge"), QString());
    THVPropertiesItem &signedValue = number(QStringLiteral("Korrektur"), QString());
    // Only this second row allows a minus; the first keeps its minimum of 0.
    signedValue.setMin(-10);
    struct Row
    {
        const char *name;
        int row;
        QString keys;
        QString text;
    };
    // The keys go through the filter one by one: "1a.2" loses the letter and the point and leaves
    // "12", and a comma in an empty cell becomes "0,0".
    const Row rows[] = {
        {"letters and points are dropped", 0, "1a.2", "12"},
        {"minus refused with min 0", 0, "-5", "5"},
        {"decimal comma into an empty cell", 0, ",", "0,0"},
        {"second decimal refused with 1 digit", 0, "1,25", "1,2"},
        {"minus with min -10", 1, "-", "-0"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto *editor = openEditor<THVGridInplaceEdit>(grid, r.row, 1);
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, r.keys);
        EXPECT_EQ(editor->text(), r.text);
        // Leaves the editor without Enter, so the typed text is not confirmed before the next row.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

TEST_F(PropGridFixture, PickListsShowTextsAndStoreValues)
{
    // The property stores the entry's value, "276", while the cell shows its text, "Nord".
    THVPropertiesItem &station = grid.properties().add();
    station.setName(QStringLiteral("Station"));
    station.setValueType(THVEditType::etPickReadOnly);
    station.pickList().add(QStringLiteral("276"), QStringLiteral("Nord"));
    station.pickList().add(QStringLiteral("277"), QStringLiteral("Süd"));
    station.setValue(QStringLiteral("999"));
    EXPECT_EQ(grid.item(0, 1)->text(), u""); // a value no entry has shows nothing
    station.setValue(QStringLiteral("276"));
    EXPECT_EQ(grid.item(0, 1)->text(), u"Nord");

    // Called when the list drops down and may append entries; with the two fixed ones that makes
    // three.
    grid.onPicklistDropdown = [](int column, int row, QStringList &entries) {
        EXPECT_EQ(column, 1);
        EXPECT_EQ(row, 0);
        entries << QStringLiteral("Ost");
    };
    auto *pick = openEditor<THVGridPickEdit>(grid, 0, 1);
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(pick->isEditable()); // only the entries can be chosen
    pick->showPopup();
    EXPECT_EQ(pick->count(), 3);
    pick->hidePopup();
    pick->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user, so the test emits it.
    Q_EMIT pick->activated(1);
    EXPECT_EQ(station.value(), u"277");

    // Takes a text as the user would type it. The read-only pick type ignores one without an
    // entry, while etPick stores it as it is.
    station.setTypedValue(QStringLiteral("West")); // no such entry: unchanged
    EXPECT_EQ(station.value(), u"277");
    station.setValueType(THVEditType::etPick);
    station.setTypedValue(QStringLiteral("West")); // free text
    EXPECT_EQ(station.value(), u"West");
}

// With no properties one empty row remains and the grid is disabled; the first property takes over
// that row, so two properties give two rows and not three.
TEST(HVPropGrid, WithoutPropertiesShowsOneDisabledEmptyRow)
{
    THVPropGrid grid;
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(grid.isEnabled());
    grid.beginUpdate();
    grid.properties().add().setName(QStringLiteral("A"));
    grid.properties().add().setName(QStringLiteral("B"));
    EXPECT_EQ(grid.rowCount(), 1); // rebuilt only at endUpdate
    grid.endUpdate();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(grid.item(1, 0)->text(), u"B");
}

// The order follows the language and not character codes: "angler" comes before "Angus" despite
// its small letter, and "Öko" sorts with O, before "Zebu".
TEST(HVPropPickList, SortedListOrdersEntriesByTextAsTheyAreAdded)
{
    THVPropPickList list;
    list.setSorted(true);
    for (const char *text : {"Zebu", "Angus", "Öko", "angler"})
        list.add(QString::fromLatin1(text).toLower(), QString::fromUtf8(text));
    QStringList texts;
    for (const auto &i : list.items())
        texts << i.text;
    EXPECT_EQ(texts.join(u','), u"angler,Angus,Öko,Zebu");
}

TEST(HVEditGrid, ColumnsRowsAndTypes)
{
    THVEditGrid grid;
    // Members left out keep their defaults; the second column gives no width and so gets the
    // header's default section size.
    grid.addColumn({.caption = QStringLiteral("Feld"),
        .width = 120,
        .valueType = THVEditType::etPickReadOnly,
        .pickList = {QStringLiteral("KNR"), QStringLiteral("NAME")}});
    grid.addColumn({.caption = QStringLiteral("Wert")});
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_FALSE(grid.isEnabled()); // columns but no rows
    EXPECT_EQ(grid.columnWidth(0), 120);
    EXPECT_EQ(grid.columnWidth(1), grid.horizontalHeader()->defaultSectionSize());

    // Returns the index of the new row, which also becomes the current one.
    EXPECT_EQ(grid.addRow(), 0);
    grid.setRowValues(0, {QStringLiteral("KNR"), QStringLiteral("5")});
    grid.addColumn({.caption = QStringLiteral("Verknüpfung"),
        .valueType = THVEditType::etPick,
        .pickList = {QStringLiteral("UND"), QStringLiteral("ODER")}});
    // A column added later gives the existing row an empty cell and leaves its other values alone.
    EXPECT_EQ(grid.rowValues(0), (QStringList{"KNR", "5", ""}));
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(grid.currentRow(), 0);

    grid.resize(400, 200);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    auto *fixed = openEditor<THVGridPickEdit>(grid, 0, 0);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->isEditable());
    grid.setCurrentCell(0, 1);
    // Both pick columns use the same editor class, so an old editor still holding the focus could
    // be mistaken for the new one.
    delete fixed;
    auto *free = openEditor<THVGridPickEdit>(grid, 0, 2);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->isEditable());
    // "NICHT" is not among the entries, but etPick stores free text once Enter is pressed.
    free->setEditText(QStringLiteral("NICHT"));
    QTest::keyClick(free, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowValues(0).value(2), u"NICHT");
}
