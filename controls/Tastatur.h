#pragma once

class QKeyEvent;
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
