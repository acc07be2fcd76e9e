#pragma once

struct MessageRequest;

// The one way a message box reaches the user. The program answers boxes with Qt's message
// box; tests install a scripted responder that records each box and returns planned answers.
// ask() is always called on the GUI thread (ZeigeMeldung marshals worker threads' questions).
class MessageResponder
{
public:
    virtual ~MessageResponder();

    // Shows the box and returns the modal result of the button pressed.
    virtual int ask(const MessageRequest &request) = 0;

    // The installed responder, else the Qt message box.
    static MessageResponder &current();
    // Installs a responder (borrowed: it must outlive its installation) and returns the
    // previous one; nullptr goes back to the Qt message box. GUI thread only.
    static MessageResponder *install(MessageResponder *responder);
};
