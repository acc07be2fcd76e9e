#pragma once

// One farm: a new data folder (a temporary HV_BOVARO_HOME) and the program started in it
// through its real start sequence, as a new user starts it: every window registered, the
// database made as the program makes it for a new user. The destructor runs the program's own
// shutdown. The phases of a year drive the windows of this program.
//
//   Hof hof;
//   hof.heute(QDate(2025, 1, 2));
//   EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});

#include <controls/SilentAbort.h>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <ostream>

#include "support/QtPrinters.h"

class QWidget;
class TfrmHaupt;
class TfrmStammdaten;

class Hof
{
public:
    Hof(); // throws std::runtime_error when the start fails
    ~Hof();
    Hof(const Hof &) = delete;
    Hof &operator=(const Hof &) = delete;

    TfrmHaupt &haupt();
    [[nodiscard]] QString datenOrdner() const;
    [[nodiscard]] QString datenbank() const; // the database file

    // Moves the program date (HV_BOVARO_HEUTE); the main window's status bar follows.
    void heute(const QDate &tag);
    [[nodiscard]] QDate heute() const;

    // The rows of a select through a second connection (the administrator), read committed:
    // the fields in their text form (German numbers and dates), trimmed, joined by "|"; NULL
    // is the empty text.
    [[nodiscard]] QStringList zeilen(const QString &sql) const;

    // With HV_BOVARO_BILDSCHIRMFOTO set to a folder: the window's picture as name.png there.
    static void bildschirmfoto(QWidget &fenster, const QString &name);

    // The animal window on an animal, opened as the main window opens it after the selection;
    // arbeit runs in it, then closing saves and commits it ("Ok" would go on to the next
    // animal's selection).
    void imTierfenster(int tier, const std::function<void(TfrmStammdaten &)> &arbeit);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Runs f on the modal dialog of type D that the next call opens, as the farmer would work in
// it. No such dialog, or f refused (SilentAbort) or throwing, fails the test and closes it.
template <class D> void ImDialog(std::function<void(D &)> f)
{
    QTimer::singleShot(0, [f] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no dialog " << D::staticMetaObject.className();
            if (auto *anderer = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                anderer->reject();
            return;
        }
        QApplication::setActiveWindow(d);
        try {
            f(*d);
        } catch (const SilentAbort &) {
            ADD_FAILURE() << "refused in " << D::staticMetaObject.className();
            static_cast<QDialog *>(d)->reject();
        } catch (const std::exception &e) {
            ADD_FAILURE() << D::staticMetaObject.className() << ": " << e.what();
            static_cast<QDialog *>(d)->reject();
        }
    });
}
