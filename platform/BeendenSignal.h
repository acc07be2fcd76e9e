#pragma once

#include <QObject>

class QSocketNotifier;

// The end of the session (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) closes the program's windows as
// the user would, so the ordered shutdown runs; from then on no new message box opens
// (SetzeProgrammEndet) and the start ends at its next step.
//
// The signals are blocked in every thread and read from a signal file descriptor in the main
// thread: so no handler runs at an arbitrary moment, and the database engine's own handlers
// (which would cut every connection at once) never fire. blockieren() must come first in
// main(), before any thread exists; the object is made once the application is.
class BeendenSignal final : public QObject
{
    Q_OBJECT
public:
    static void blockieren();

    explicit BeendenSignal(QObject *parent = nullptr);
    ~BeendenSignal() override;

Q_SIGNALS:
    void beenden();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
