#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user and data folder. The first start holds a lock (flock) on a file
// in the data folder and listens on a local socket that only this user may open; a second start
// finds the lock held, asks the first to come to the front and ends. The kernel lets the lock go
// with the process, so a file that a killed program left behind is simply taken over.
//
//   SingleInstance instanz(AppFolders::dataFolder());
//   if (!instanz.erster()) return 0; // the running program was told
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &datenordner, QObject *parent = nullptr);
    ~SingleInstance() override; // releases the lock and the socket

    // True for the first start (the lock is held from now on); false when another start holds
    // it, which has then been asked to come to the front. Throws std::runtime_error (German)
    // when the folder or the lock cannot be made and no living program holds the lock.
    [[nodiscard]] bool erster();
    [[nodiscard]] QString serverName() const;

Q_SIGNALS:
    // A second start asked this one to come to the front.
    void aktivieren();

private:
    void verbindung();

    QString m_ordner;
    int m_sperre = -1; // the open lock file, holding the lock
    QLocalServer *m_server = nullptr;
};
