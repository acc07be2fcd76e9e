#pragma once

#include <QString>

namespace db {
class Transaction;
}

// A savepoint in a borrowed transaction: the work done after it is undone when the object is
// destroyed before freigeben(), while what the transaction held before stays. Dialogs on the
// animal window's shared transaction use it, so their failure never takes the window's other
// edits with it.
class Sicherungspunkt
{
public:
    Sicherungspunkt(db::Transaction &ta, const QString &name);
    ~Sicherungspunkt(); // rolls back to the savepoint unless released; never throws
    Sicherungspunkt(const Sicherungspunkt &) = delete;
    Sicherungspunkt &operator=(const Sicherungspunkt &) = delete;

    void freigeben(); // keeps the work (RELEASE SAVEPOINT)

private:
    db::Transaction &m_ta;
    QString m_name;
    bool m_offen = true;
};
