#pragma once

#include <controls/MessageRequest.h>
#include <controls/MessageResponder.h>

#include <QList>
#include <QStringList>

#include <deque>

// Answers message boxes in tests instead of a person. While it lives it is the installed
// responder; it records every box and answers with the planned buttons in order. A box without
// a planned answer is answered with its focused button, as Enter would. Planning a button the
// box does not show fails the test.
//     ScriptedResponder boxes;
//     boxes.press(MsgDlgBtn::Yes);
//     ... code that asks ...
//     EXPECT_EQ(boxes.texts(), QStringList{u"Tier löschen?"_s});
class ScriptedResponder final : public MessageResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder() override;
    ScriptedResponder(const ScriptedResponder &) = delete;
    ScriptedResponder &operator=(const ScriptedResponder &) = delete;

    // The next unanswered box is answered with this button.
    void press(MsgDlgBtn button);
    // The next unanswered box is closed (Escape or the window's close button).
    void close();

    const QList<MessageRequest> &shown() const { return m_shown; }
    QStringList texts() const;
    // Planned answers no box has taken yet.
    int pending() const { return int(m_answers.size()); }

    int ask(const MessageRequest &request) override;

private:
    std::deque<std::optional<MsgDlgBtn>> m_answers; // nullopt: close the box
    QList<MessageRequest> m_shown;
    MessageResponder *m_previous = nullptr;
};

// Installed by every test program's main(): a box that no test planned fails the running test
// (instead of waiting for a person that never comes) and is answered with its focused button.
class UnexpectedMessages final : public MessageResponder
{
public:
    UnexpectedMessages();
    ~UnexpectedMessages() override;
    UnexpectedMessages(const UnexpectedMessages &) = delete;
    UnexpectedMessages &operator=(const UnexpectedMessages &) = delete;

    int ask(const MessageRequest &request) override;

private:
    MessageResponder *m_previous = nullptr;
};
