/*
 * Derives from a request's plain fields what a box displays and which answer closing it gives. The
 * buttons arrive as a set of flags without an order, so allButtons supplies the order, and an
 * empty set is replaced by OK before the list or the escape answer is worked out. A responder
 * builds its box from these methods and hands the button pressed to modalResult(), which yields
 * the number callers compare against.
 */
#include "MessageRequest.h"

namespace {

// buttonList() walks this table, so a button missing here would not be shown, and a box with only
// that button would leave focusedButton() calling first() on an empty list.
constexpr MsgDlgBtn allButtons[] = {
    MsgDlgBtn::Yes,
    MsgDlgBtn::No,
    MsgDlgBtn::OK,
    MsgDlgBtn::Cancel,
    MsgDlgBtn::Abort,
    MsgDlgBtn::Retry,
    MsgDlgBtn::Ignore,
    MsgDlgBtn::All,
    MsgDlgBtn::NoToAll,
    MsgDlgBtn::YesToAll,
};

QString standardCaption(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::Yes:
        return QStringLiteral("&Ja");
    case MsgDlgBtn::No:
        return QStringLiteral("&Nein");
    case MsgDlgBtn::OK:
        return QStringLiteral("OK");
    case MsgDlgBtn::Cancel:
        return QStringLiteral("Abbrechen");
    case MsgDlgBtn::Abort:
        return QStringLiteral("&Abbrechen");
    case MsgDlgBtn::Retry:
        return QStringLiteral("&Wiederholen");
    case MsgDlgBtn::Ignore:
        return QStringLiteral("&Ignorieren");
    case MsgDlgBtn::All:
        return QStringLiteral("&Alle");
    case MsgDlgBtn::NoToAll:
        return QStringLiteral("Alle n&ein");
    case MsgDlgBtn::YesToAll:
        return QStringLiteral("Alle j&a");
    }
    // Reached only by a value that is no single enumerator, such as two flags combined.
    return {};
}

// A box without buttons would leave no way to answer it: it shows OK.
MsgDlgButtons shownButtons(MsgDlgButtons buttons)
{
    return buttons ? buttons : MsgDlgButtons(MsgDlgBtn::OK);
}

} // namespace

QString MessageRequest::title() const
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Warnung");
    case MsgDlgType::Error:
        return QStringLiteral("Fehler");
    case MsgDlgType::Information:
        return QStringLiteral("Informationen");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Bestätigen");
    }
    return {};
}

// Yes, No and Cancel come out in that order however the caller combined the flags.
QList<MsgDlgBtn> MessageRequest::buttonList() const
{
    const MsgDlgButtons shown = shownButtons(buttons);
    QList<MsgDlgBtn> list;
    for (const MsgDlgBtn b : allButtons) {
        if (shown.testFlag(b))
            list.append(b);
    }
    return list;
}

QString MessageRequest::caption(MsgDlgBtn button) const
{
    const auto own = captions.find(button);
    return own != captions.end() ? own->second : standardCaption(button);
}

// With Yes and No, defaultButton 1 gives No, while 2 is past the end and gives Yes.
MsgDlgBtn MessageRequest::focusedButton() const
{
    const QList<MsgDlgBtn> list = buttonList();
    if (defaultButton > 0 && defaultButton < list.size())
        return list.at(defaultButton);
    return list.first();
}

// The order of the candidates decides: OK with Cancel gives Cancel, Abort with Retry and Ignore
// gives nullopt.
std::optional<MsgDlgBtn> MessageRequest::escapeButton() const
{
    const MsgDlgButtons shown = shownButtons(buttons);
    for (const MsgDlgBtn b : {MsgDlgBtn::Cancel, MsgDlgBtn::No, MsgDlgBtn::OK}) {
        if (shown.testFlag(b))
            return b;
    }
    return std::nullopt;
}

// The flag value itself is no modal result: OK is 0x004 as a flag but 1 as a result.
int modalResult(MsgDlgBtn button)
{
    switch (button) {
    case MsgDlgBtn::Yes:
        return ModalResult::Yes;
    case MsgDlgBtn::No:
        return ModalResult::No;
    case MsgDlgBtn::OK:
        return ModalResult::Ok;
    case MsgDlgBtn::Cancel:
        return ModalResult::Cancel;
    case MsgDlgBtn::Abort:
        return ModalResult::Abort;
    case MsgDlgBtn::Retry:
        return ModalResult::Retry;
    case MsgDlgBtn::Ignore:
        return ModalResult::Ignore;
    case MsgDlgBtn::All:
        return ModalResult::All;
    case MsgDlgBtn::NoToAll:
        return ModalResult::NoToAll;
    case MsgDlgBtn::YesToAll:
        return ModalResult::YesToAll;
    }
    return ModalResult::None;
}
