/*
 * Tests two helpers that let Enter move the focus within a form of three line edits. EnterAlsTab
 * queues the move to the next field, so the tests deliver posted events before they look for the
 * new focus. EnterFokus moves to a given control at once. Both return whether the key was theirs.
 */
#include <controls/Tastatur.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QKeyEvent key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyEvent(QEvent::KeyPress, code, modifiers);
}

// The checks use the form's own focusWidget(), which remembers the focused child even when the
// window is not active, so no test has to wait for activation.
class Form : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&m_form);
        for (QLineEdit *e : {&m_a, &m_b, &m_c})
            layout->addWidget(e);
        m_form.show();
    }

    QWidget m_form;
    // Declared after the form, so they are destroyed first and take themselves off its child list.
    // In the other order the form would delete members that it does not own on the heap.
    QLineEdit m_a{&m_form}, m_b{&m_form}, m_c{&m_form};
};

} // namespace

TEST_F(Form, EnterMovesOnAfterTheKeyIsHandled)
{
    struct Row
    {
        const char *name;
        QLineEdit *from;
        QLineEdit *disabled;
        QLineEdit *to;
    };
    const Row rows[] = {
        {"next", &m_a, nullptr, &m_b},
        {"skips a disabled field", &m_a, &m_b, &m_c},
        {"wraps around", &m_c, nullptr, &m_a},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Enables the field that the previous row disabled, so the rows do not affect one another.
        for (QLineEdit *e : {&m_a, &m_b, &m_c})
            e->setEnabled(e != row.disabled);
        row.from->setFocus();
        QKeyEvent enter = key(Qt::Key_Return);
        EXPECT_TRUE(EnterAlsTab(&m_form, &enter));
        EXPECT_TRUE(enter.isAccepted());
        // Posted, not immediate: the key reaches its control first.
        EXPECT_EQ(m_form.focusWidget(), row.from);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(m_form.focusWidget(), row.to);
    }
}

TEST_F(Form, OtherKeysAreLeftAlone)
{
    m_a.setFocus();
    QKeyEvent tab = key(Qt::Key_A);
    QKeyEvent ctrlEnter = key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(EnterAlsTab(&m_form, &tab));
    EXPECT_FALSE(EnterAlsTab(&m_form, &ctrlEnter));
    // Delivers whatever might have been queued; without this a wrongly posted move would go
    // unnoticed.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_form.focusWidget(), &m_a);

    // Enter on the number pad has its own key code and carries the keypad modifier, which must not
    // count like Ctrl.
    QKeyEvent keypadEnter = key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(EnterAlsTab(&m_form, &keypadEnter));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_form.focusWidget(), &m_b);
}

TEST_F(Form, EnterFokusGivesTheFocusToAControlThatCanTakeIt)
{
    m_a.setFocus();
    QKeyEvent enter = key(Qt::Key_Return);
    EXPECT_TRUE(EnterFokus(&m_c, &enter));
    EXPECT_EQ(m_form.focusWidget(), &m_c);

    m_b.setEnabled(false);
    // A disabled or null target still uses up the key, but the focus stays where it was.
    EXPECT_TRUE(EnterFokus(&m_b, &enter));
    EXPECT_EQ(m_form.focusWidget(), &m_c);
    EXPECT_TRUE(EnterFokus(nullptr, &enter));

    QKeyEvent other = key(Qt::Key_Tab);
    EXPECT_FALSE(EnterFokus(&m_a, &other));
    EXPECT_EQ(m_form.focusWidget(), &m_c);
}
