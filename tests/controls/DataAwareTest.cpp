/*
 * Drives the data-aware controls with key presses, clicks and focus changes and compares three
 * places: what the control shows, what the DataSet holds and what the database has stored. The
 * fixture creates a small table with three rows, opens ds on it and shows an active window; add()
 * puts a control into that window, setDataSet and setDataField bind it, and setCurrentRow switches
 * the row on screen. An edit first changes ds, post() then writes and commits it, and stored()
 * reads the result through another transaction. The widget other takes the focus when a test has
 * to leave a control.
 */
#include "support/QtPrinters.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBIndexImage.h>
#include <controls/DBPanel.h>
#include <controls/DBVoCheckbox.h>
#include <controls/DBVoRadioButton.h>
#include <controls/DbFloat.h>
#include <controls/FloatEdit.h>
#include <controls/HVFilterEdit.h>
#include <controls/ImageList.h>

#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/TestDatabase.h>

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Types text as key presses, umlauts included (QTest types ASCII only).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // For letters and digits the upper-case ASCII code equals the Qt key code: a gives 65,
        // which is Qt::Key_A. Characters beyond ASCII go as Key_unknown, and the edit takes them
        // from the event's text.
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// One animal row in a table of its own, read and written through a DataSet.
class DataAware : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction ddl(database.admin());
        run(ddl,
            "CREATE TABLE T_CTRL (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
            "MENGE NUMERIC(9,2), DATUM DATE, FLAG CHAR(1), GESCHLECHT CHAR(1), "
            "BILD SMALLINT)");
        ddl.commit();
        // Row 1 is an ordinary record, row 2 is NULL apart from its ID, and row 3 holds values off
        // the usual: the flag X, an amount that one decimal cannot show, and image 7 for a list of
        // three.
        run(ddl, "INSERT INTO T_CTRL VALUES (1, 'Berta', 150, '2024-01-02', 'T', 'W', 2)");
        run(ddl, "INSERT INTO T_CTRL VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL)");
        run(ddl, "INSERT INTO T_CTRL VALUES (3, 'Clara', 0.05, '2023-12-31', 'X', 'M', 7)");
        ddl.commit();
        const QString columns = QStringLiteral("ID, NAME, MENGE, DATUM, FLAG, GESCHLECHT, BILD");
        ds.setSql({
            .select = QStringLiteral("SELECT %1 FROM T_CTRL ORDER BY ID").arg(columns),
            .refresh = QStringLiteral("SELECT %1 FROM T_CTRL WHERE ID = :ID").arg(columns),
            .insert = {},
            .update = QStringLiteral("UPDATE T_CTRL SET NAME = :NAME, MENGE = :MENGE, "
                                     "DATUM = :DATUM, FLAG = :FLAG, GESCHLECHT = :GESCHLECHT "
                                     "WHERE ID = :OLD_ID"),
            .remove = {},
        });
        ds.setKeyFields({QStringLiteral("ID")});
        ds.open();
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        // Focus and focus events need an active window; without one the tests that enter and leave
        // controls would fail for the wrong reason, so the setup stops here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void run(db::Transaction &tr, const char *sql)
    {
        db::Query q(tr, QString::fromUtf8(sql));
        q.execute();
    }

    // The row as the database holds it (what another reader sees).
    QString stored(int id, const char *column)
    {
        // A separate transaction sees committed data alone, so a value still pending in ds does
        // not show up here. A NULL and a missing row come back as words to tell them from an empty
        // text.
        db::Transaction reader(database.admin(), {.isolation = db::Isolation::ReadCommitted});
        db::Query q(reader,
            QStringLiteral("SELECT %1 FROM T_CTRL WHERE ID = :ID").arg(QString::fromUtf8(column)));
        q.setParam(QStringLiteral("ID"), 1 * id);
        q.execute();
        return q.next() ? (q.field(0).isNull() ? QStringLiteral("NULL") : q.field(0).asString())
                        : QStringLiteral("no row");
    }

    void post()
    {
        // commitRetaining makes the change visible to stored() and keeps tr usable, so ds stays
        // open for the next step.
        ds.post();
        tr.commitRetaining();
    }

    template <typename W> W *add()
    {
        // The window owns the control. It is already on screen when a test adds one, and Qt leaves
        // a child added to a visible parent hidden until show() is called.
        auto *w = new W(&window);
        layout->addWidget(w);
        w->show();
        return w;
    }

    TestDatabase database;
    db::Transaction tr{database.admin(), {.isolation = db::Isolation::ReadCommitted}};
    db::DataSet ds{tr};
    // Declared after ds, so the window and the controls in it are destroyed before the DataSet
    // they are bound to.
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QLineEdit *other = add<QLineEdit>();
};

