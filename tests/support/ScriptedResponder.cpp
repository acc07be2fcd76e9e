/*
 * Swaps the installed message responder for the life of an object: the constructor keeps the one
 * it replaces and the destructor puts it back, so nested objects have to end in reverse order.
 * Failures are only reported and ask() still returns a result, so the code under test runs on.
 */
#include "ScriptedResponder.h"

#include <gtest/gtest.h>

ScriptedResponder::ScriptedResponder()
    : m_previous(MessageResponder::install(this))
{
}

ScriptedResponder::~ScriptedResponder()
{
    MessageResponder::install(m_previous);
}

void ScriptedResponder::press(MsgDlgBtn button)
{
    m_answers.emplace_back(button);
}

void ScriptedResponder::close()
{
    m_answers.emplace_back(std::nullopt);
}

QStringList ScriptedResponder::texts() const
{
    QStringList list;
    for (const MessageRequest &r : m_shown)
        list.append(r.text);
    return list;
}

int ScriptedResponder::ask(const MessageRequest &request)
{
    // Recorded before an answer is chosen, so a box that fails the test is in texts() too.
    m_shown.append(request);
    if (m_answers.empty())
        return modalResult(request.focusedButton());
    const std::optional<MsgDlgBtn> answer = m_answers.front();
    m_answers.pop_front();
    // Closing counts as the escape button; a box without one fails the test and returns Cancel.
    if (!answer) {
        const std::optional<MsgDlgBtn> escape = request.escapeButton();
        if (!escape)
            ADD_FAILURE() << "box cannot be closed without a choice: "
                          << request.text.toStdString();
        return escape ? modalResult(*escape) : ModalResult::Cancel;
    }
    if (!request.buttonList().contains(*answer))
        ADD_FAILURE() << "planned button is not on the box: " << request.text.toStdString();
    return modalResult(*answer);
}

UnexpectedMessages::UnexpectedMessages()
    : m_previous(MessageResponder::install(this))
{
}

UnexpectedMessages::~UnexpectedMessages()
{
    MessageResponder::install(m_previous);
}

int UnexpectedMessages::ask(const MessageRequest &request)
{
    ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
    return modalResult(request.focusedButton());
}
