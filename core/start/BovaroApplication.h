#pragma once

#include <QApplication>

// The program's application object: every exception that escapes an event handler or a slot
// reaches GlobalExceptionHandler here instead of ending the program.
class BovaroApplication final : public QApplication
{
    Q_OBJECT
public:
    BovaroApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
