#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <map>
#include <optional>

// What one message box asks: kind, text, buttons, focused button. Every box of the program is
// described by one of these and answered by the current MessageResponder, so the rules about
// which button is focused and what closing the box means live here, testable without a window.

enum class MsgDlgType { Warning, Error, Information, Confirmation };

// The buttons, in the order in which a box shows them.
enum class MsgDlgBtn : unsigned {
    Yes = 0x001,
    No = 0x002,
    OK = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    NoToAll = 0x100,
    YesToAll = 0x200,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// The modal results that callers compare against (ZeigeFrage(...) == ModalResult::Yes).
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int All = 8;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
} // namespace ModalResult

struct MessageRequest
{
    QString text;
    MsgDlgType type = MsgDlgType::Information;
    MsgDlgButtons buttons = MsgDlgBtn::OK;
    int helpContext = 0;
    // 0-based position among the shown buttons of the button that gets the focus (Enter
    // presses it); 0 or less, or a position past the last button, keeps the first button.
    int defaultButton = 0;
    // Own captions replacing the standard ones (CheckMessageBox's "Rückgängig").
    std::map<MsgDlgBtn, QString> captions;

    // The window title by kind: "Warnung", "Fehler", "Informationen", "Bestätigen".
    QString title() const;
    // The shown buttons in display order.
    QList<MsgDlgBtn> buttonList() const;
    QString caption(MsgDlgBtn button) const;
    MsgDlgBtn focusedButton() const;
    // The button that Escape or closing the window answers with: Cancel, else No, else OK;
    // none for a box without any of them (it cannot be closed without a choice).
    std::optional<MsgDlgBtn> escapeButton() const;
};

int modalResult(MsgDlgBtn button);
