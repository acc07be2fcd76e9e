/*
 * Tests that ZeigeModal returns a dialog's result and leaves no dialog behind, whether the dialog
 * closes normally, deletes itself or throws. The test dialogs count themselves in a shared
 * counter, which must be back at 0 after each call.
 */
#include <controls/ZeigeModal.h>

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int alive = 0;

// Closes itself with a chosen result as soon as its modal loop runs.
class ClosingDialog : public QDialog
{
public:
    // Static because ZeigeModal creates the dialog itself and passes only the owner. It has to be
    // set before the call.
    static inline int resultToGive = 0;
    static inline QWidget *lastOwner = nullptr;

    explicit ClosingDialog(QWidget *owner)
        : QDialog(owner)
    {
        ++alive;
        lastOwner = owner;
        // The timer fires once exec() runs its event loop. With the dialog as context, it is
        // dropped if the dialog dies first.
        QTimer::singleShot(0, this, [this] { done(resultToGive); });
    }
    ~ClosingDialog() override { --alive; }
};

class SelfDeletingDialog final : public ClosingDialog
{
public:
    explicit SelfDeletingDialog(QWidget *owner)
        : ClosingDialog(owner)
    {
        // With this attribute QDialog::exec() deletes the dialog before it returns, so the caller
        // may neither delete it again nor read the result from it.
        setAttribute(Qt::WA_DeleteOnClose);
    }
};

class FailingDialog final : public QDialog
{
public:
    explicit FailingDialog(QWidget *owner)
        : QDialog(owner)
    {
        ++alive;
    }
    ~FailingDialog() override { --alive; }
    int exec() override
    {
        // Shown before the throw, so the cleanup has to deal with a visible window.
        show();
        throw std::runtime_error("Anzeige fehlgeschlagen");
    }
};

} // namespace

TEST(ZeigeModal, ReturnsTheResultAndFreesTheWindow)
{
    struct Row
    {
        const char *name;
        std::function<int(QWidget *)> show;
        int result;
    };
    const Row rows[] = {
        {"accepted", [](QWidget *o) { return ZeigeModal<ClosingDialog>(o); }, QDialog::Accepted},
        {"rejected", [](QWidget *o) { return ZeigeModal<ClosingDialog>(o); }, QDialog::Rejected},
        {"modal result Yes", [](QWidget *o) { return ZeigeModal<ClosingDialog>(o); }, 6},
        {"deletes itself on close", [](QWidget *o) { return ZeigeModal<SelfDeletingDialog>(o); },
            QDialog::Accepted},
        {"through a factory",
            [](QWidget *o) {
                return ZeigeModal([](QWidget *w) { return std::make_unique<ClosingDialog>(w); }, o);
            },
            7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QWidget owner;
        ClosingDialog::resultToGive = row.result;
        EXPECT_EQ(row.show(&owner), row.result);
        EXPECT_EQ(ClosingDialog::lastOwner, &owner);
        // Checked without running the event loop again, so a deletion merely queued with
        // deleteLater() would fail. A double deletion would push the counter below 0.
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(owner.findChildren<QDialog *>().isEmpty());
    }
}

TEST(ZeigeModal, FreesTheWindowWhenShowingThrows)
{
    QWidget owner;
    EXPECT_THROW(ZeigeModal<FailingDialog>(&owner), std::runtime_error);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(owner.findChildren<QDialog *>().isEmpty());
}
