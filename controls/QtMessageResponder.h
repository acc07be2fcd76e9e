#pragma once

#include "MessageResponder.h"

// Answers a MessageRequest with a modal QMessageBox: kind icon and title, the buttons in
// order with their German captions, the requested button focused, centred on the screen.
class QtMessageResponder final : public MessageResponder
{
public:
    int ask(const MessageRequest &request) override;
};
