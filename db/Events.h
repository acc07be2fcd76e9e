#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace db {

class Database;

// Database events (POST_EVENT). Each event posted by a committed transaction is delivered once,
// in the thread that owns this object (the main thread), as eventPosted. Events of rolled-back
// transactions never arrive. The registration is cancelled before the object dies.
class Events : public QObject
{
    Q_OBJECT
public:
    Events(Database &database, const QStringList &names, QObject *parent = nullptr);
    ~Events() override;

    // Needs an attached database. Returns once the engine has reported the counts as they
    // stand (at once): every event committed after that is delivered.
    void registerEvents();
    void unregisterEvents(); // no-op when not registered
    [[nodiscard]] bool isRegistered() const;
    [[nodiscard]] const QStringList &names() const;

Q_SIGNALS:
    void eventPosted(const QString &name, int count);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
