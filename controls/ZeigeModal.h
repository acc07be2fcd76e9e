#pragma once

#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Creates a window for one use, shows it modally, frees it (also when showing throws, and
// without harm when it deletes itself on close) and returns its result. The main window opens
// most dialogs this way; windows of other folders come through a factory:
//     ZeigeModal<TfrmBeispiel>(this);
//     ZeigeModal(opener, this);
using FormFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;

int ZeigeModal(const FormFactory &create, QWidget *owner);

template <class Form> int ZeigeModal(QWidget *owner)
{
    return ZeigeModal([](QWidget *o) { return std::make_unique<Form>(o); }, owner);
}
