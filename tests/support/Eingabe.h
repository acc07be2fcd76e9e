#pragma once

// Input as a person gives it to a window: typing into a field, finding the control bound to a
// field of a dataset.

#include <controls/DBVoRadioButton.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

// Focus, select all, the keys, Tab. The test library types only ASCII keys; other letters
// come as typed text.
inline void Tippe(QLineEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The control of type T in the window bound to the field (radio buttons: the one for wert);
// nullptr and a test failure when there is none.
template <class T> T *DatenFeld(QWidget &fenster, const QString &feld, const QString &wert = {})
{
    for (T *w : fenster.findChildren<T *>()) {
        if (w->link().fieldName() != feld)
            continue;
        if constexpr (std::is_same_v<T, TDBVoRadioButton>) {
            if (w->valueChecked() != wert)
                continue;
        }
        return w;
    }
    ADD_FAILURE() << "no control for " << feld.toStdString();
    return nullptr;
}

// Picks the entry of a choice box as a click does, then lets the window react (a page may store
// the choice once the list has finished reporting it).
template <class Box> void Waehle(Box *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    QCoreApplication::processEvents();
}
