#pragma once

#include <core/start/GlobalExceptionHandler.h>

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

// Small pieces the record dialogs of the herd records share.

// Runs an action of a window; what it throws goes to the program's handler (SilentAbort
// passes silently: the user has been told). For slots and event handlers only.
template <class F> void Sicher(F &&f)
{
    try {
        f();
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
    }
}

// The row "Ok", "Abbrechen", "Hilfe" at the right of a dialog; "Hilfe" opens the dialog's help
// context. "Ok" is the default button, but Enter in a field moves on to the next field (from the
// last one to "Ok"), so a record is stored by Enter on "Ok" only; "Abbrechen" rejects.
struct TDialogKnoepfe
{
    QPushButton *ok = nullptr;
    QPushButton *abbrechen = nullptr;
    QPushButton *hilfe = nullptr;
};
TDialogKnoepfe DialogKnoepfe(QDialog *dialog, QBoxLayout *layout, int hilfeKontext);
