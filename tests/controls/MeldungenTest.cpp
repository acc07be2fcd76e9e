/*
 * Checks the message functions at two levels: against a scripted responder that records each
 * request and gives prepared answers, and against the real Qt box driven by keys and clicks. The
 * functions build a MessageRequest, hand it to the installed responder and return its answer as a
 * modal result. The installed responder is shared by the whole process, so tests that install one
 * themselves put the previous one back when they end. The log settings and the flag for a program
 * that is ending are shared in the same way and are reset by the tests that change them.
 */
#include <controls/Meldungen.h>
#include <controls/MessageResponder.h>
#include <controls/QtMessageResponder.h>
#include <controls/SilentAbort.h>

#include <common/HVDebug.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Installs a responder for one test and puts the previous one back.
class Installed
{
public:
    // Keeps the responder that install returns, so the destructor can restore it even when a test
    // leaves early through a failed ASSERT.
    explicit Installed(MessageResponder *r)
        : m_previous(MessageResponder::install(r))
    {
    }
    ~Installed() { MessageResponder::install(m_previous); }

private:
    // Not owned, like the responder passed in: both have to outlive this object.
    MessageResponder *m_previous;
};

// Lists the captions in the order of buttonList, which is also the order that defaultButton counts
// in. An ampersand marks the access key and is part of the text.
QStringList captions(const MessageRequest &r)
{
    QStringList list;
    for (const MsgDlgBtn b : r.buttonList())
        list.append(r.caption(b));
    return list;
}

} // namespace

TEST(Meldungen, WrappersAskTheDesignedBoxes)
{
    struct Row
    {
        const char *name;
        // A callable and not a result, so that building the table opens no box: each call waits
        // until a scripted responder is in place.
        std::function<int()> show;
        MsgDlgType type;
        QString title, text;
        QStringList buttons;
        MsgDlgBtn focused;
    };
    const QStringList ok = {u"OK"_s}, yesNo = {u"&Ja"_s, u"&Nein"_s};
    // The last argument of ZeigeFrage is the position of the focused button, so 0 focuses Yes and
    // 1 focuses No, as wanted for questions that delete something. In the line break case a lone
    // CR and a CR LF pair each become one LF.
    const Row rows[] = {
        {"info", [] { return ZeigeInfo(u"Gespeichert"_s); }, MsgDlgType::Information,
            u"Informationen"_s, u"Gespeichert"_s, ok, MsgDlgBtn::OK},
        {"warning", [] { return ZeigeWarnung(u"Achtung"_s); }, MsgDlgType::Warning, u"Warnung"_s,
            u"Achtung"_s, ok, MsgDlgBtn::OK},
        {"error", [] { return ZeigeFehler(u"Falsch"_s); }, MsgDlgType::Error, u"Fehler"_s,
            u"Falsch"_s, ok, MsgDlgBtn::OK},
        {"question, Yes first", [] { return ZeigeFrage(u"Weiter?"_s, 0); },
            MsgDlgType::Confirmation, u"Bestätigen"_s, u"Weiter?"_s, yesNo, MsgDlgBtn::Yes},
        {"destructive question", [] { return ZeigeFrage(u"Löschen?"_s, 1); },
            MsgDlgType::Confirmation, u"Bestätigen"_s, u"Löschen?"_s, yesNo, MsgDlgBtn::No},
        {"info formatted", [] { return ZeigeInfoFmt(u"%d Listen exportiert"_s, {3}); },
            MsgDlgType::Information, u"Informationen"_s, u"3 Listen exportiert"_s, ok,
            MsgDlgBtn::OK},
        {"error formatted", [] { return ZeigeFehlerFmt(u"Tier %s fehlt"_s, {u"Berta"_s}); },
            MsgDlgType::Error, u"Fehler"_s, u"Tier Berta fehlt"_s, ok, MsgDlgBtn::OK},
        {"question formatted", [] { return ZeigeFrageFmt(u"%d Tiere löschen?"_s, {2}, 1); },
            MsgDlgType::Confirmation, u"Bestätigen"_s, u"2 Tiere löschen?"_s, yesNo, MsgDlgBtn::No},
        {"line breaks", [] { return ZeigeInfo(u"a\rb\r\nc"_s); }, MsgDlgType::Information,
            u"Informationen"_s, u"a\nb\nc"_s, ok, MsgDlgBtn::OK},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new responder for each row, so that shown() starts empty and the request below belongs
        // to this row.
        ScriptedResponder boxes;
        // Unanswered, each box is answered as Enter would: with its focused button.
        EXPECT_EQ(row.show(), modalResult(row.focused));
        // ASSERT and not EXPECT, because first() on an empty list is not allowed.
        ASSERT_EQ(boxes.shown().size(), 1);
        const MessageRequest &r = boxes.shown().first();
        EXPECT_EQ(r.type, row.type);
        EXPECT_EQ(r.title(), row.title);
        EXPECT_EQ(r.text, row.text);
        EXPECT_EQ(captions(r), row.buttons);
        EXPECT_EQ(r.focusedButton(), row.focused);
        EXPECT_EQ(r.helpContext, 0);
    }
}

