#pragma once

// Working in the animal window as the farmer does: its controls found by the field they show,
// typed into and chosen from.

#include <herd/FrameStammTierAuswahlBox.h>

#include <controls/DBVoRadioButton.h>

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

namespace tierfenster {

// Focus, select all, the keys, Tab. The test library types only ASCII keys; other letters come
// as typed text.
inline void tippe(QLineEdit *edit, const QString &text)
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

// The control bound to the field (for radio buttons: the one for wert).
template <class T> T *feld(QWidget &fenster, const QString &name, const QString &wert = {})
{
    for (T *w : fenster.findChildren<T *>()) {
        if (w->link().fieldName() != name)
            continue;
        if constexpr (std::is_same_v<T, TDBVoRadioButton>) {
            if (w->valueChecked() != wert)
                continue;
        }
        return w;
    }
    ADD_FAILURE() << "no control for " << name.toStdString();
    return nullptr;
}

// Picks an entry of a choice box as a click does; the page stores it when the list is done.
inline void waehle(TDBAuswahlBox *box, const QString &text)
{
    ASSERT_NE(box, nullptr);
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    QApplication::processEvents();
}

} // namespace tierfenster
