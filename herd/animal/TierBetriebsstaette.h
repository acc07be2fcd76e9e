#pragma once

#include <QComboBox>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

// A farm site as the choices of a site list it.
struct TBetriebsstaette
{
    int id = 0;
    QString bezeichnung;
    bool standard = false;
};

// The farm sites by name, in a short read-only transaction of its own.
[[nodiscard]] QList<TBetriebsstaette> LeseBetriebsstaetten(db::Database &database);
// The entry a choice of a site starts at: the last standard site, else the first; -1 when
// there is none.
[[nodiscard]] int StandardBetriebsstaette(const QList<TBetriebsstaette> &staetten);

// The first farm-site period of an animal just stored: at the site (nullopt or a site that is
// gone: the standard site) from von, closed at bis when the animal has left already (bis
// invalid: open).
void ErsterZeitraum(db::Transaction &ta, int tierId, std::optional<int> betriebsstaette,
    const QDate &von, const QDate &bis);

// The drop-down list of the farm sites for a new animal: starts at the standard site and keeps
// the user's choice when it is read again.
class TBetriebsstaettenWahl final : public QComboBox
{
    Q_OBJECT
public:
    explicit TBetriebsstaettenWahl(QWidget *parent = nullptr);

    // Reads the sites again (sites may have been added meanwhile).
    void laden(db::Database &database);
    // The chosen site; nullopt when there is none.
    [[nodiscard]] std::optional<int> betriebsstaette() const;

private:
    QList<TBetriebsstaette> m_staetten;
};
