#pragma once

class QDialog;
class QKeyEvent;
class QPushButton;
class QWidget;

// Key helpers of the data-entry windows, called from a keyPressEvent before the base class:
//     if (EnterAlsTab(this, event)) return;

// Enter (Return or the keypad's Enter) moves on like Tab: the event is consumed and the focus
// moves to the next control of form once the key has been handled. True when consumed; other
// keys are left alone.
bool EnterAlsTab(QWidget *form, QKeyEvent *event);
// Enter moves on like Tab, past push buttons: the next field gets the focus, never a button that
// the next Enter would press. True when consumed; other keys are left alone.
bool EnterZumFeld(QWidget *form, QKeyEvent *event);
// Moves the focus to form's next control in tab order once the current event is handled.
void FokusWeiter(QWidget *form);
// Enter is consumed and gives control the focus when there is one that can take it (true);
// other keys give false and are left alone.
bool EnterFokus(QWidget *control, QKeyEvent *event);

// The focused control of form takes what was typed into it, as leaving it for another field
// does (a date is completed and stored, a number checked); the focus stays where it was. For
// keys that act on the record before the focus moves (Ctrl+S).
void EingabeUebernehmen(QWidget *form);

// In dialog, Enter that a field leaves unused (a line, number or date edit, a choice, a check
// box) no longer presses the default button: it moves on to the next field, and from the last
// field to ok, so only Enter on ok (or on the default button the farmer went to) stores. Fields
// that use Enter themselves (text blocks, open lists, grids) keep it.
void EnterBisOk(QDialog *dialog, QPushButton *ok);