TEST(Meldungen, QuestionAnswersAndClosingCountAsTheyShould)
{
    ScriptedResponder boxes;
    // The answers are used up in the order they are queued, one for each box.
    boxes.press(MsgDlgBtn::Yes);
    boxes.press(MsgDlgBtn::No);
    boxes.close();
    EXPECT_EQ(ZeigeFrage(u"a"_s, 1), ModalResult::Yes);
    EXPECT_EQ(ZeigeFrage(u"b"_s, 0), ModalResult::No);
    // Closing a question is a refusal.
    EXPECT_EQ(ZeigeFrage(u"c"_s, 0), ModalResult::No);
    // Confirms that each of the three questions really took its answer from the queue.
    EXPECT_EQ(boxes.pending(), 0);
}

TEST(Meldungen, ZeigeMeldungPassesEverythingOn)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Cancel);
    // With Yes, No and Cancel at positions 0, 1 and 2, the final argument 2 puts the focus on
    // Cancel.
    const int result = ZeigeMeldung(u"Speichern?"_s, MsgDlgType::Confirmation,
        MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, 4711, 2);
    EXPECT_EQ(result, ModalResult::Cancel);
    const MessageRequest &r = boxes.shown().first();
    EXPECT_EQ(r.helpContext, 4711);
    EXPECT_EQ(captions(r), (QStringList{u"&Ja"_s, u"&Nein"_s, u"Abbrechen"_s}));
    EXPECT_EQ(r.focusedButton(), MsgDlgBtn::Cancel);
}