// Clicking or tabbing into a filled number and typing replaces it: "38500" into "452,30" is
// 38500, never "452,3038500".
TEST_F(DataAware, NumberEditsTakeTheTypedNumberInsteadOfAppendingIt)
{
    auto *edit = add<TDBFloatEdit>();
    edit->setDigits(2);
    edit->setMax(99999999);
    edit->setDataSet(&ds);
    edit->setDataField(QStringLiteral("MENGE"));
    auto *frei = add<TFloatEdit>();
    frei->setDigits(2);
    frei->setMax(99999999);
    enum Weg { Klick, Tab };
    for (const Weg weg : {Klick, Tab}) {
        for (QLineEdit *e : {static_cast<QLineEdit *>(edit), static_cast<QLineEdit *>(frei)}) {
            SCOPED_TRACE(
                std::string(weg == Klick ? "click " : "Tab ") + e->metaObject()->className());
            if (e == frei)
                frei->setValue(452.3);
            else
                ds.setValue(QStringLiteral("MENGE"), 452.3);
            other->setFocus();
            QCoreApplication::processEvents();
            if (weg == Klick) {
                QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
            } else {
                e->setFocus(Qt::TabFocusReason);
            }
            // Lets pending events run before the first key, so that the edit has finished its
            // reaction to the focus.
            QCoreApplication::processEvents();
            QTest::keyClicks(e, QStringLiteral("38500"));
            // While the edit has the focus the text stays as typed; the two decimals from
            // setDigits(2) appear on leaving.
            EXPECT_EQ(e->text(), u"38500");
            other->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(e->text(), u"38500,00");
        }
    }
    EXPECT_DOUBLE_EQ(edit->value(), 38500);
    ds.cancel();
    // Coming back from another window keeps the cursor where the user left it.
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->setCursorPosition(1);
    QFocusEvent zurueck(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &zurueck);
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit->hasSelectedText());
}

} // namespace

TEST_F(DataAware, EditWritesOnlyThroughTheDataSetAndShowsNullEmpty)
{
    auto *edit = add<TDBHVBaseEdit>();
    edit->setDataSet(&ds);
    edit->setDataField(QStringLiteral("NAME"));
    EXPECT_EQ(edit->text(), u"Berta");
    ds.setCurrentRow(1);
    EXPECT_EQ(edit->text(), u"");

    ds.setCurrentRow(0);
    edit->setFocus();
    edit->selectAll();
    typeText(edit, QStringLiteral("Bärbel"));
    EXPECT_EQ(ds.state(), db::DataSetState::Edit);
    EXPECT_EQ(ds.field(QStringLiteral("NAME")).asString(), u"Bärbel");
    EXPECT_EQ(stored(1, "NAME"), u"Berta"); // nothing past the DataSet before the post
    post();
    EXPECT_EQ(stored(1, "NAME"), u"Bärbel");

    // An empty text is NULL.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    post();
    EXPECT_EQ(stored(1, "NAME"), u"NULL");

    // Escape after a change goes back to the value from entering.
    ds.setCurrentRow(2);
    // The focus goes out and in again so that the edit is entered on this row and remembers Clara.
    other->setFocus();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("xx"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"Clara");
    EXPECT_EQ(ds.field(QStringLiteral("NAME")).asString(), u"Clara");
    ds.cancel();

    // Without the automatic edit nothing can be typed.
    edit->link().setAutoEdit(false);
    // With autoEdit off ds stays in Browse, and the keys are dropped instead of showing a text
    // that could not be stored.
    QTest::keyClicks(edit, QStringLiteral("zz"));
    EXPECT_EQ(edit->text(), u"Clara");
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
}

