/*
 * Keeps the installed responder in one static pointer shared by current() and install(); while it
 * is null, current() answers with a Qt responder created on first use.
 */
#include "MessageResponder.h"

#include "QtMessageResponder.h"

namespace {

MessageResponder *&installed()
{
    static MessageResponder *responder = nullptr;
    return responder;
}

} // namespace

MessageResponder::~MessageResponder() = default;

MessageResponder &MessageResponder::current()
{
    static QtMessageResponder standard;
    MessageResponder *const own = installed();
    return own ? *own : standard;
}

MessageResponder *MessageResponder::install(MessageResponder *responder)
{
    MessageResponder *const previous = installed();
    installed() = responder;
    return previous;
}
