#include "QtMessageResponder.h"

#include "MessageRequest.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <map>

namespace {

QMessageBox::Icon iconFor(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QMessageBox::Warning;
    case MsgDlgType::Error:
        return QMessageBox::Critical;
    case MsgDlgType::Information:
        return QMessageBox::Information;
    case MsgDlgType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

void centreOnScreen(QMessageBox &box)
{
    QScreen *screen
        = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    box.adjustSize();
    const QRect area = screen->availableGeometry();
    // A moved window keeps its place: QDialog then no longer centres it on its parent.
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
}

} // namespace

int QtMessageResponder::ask(const MessageRequest &request)
{
    // Linux knows one bell, not a sound per kind.
    QApplication::beep();

    QMessageBox box(QApplication::activeWindow());
    box.setIcon(iconFor(request.type));
    box.setWindowTitle(request.title());
    // Texts carry names the user typed: never read them as HTML.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    if (request.helpContext > 0)
        box.setProperty("helpContext", request.helpContext);

    std::map<QAbstractButton *, MsgDlgBtn> shown;
    for (const MsgDlgBtn b : request.buttonList()) {
        // One role for all keeps the buttons in the designed order on every desktop.
        QPushButton *const button = box.addButton(request.caption(b), QMessageBox::ActionRole);
        shown.emplace(button, b);
        if (b == request.focusedButton())
            box.setDefaultButton(button);
        if (b == request.escapeButton())
            box.setEscapeButton(button);
    }
    centreOnScreen(box);
    box.exec();

    const auto pressed = shown.find(box.clickedButton());
    if (pressed != shown.end())
        return modalResult(pressed->second);
    const std::optional<MsgDlgBtn> escape = request.escapeButton();
    return escape ? modalResult(*escape) : ModalResult::Cancel;
}