TEST_F(DataAware, FloatEditShowsStoredValuesAndStoresNullOnlyWithAllowNull)
{
    auto *edit = add<TDBFloatEdit>();
    edit->setDigits(1);
    edit->setMax(100);
    edit->setDataSet(&ds);
    edit->setDataField(QStringLiteral("MENGE"));
    EXPECT_EQ(edit->text(), u"150,0"); // above max, shown as stored

    // Entering and leaving without typing leaves the stored value alone.
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
    EXPECT_EQ(edit->text(), u"150,0");

    ds.setCurrentRow(1);
    EXPECT_EQ(edit->text(), u"");
    edit->setAllowNull(false);
    EXPECT_EQ(edit->text(), u"0,0");
    edit->setAllowNull(true);

    ds.setCurrentRow(2);
    // The factor applies to the display: 0.05 x 100 is 5 with no decimals.
    edit->setFactor(100);
    edit->setDigits(0);
    EXPECT_EQ(edit->text(), u"5");
    edit->setFactor(1);
    edit->setDigits(2);

    // Typing a number in the range writes it; clearing writes NULL with allowNull, else 0.
    struct Row
    {
        const char *name;
        bool allowNull;
        QString typed;
        QString stored;
    };
    // The cases run on the same record one after another, so the last starts from the NULL stored
    // before it and must end as 0. The column has two decimals, hence 12,50 for the typed 12,5.
    const Row rows[] = {
        {"number", true, "12,5", "12,50"},
        {"cleared with allowNull", true, "", "NULL"},
        {"cleared without allowNull", false, "", "0,00"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        edit->setAllowNull(r.allowNull);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, r.typed);
        other->setFocus();
        post();
        EXPECT_EQ(stored(3, "MENGE"), r.stored);
    }
}

TEST_F(DataAware, FloatEditPutsBackTheValueFromEnteringAndKeepsTheFocus)
{
    auto *edit = add<TDBFloatEdit>();
    edit->setMax(100);
    edit->setDataSet(&ds);
    edit->setDataField(QStringLiteral("MENGE"));
    ds.setCurrentRow(2);
    edit->setFocus();
    edit->selectAll();
    // 150 is above the maximum of 100: it can be typed, but leaving the edit is refused.
    QTest::keyClicks(edit, QStringLiteral("150"));
    EXPECT_EQ(edit->text(), u"150");
    other->setFocus();
    QCoreApplication::processEvents();
    // 0.05 with one decimal reads 0,1. The field below still holds 0.05, so the rounded text was
    // not written back.
    EXPECT_EQ(edit->text(), u"0,1");
    EXPECT_EQ(edit->selectedText(), u"0,1");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_DOUBLE_EQ(ds.field(QStringLiteral("MENGE")).asDouble(-1), 0.05);

    QTest::keyClicks(edit, QStringLiteral("99,5"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), u"99,5");
    EXPECT_TRUE(other->hasFocus());
    post();
    EXPECT_EQ(stored(3, "MENGE"), u"99,50");
}

// Escape goes back to what the row on screen holds: the row changing under the focused edit
// (Page Down in a window) never carries the value of the row shown before into it.
TEST_F(DataAware, EscapeAfterTheRowChangedKeepsTheRowOnScreen)
{
    struct Fall
    {
        const char *name;
        bool zahl;
        const char *getippt; // into the row shown next, before Escape; "" nothing
    };
    const Fall faelle[] = {
        {"text, untouched", false, ""},
        {"text, typed", false, "x"},
        {"number, untouched", true, ""},
        {"number, typed", true, "7"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TDBHVBaseEdit *edit = fall.zahl ? add<TDBFloatEdit>() : add<TDBHVBaseEdit>();
        if (fall.zahl)
            static_cast<TDBFloatEdit *>(edit)->setDigits(2);
        edit->setDataSet(&ds);
        const QString feld = fall.zahl ? u"MENGE"_s : u"NAME"_s;
        edit->setDataField(feld);
        ds.setCurrentRow(0);
        edit->setFocus();
        // The row changes while the edit keeps the focus, so the value remembered on entering
        // belongs to row 1 and must not be put back into row 3.
        ds.setCurrentRow(2);
        // Despite its name this is the shown text of row 3 in either case, Clara or 0,05.
        const QString clara = edit->text();
        const db::Value gespeichert = ds.field(feld).value();
        // An empty text starts with the terminating zero, so the untouched cases press no key
        // before Escape.
        if (*fall.getippt) {
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QString::fromLatin1(fall.getippt));
        }
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), clara);
        EXPECT_EQ(ds.field(feld).value(), gespeichert);
        if (ds.state() != db::DataSetState::Browse)
            ds.cancel();
        EXPECT_EQ(stored(1, fall.zahl ? "MENGE" : "NAME"), fall.zahl ? u"150,00"_s : u"Berta"_s);
        EXPECT_EQ(stored(3, fall.zahl ? "MENGE" : "NAME"), fall.zahl ? u"0,05"_s : u"Clara"_s);
        // Each case builds its own edit; the old one gives up the focus and is deleted so that it
        // no longer reacts to ds in the next case.
        other->setFocus();
        delete edit;
    }
}

