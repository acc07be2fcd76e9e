#include "ZeigeModal.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>

int ZeigeModal(const FormFactory &create, QWidget *owner)
{
    // Held by a guarded pointer: a window with Qt::WA_DeleteOnClose frees itself in exec().
    const QPointer<QDialog> form = create(owner).release();
    if (!form)
        return QDialog::Rejected;
    const auto freeForm = qScopeGuard([&form] { delete form.data(); });
    return form->exec();
}
