/*
 * Builds a dialog's button row, appends it to the caller's layout and returns the buttons.
 * Abbrechen and Hilfe get their click handlers here; Ok gets none, so the caller connects it.
 */
#include "DialogHilfen.h"

#include <controls/Tastatur.h>
#include <core/help/Hilfe.h>

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TDialogKnoepfe DialogKnoepfe(QDialog *dialog, QBoxLayout *layout, int hilfeKontext)
{
    SetzeHilfeKontext(dialog, hilfeKontext);
    TDialogKnoepfe k;
    k.ok = new QPushButton(QStringLiteral("Ok"), dialog);
    k.ok->setDefault(true);
    k.abbrechen = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    // An auto-default button becomes the default while it has the focus; switching that off leaves
    // the role with Ok.
    k.abbrechen->setAutoDefault(false);
    k.hilfe = new QPushButton(QStringLiteral("Hilfe"), dialog);
    k.hilfe->setAutoDefault(false);
    // Enter in a field moves on; only Enter on "Ok" stores the record.
    EnterBisOk(dialog, k.ok);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(k.hilfe);
    zeile->addStretch();
    zeile->addWidget(k.ok);
    zeile->addWidget(k.abbrechen);
    layout->addLayout(zeile);
    QObject::connect(k.abbrechen, &QPushButton::clicked, dialog, &QDialog::reject);
    // The context is captured by value because the slot runs after this function has returned.
    QObject::connect(k.hilfe, &QPushButton::clicked, dialog,
        [hilfeKontext] { Sicher([hilfeKontext] { ZeigeHilfe(hilfeKontext); }); });
    return k;
}