TEST_F(DataAware, DateEditCompletesWritesDatesAndLeavesBadTextUnwritten)
{
    auto *edit = add<TDBHVDateEdit>();
    edit->setDataSet(&ds);
    edit->setDataField(QStringLiteral("DATUM"));
    EXPECT_EQ(edit->text(), u"02.01.2024");
    ds.setCurrentRow(1);
    EXPECT_EQ(edit->text(), u"");

    edit->setFocus();
    // Return completes the short form: day 3, month 4, and the year 2024 is filled in.
    QTest::keyClicks(edit, QStringLiteral("3.4"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), u"03.04.2024");
    EXPECT_EQ(ds.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 4, 3));

    // Up and Down move by one day and write at once: 3 April goes to the 4th, then two steps down
    // to the 2nd.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(ds.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 4, 4));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(ds.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 4, 2));
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(edit->text(), u"15.03.2024");
    post();
    EXPECT_EQ(stored(2, "DATUM"), u"15.03.2024");

    edit->selectAll();
    // Unlike 3.4 this text is not completed, and ds keeps the last good date.
    QTest::keyClicks(edit, QStringLiteral("1302"));
    other->setFocus();
    EXPECT_EQ(edit->text(), u"1302"); // kept for the window's check, not written
    EXPECT_EQ(ds.field(QStringLiteral("DATUM")).asDate(), QDate(2024, 3, 15));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    other->setFocus();
    post();
    EXPECT_EQ(stored(2, "DATUM"), u"NULL");

    // Up does nothing when the DataSet cannot be put into Edit.
    edit->link().setAutoEdit(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), u"");
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
}

TEST_F(DataAware, CheckBoxFollowsFlagTexts)
{
    auto *box = add<TDBVoCheckbox>();
    box->setValueChecked(QStringLiteral("T"));
    box->setValueUnchecked(QStringLiteral("F"));
    box->setDataSet(&ds);
    box->setDataField(QStringLiteral("FLAG"));
    struct Row
    {
        int row;
        Qt::CheckState state;
    };
    // Row 2 is NULL and row 3 has X, which is neither T nor F; both show as unticked.
    for (const Row &r : {Row{0, Qt::Checked}, Row{1, Qt::Unchecked}, Row{2, Qt::Unchecked}}) {
        SCOPED_TRACE(r.row);
        ds.setCurrentRow(r.row);
        EXPECT_EQ(box->checkState(), r.state);
    }
    // The current row is still the one with X, so declaring X as the grayed value changes the box
    // at once.
    box->setValueGrayed(QStringLiteral("X"));
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->setValueChecked(QStringLiteral("X")); // checked is tested first
    EXPECT_EQ(box->checkState(), Qt::Checked);
    box->setValueChecked(QStringLiteral("T"));

    box->click(); // grayed goes to ticked
    EXPECT_EQ(ds.field(QStringLiteral("FLAG")).asString(), u"T");
    // Clicks do not lead back to grayed: the second one unticks the box and writes F.
    box->click();
    post();
    EXPECT_EQ(stored(3, "FLAG"), u"F");

    box->link().setAutoEdit(false);
    box->click(); // toggles on screen, writes nothing
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
    EXPECT_EQ(ds.field(QStringLiteral("FLAG")).asString(), u"F");

    box->link().setAutoEdit(true);
    ds.setCurrentRow(0);
    // Read-only is stricter than autoEdit off: the click does not even toggle the box on screen.
    box->setReadOnly(true);
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(ds.state(), db::DataSetState::Browse);
}