TEST(Meldungen, FocusAndEscapeFollowTheButtons)
{
    struct Row
    {
        const char *name;
        MsgDlgButtons buttons;
        int defaultButton;
        MsgDlgBtn focused;
        std::optional<MsgDlgBtn> escape;
    };
    // A default outside the list falls back to the first button: with Yes and No the positions are
    // 0 and 1, so both -1 and 2 give Yes. Escape gives Cancel or No where the box has one and OK
    // where that is the closest to closing. Abort, Retry and Ignore offer no such button, so there
    // is no value at all.
    const Row rows[] = {
        {"OK only", MsgDlgBtn::OK, 0, MsgDlgBtn::OK, MsgDlgBtn::OK},
        {"no buttons shows OK", {}, 0, MsgDlgBtn::OK, MsgDlgBtn::OK},
        {"yes no", MsgDlgBtn::Yes | MsgDlgBtn::No, 0, MsgDlgBtn::Yes, MsgDlgBtn::No},
        {"negative default", MsgDlgBtn::Yes | MsgDlgBtn::No, -1, MsgDlgBtn::Yes, MsgDlgBtn::No},
        {"default past the end", MsgDlgBtn::Yes | MsgDlgBtn::No, 2, MsgDlgBtn::Yes, MsgDlgBtn::No},
        {"ok cancel", MsgDlgBtn::OK | MsgDlgBtn::Cancel, 1, MsgDlgBtn::Cancel, MsgDlgBtn::Cancel},
        {"ok abort", MsgDlgBtn::OK | MsgDlgBtn::Abort, 0, MsgDlgBtn::OK, MsgDlgBtn::OK},
        {"abort retry ignore", MsgDlgBtn::Abort | MsgDlgBtn::Retry | MsgDlgBtn::Ignore, 1,
            MsgDlgBtn::Retry, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MessageRequest r;
        // The request works out both buttons by itself, so no responder is needed here.
        r.buttons = row.buttons;
        r.defaultButton = row.defaultButton;
        EXPECT_EQ(r.focusedButton(), row.focused);
        EXPECT_EQ(r.escapeButton(), row.escape);
    }
}

TEST(CheckMessageBox, OkKeepsEditingAndRueckgaengigUndoes)
{
    ScriptedResponder boxes;
    // Abort is the button captioned Rückgängig and the only one of the three answers that gives
    // false. Closing the box counts like OK, so what the user typed is not thrown away by
    // accident.
    boxes.press(MsgDlgBtn::Abort);
    boxes.press(MsgDlgBtn::OK);
    boxes.close();
    EXPECT_FALSE(CheckMessageBox(u"Fehler beim Speichern"_s));
    EXPECT_TRUE(CheckMessageBox(u"Fehler beim Speichern"_s));
    EXPECT_TRUE(CheckMessageBox(u"Fehler beim Speichern"_s));
    const MessageRequest &r = boxes.shown().first();
    EXPECT_EQ(r.type, MsgDlgType::Error);
    EXPECT_EQ(captions(r), (QStringList{u"OK"_s, u"Rückgängig"_s}));
    EXPECT_EQ(r.focusedButton(), MsgDlgBtn::OK);
}

TEST(FehlerUndAbbruch, ShowsFocusesAndAbortsSilently)
{
    ScriptedResponder boxes;
    QWidget form;
    QLineEdit first(&form), faulty(&form);
    first.setFocus();
    EXPECT_THROW(FehlerUndAbbruch(&faulty, u"Datum ist falsch!"_s), SilentAbort);
    EXPECT_EQ(boxes.texts(), QStringList{u"Datum ist falsch!"_s});
    EXPECT_EQ(boxes.shown().first().type, MsgDlgType::Error);
    // focusWidget() on the form tells which child last asked for the focus. It works although the
    // form is never shown, where hasFocus() would be false.
    EXPECT_EQ(form.focusWidget(), &faulty);

    // Without a field there is nothing to focus, but the box and the abort still have to come.
    EXPECT_THROW(FehlerUndAbbruch(nullptr, u"Ohne Feld"_s), SilentAbort);
    EXPECT_EQ(boxes.shown().size(), 2);
}

TEST(Meldungen, WorkerQuestionIsAskedOnTheGuiThread)
{
    class ThreadRecorder final : public MessageResponder
    {
    public:
        int ask(const MessageRequest &) override
        {
            thread = QThread::currentThread();
            return ModalResult::Yes;
        }
        QThread *thread = nullptr;
    };
    // Declared before the guard below and so destroyed after it: the previous responder is back in
    // place before this one goes away.
    ThreadRecorder recorder;
    const Installed installed(&recorder);

    int result = ModalResult::None;
    // QThread::create leaves the thread to the caller, hence the owning pointer.
    std::unique_ptr<QThread> worker(
        QThread::create([&result] { result = ZeigeFrage(u"Weiter senden?"_s, 1); }));
    // The worker's question is answered on this thread, which can happen only while events are
    // processed here. Waiting for the worker without a loop would leave both threads waiting for
    // each other.
    QEventLoop loop;
    // Connected before the start, so that a worker that finishes at once cannot slip past the
    // loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    // Read after wait(), when the worker can no longer be writing it.
    EXPECT_EQ(result, ModalResult::Yes);
    EXPECT_EQ(recorder.thread, QApplication::instance()->thread());
}

// The real box, driven by keys: the same rules hold on the screen.
class QtBox : public ::testing::Test
{
protected:
    // Runs check on the box once it is shown, then presses key on it.
    void whenShown(std::function<void(QMessageBox *)> check, Qt::Key key)
    {
        // Has to be called before the function that opens the box, since that one blocks. The
        // timer fires as soon as events are processed again, which is inside the box's own loop.
        QTimer::singleShot(0, [check, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box shown";
                return;
            }
            // The check comes first because the key closes the box. An ASSERT that fails in it
            // leaves only the check, so the key is still pressed and the test does not hang.
            check(box);
            QTest::keyClick(box, key);
        });
    }

    static QStringList buttonTexts(const QMessageBox *box)
    {
        QStringList texts;
        for (const QAbstractButton *b : box->buttons())
            texts.append(b->text());
        return texts;
    }

    // Declared before the guard, so it is built first and destroyed last, and the installed
    // pointer stays valid throughout.
    QtMessageResponder m_real;
    Installed m_installed{&m_real};
};

TEST_F(QtBox, DestructiveQuestionOpensWithNoFocused)
{
    // The text holds tags to prove that they are shown as typed and not taken as formatting.
    // Return presses the focused button, so a hasty Enter answers No.
    whenShown(
        [](QMessageBox *box) {
            EXPECT_EQ(box->windowTitle(), u"Bestätigen"_s);
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->text(), u"Tier <b>Berta</b>\nlöschen?"_s);
            EXPECT_EQ(buttonTexts(box), (QStringList{u"&Ja"_s, u"&Nein"_s}));
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), u"&Nein"_s);
            EXPECT_EQ(box->focusWidget(), box->defaultButton());
        },
        Qt::Key_Return);
    EXPECT_EQ(ZeigeFrage(u"Tier <b>Berta</b>\rlöschen?"_s, 1), ModalResult::No);
}

