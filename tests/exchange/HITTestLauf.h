#pragma once

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>

// Runs f on a thread of its own while this thread serves the fake service's events; returns
// when f is done (or after the guard time, which fails the test).
inline bool imEigenenThread(const std::function<void()> &f, int wacheMs = 30000)
{
    QThread *thread = QThread::create(f);
    QEventLoop schleife;
    QObject::connect(thread, &QThread::finished, &schleife, &QEventLoop::quit);
    QTimer::singleShot(wacheMs, &schleife, &QEventLoop::quit);
    thread->start();
    schleife.exec();
    const bool fertig = thread->isFinished();
    thread->wait();
    delete thread;
    return fertig;
}
