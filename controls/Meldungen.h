#pragma once

#include "MessageRequest.h"

#include <QString>
#include <QVariantList>

class QWidget;

// The program's message boxes. All go through MessageResponder::current() and may be called
// from any thread: a worker's question waits for the answer given on the GUI thread. Each
// returns the modal result of the button pressed (ModalResult::Yes, ...). A line break in the
// text may be written "\n", "\r\n" or "\r". Every box's kind and text goes to the debug log;
// errors and warnings always (DebugMsgAlways), also to standard error.

int ZeigeMeldung(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpCtx = 0,
    int defaultButton = 0);

int ZeigeInfo(const QString &text);
int ZeigeWarnung(const QString &text);
int ZeigeFehler(const QString &text);
// Yes and No; defaultButton 0 focuses Yes, 1 focuses No (destructive questions pass 1).
// Anything but ModalResult::Yes is a refusal.
int ZeigeFrage(const QString &text, int defaultButton);

// The same after FormatText(fmt, args) ("%s", "%d", "%.2f", ...).
int ZeigeInfoFmt(const QString &fmt, const QVariantList &args);
int ZeigeFehlerFmt(const QString &fmt, const QVariantList &args);
int ZeigeFrageFmt(const QString &fmt, const QVariantList &args, int defaultButton);

// The undo question after a record could not be saved: an error box with "OK" and
// "Rückgängig". True for OK (also when the box is closed: the edit stays), false for
// "Rückgängig".
bool CheckMessageBox(const QString &text);

// After a termination signal no new box opens: each is logged and answered as if closed
// (Escape), and the program ends in order. Only tests set it back.
void SetzeProgrammEndet(bool endet = true);
[[nodiscard]] bool ProgrammEndet();

// Shows text as an error, gives control the focus when one is given, and ends the action with
// SilentAbort.
[[noreturn]] void FehlerUndAbbruch(QWidget *control, const QString &text);