TEST_F(QtBox, EnterAndEscapeGiveTheDesignedAnswers)
{
    whenShown([](QMessageBox *) {}, Qt::Key_Return);
    EXPECT_EQ(ZeigeFrage(u"Weiter?"_s, 0), ModalResult::Yes);
    whenShown([](QMessageBox *) {}, Qt::Key_Escape);
    EXPECT_EQ(ZeigeFrage(u"Weiter?"_s, 0), ModalResult::No);
    // Escape on a box with a single button gives that button, so an error box returns Ok either
    // way.
    whenShown([](QMessageBox *box) { EXPECT_EQ(box->windowTitle(), u"Fehler"_s); }, Qt::Key_Escape);
    EXPECT_EQ(ZeigeFehler(u"Falsch"_s), ModalResult::Ok);
}

TEST_F(QtBox, CheckMessageBoxNamesTheSecondButtonRueckgaengig)
{
    // Clicks the second button itself, where whenShown would close the box with a key.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->buttons().size(), 2);
        EXPECT_EQ(box->buttons().at(1)->text(), u"Rückgängig"_s);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->buttons().at(1)->click();
    });
    EXPECT_FALSE(CheckMessageBox(u"Der Datensatz konnte nicht gespeichert werden."_s));
}

namespace {

// A file that cannot be opened reads as empty, so a missing log fails the checks for expected text
// instead of stopping the test.
QByteArray logInhalt(const QString &pfad)
{
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

} // namespace

// Every box leaves its kind and text in the log: errors and warnings also without a log file
// (no DEBUG switch), so a run nobody watched still tells why it ended.
TEST(Meldungen, EveryBoxLeavesATrace)
{
    QTemporaryDir ordner;
    const QString log = ordner.filePath(u"debug.txt"_s);
    // Sets the folder but no log file, which is the state without the DEBUG switch. Warnings and
    // errors still end up in debug.txt there, while the information is left out.
    SetDebugDefaultFolder(QFile::encodeName(ordner.path()).toStdString());
    ResetDebugLogFile();
    {
        ScriptedResponder boxen;
        ZeigeInfo(u"Alles gespeichert."_s);
        ZeigeWarnung(u"Die Ohrmarke fehlt."_s);
        ZeigeFehler(u"Die Datenbank ist zu neu.\nBitte aktualisieren."_s);
    }
    QByteArray text = logInhalt(log);
    EXPECT_FALSE(text.contains("Alles gespeichert"));
    EXPECT_TRUE(text.contains("Meldung (Warnung): Die Ohrmarke fehlt."));
    EXPECT_TRUE(text.contains("Meldung (Fehler): Die Datenbank ist zu neu."));

    SetDebugLogFile(QFile::encodeName(log).toStdString()); // the DEBUG switch: all of them
    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No);
        ZeigeFrage(u"Tier löschen?"_s, 1);
    }
    text = logInhalt(log);
    EXPECT_TRUE(text.contains(u"Meldung (Bestätigen): Tier löschen?"_s.toUtf8()));
    // The answer is logged without the ampersand that the caption &Nein carries.
    EXPECT_TRUE(text.contains("Antwort: Nein"));
    // These settings outlast the test, so they are turned away from the temporary folder before it
    // is deleted.
    SetDebugDefaultFolder({});
    SetDebugLogFile("/dev/null");
}

// After a termination signal nobody answers: no box opens, each counts as closed.
TEST(Meldungen, AfterATerminationSignalNoBoxOpens)
{
    ScriptedResponder boxen;
    SetzeProgrammEndet();
    // Yes has the focus here, so No shows that the question counts as closed and not as answered
    // with Enter.
    EXPECT_EQ(ZeigeFrage(u"Speichern?"_s, 0), ModalResult::No);
    EXPECT_EQ(ZeigeFehler(u"Verbindung fehlgeschlagen"_s), ModalResult::Ok);
    EXPECT_TRUE(CheckMessageBox(u"Nicht gespeichert"_s)); // closed: the edit stays
    // Without this reset the flag would go on suppressing the boxes of later tests. The last two
    // checks show that boxes are back.
    SetzeProgrammEndet(false);
    EXPECT_TRUE(boxen.shown().isEmpty());
    EXPECT_EQ(ZeigeInfo(u"wieder da"_s), ModalResult::Ok);
    EXPECT_EQ(boxen.shown().size(), 1);
}
