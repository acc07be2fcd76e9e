#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;

// The number input rules shared by the float edits and the number cells of the string grids:
// which typed character is let through, and how text and number turn into each other
// (decimal comma, fixed decimals, clamped to a range).
namespace FloatInput {

constexpr QChar decimalSeparator = u',';
constexpr int maxDigits = 18;

struct KeyResult
{
    enum class Kind {
        Accept, // the character goes into the text as typed
        Reject, // the character is dropped
        Replace, // the character is dropped, the text becomes text with the given selection
    };
    Kind kind = Kind::Accept;
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};

// The key filter for one typed printable character. selectionStart/selectionLength describe the
// selection the character replaces (length 0: the cursor position).
[[nodiscard]] KeyResult filterKey(const QString &text, int selectionStart, int selectionLength,
    QChar key, double min, int digits);

// "", "-" and "," alone read as 0; text that is no number reads as min; the result is clamped.
[[nodiscard]] double readValue(const QString &text, double min, double max);
// The value clamped to [min, max] in fixed notation with the given decimals ("12,50").
[[nodiscard]] QString writeValue(double value, double min, double max, int digits);
// Whether the text is a number inside [min, max] (empty, "-" and "," are not).
[[nodiscard]] bool isValidValue(const QString &text, double min, double max);

enum class KeyHandling { NotHandled, Dropped, Replaced };
// Applies the key filter to a key typed into a number edit. NotHandled: the edit takes the key
// as usual; Dropped: nothing happens; Replaced: the edit got a new text and selection.
KeyHandling handleKey(QLineEdit &edit, const QKeyEvent &event, double min, int digits);

// Leaving a number edit: a valid text is rewritten with the decimals; otherwise the text from
// entering comes back, selected, and the edit takes the focus back. True for a valid text.
bool leaveEdit(QLineEdit &edit, const QString &entryText, double min, double max, int digits);

// Entering a number edit by click, Tab or shortcut selects its text, so that what is typed
// replaces the number instead of running into it. Coming back from another window or a popup
// keeps the cursor where it was.
void selectOnEnter(QLineEdit &edit, Qt::FocusReason reason);

} // namespace FloatInput
