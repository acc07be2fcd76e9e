#pragma once

#include <QString>

#include <exception>
#include <utility>

// The last stop of every exception that no window caught (BovaroApplication::notify hands them
// here): it writes the exception between marker lines into the debug log and shows the user one
// German sentence. SilentAbort passes without either: the user has been told already.
class GlobalExceptionHandler
{
public:
    // Never throws.
    static void handle(const std::exception_ptr &exception) noexcept;

    // The sentence the user reads: a database error as the German text of its constraint when
    // T_DB_FEHLER has one, else a sentence naming the step; our own exceptions by their German
    // text.
    [[nodiscard]] static QString text(const std::exception_ptr &exception);

    // The exception's class as written in the source ("EBackupError"), for log lines.
    [[nodiscard]] static QString klassenName(const std::exception &e);

    // While the desktop session ends, exceptions are only logged.
    static void setSitzungEndet(bool endet);
    [[nodiscard]] static bool sitzungEndet();
};

// The boundary of every slot that an action, a button or a menu calls: no exception crosses
// Qt's own frames (QAction::activate up to QApplication::notify is undefined behaviour); what
// escapes the handler goes to GlobalExceptionHandler::handle.
//
//   connect(aktion, &QAction::triggered, this, Abgesichert([this] { Loeschen(); }));
template <class Handler> [[nodiscard]] auto Abgesichert(Handler handler)
{
    return [handler = std::move(handler)]() noexcept {
        try {
            handler();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    };
}
