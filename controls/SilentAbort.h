#pragma once

#include <exception>

// Ends the current action without a further message: thrown after the user has already been
// told what went wrong (FehlerUndAbbruch, SafePost). The global handler and every window that
// catches exceptions let it pass silently; catch it before std::exception.
class SilentAbort final : public std::exception
{
public:
    const char *what() const noexcept override { return "SilentAbort"; }
};