TEST_F(DataAware, RadioButtonPairWritesItsValue)
{
    auto *female = add<TDBVoRadioButton>();
    auto *male = add<TDBVoRadioButton>();
    for (auto [button, value] : {std::pair{female, "W"}, std::pair{male, "M"}}) {
        button->setValueChecked(QString::fromLatin1(value));
        button->setDataSet(&ds);
        button->setDataField(QStringLiteral("GESCHLECHT"));
    }
    EXPECT_TRUE(female->isChecked());
    EXPECT_FALSE(male->isChecked());
    ds.setCurrentRow(1);
    // NULL matches neither value, so both buttons are off; the pair has no default.
    EXPECT_FALSE(female->isChecked());
    EXPECT_FALSE(male->isChecked());

    ds.setCurrentRow(0);
    male->click();
    EXPECT_TRUE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
    male->click(); // a checked button stays checked
    EXPECT_TRUE(male->isChecked());
    post();
    EXPECT_EQ(stored(1, "GESCHLECHT"), u"M");

    // Closes this button's link alone; the click then changes neither the button nor the field.
    female->link().setReadOnly(true);
    female->click();
    EXPECT_FALSE(female->isChecked());
    EXPECT_EQ(ds.field(QStringLiteral("GESCHLECHT")).asString(), u"M");
}

TEST_F(DataAware, PanelAndIndexImageShowTheField)
{
    auto *panel = add<TDBPanel>();
    panel->setDataSet(&ds);
    panel->setDataField(QStringLiteral("NAME"));
    ImageList images(QSize(8, 8));
    // Three images give the valid indexes 0 to 2, so the stored 2 is the last one and 7 shows as
    // -1.
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap pm(8, 8);
        pm.fill(c);
        images.add(pm);
    }
    auto *image = add<TDBIndexImage>();
    image->setImages(&images);
    image->setDataSet(&ds);
    image->setDataField(QStringLiteral("BILD"));
    struct Row
    {
        int row;
        QString name;
        int image;
    };
    for (const Row &r : {Row{0, "Berta", 2}, Row{1, "", 0}, Row{2, "Clara", -1}}) {
        SCOPED_TRACE(r.row);
        ds.setCurrentRow(r.row);
        EXPECT_EQ(panel->text(), r.name);
        EXPECT_EQ(image->shownIndex(), r.image); // NULL shows image 0, 7 is outside the list
    }
}

TEST_F(DataAware, FilterEditFiltersWhileTypingAndMovesThroughTheRows)
{
    auto *filter = add<THVFilterEdit>();
    filter->setDataSet(&ds);
    filter->setRecordFilter([filter](const db::DataSet &set, int row) {
        const db::Value v = set.value(row, set.fieldIndex(QStringLiteral("NAME")));
        const auto *name = std::get_if<QString>(&v);
        // The name is compared without regard to case, so c finds Clara. A NULL is no QString,
        // get_if returns a null pointer and the row is dropped.
        return name && name->startsWith(filter->text(), Qt::CaseInsensitive);
    });
    // No handler is connected to next yet, so the edit itself moves the row.
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(filter->text(), u"");
    QTest::keyClick(filter, Qt::Key_End);
    EXPECT_EQ(ds.currentRow(), 2);
    QTest::keyClick(filter, Qt::Key_Home);
    EXPECT_EQ(ds.currentRow(), 0);

    QTest::keyClicks(filter, QStringLiteral("c"));
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("NAME")).asString(), u"Clara");
    // All three rows come back, even the one with the NULL name that the filter function would
    // refuse: an empty text takes the filter off.
    QTest::keyClick(filter, Qt::Key_Backspace);
    EXPECT_EQ(ds.rowCount(), 3);
    filter->setText(QStringLiteral("b")); // set by code: no filter
    EXPECT_EQ(ds.rowCount(), 3);

    int selected = 0;
    QObject::connect(filter, &THVFilterEdit::select, filter, [&] { ++selected; });
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(selected, 1);
    int nexts = 0;
    // From here on next has a receiver: Down emits the signal and leaves the current row alone.
    QObject::connect(filter, &THVFilterEdit::next, filter, [&] { ++nexts; });
    const int row = ds.currentRow();
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(ds.currentRow(), row); // the window's handler moves instead
}
