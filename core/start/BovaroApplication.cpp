/*
 * Delivers events through Qt and turns an exception that escapes a receiver into a report and the
 * result false.
 */
#include "BovaroApplication.h"

#include "GlobalExceptionHandler.h"

BovaroApplication::BovaroApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool BovaroApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
        return false;
    }
}
