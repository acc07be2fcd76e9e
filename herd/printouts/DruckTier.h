#pragma once

#include <print/Drucken.h>

#include <QPageLayout>
#include <QString>

#include <initializer_list>

#include <memory>

namespace db {
class Query;
class Transaction;
} // namespace db

// The base of the per-animal printouts: the animal, a read-only transaction of its own on the
// data module's database (a printout only reads what is committed), the title line and the
// identity text. The caller creates a job, sets the animal and calls Vorschau.
class TDruckTier : public TDrucken
{
public:
    ~TDruckTier() override;

    [[nodiscard]] int Tier() const { return m_tier; }
    void SetTier(int tier) { m_tier = tier; }

    // "Tier: " and the cow number, name and ear tag of the animal row (KNR, NAME, NUMMER),
    // the ones present joined by " - ".
    [[nodiscard]] static QString Identitaet(const db::Query &tier);
    // The animal's row for the header: GEBDAT, KNR, NAME, NUMMER (parameter TIER_ID).
    static const QString TierKopfSql;

protected:
    TDruckTier();

    [[nodiscard]] db::Transaction &TADruck() const;
    // TDrucken::InitDruck, 20 mm margins, the orientation and the preview title; starts the
    // transaction.
    void InitTierDruck(QPageLayout::Orientation ausrichtung, const QString &vorschauTitel);
    // The footer, then at the top margin the title in Arial 14 bold centred and "Stand: " with
    // the program date right-aligned; Position below by one and a half lines.
    void Titel(const QString &titel);
    // Opens the query with TIER_ID = the animal.
    void Oeffne(db::Query &query) const;
    // Opens the animal's query and reads its row; the identity text follows it. False when
    // the animal does not exist (the identity is "Tier: " alone then).
    bool TierLesen(db::Query &tier);
    [[nodiscard]] const QString &IdentitaetText() const { return m_identitaet; }
    // The end of every run, also after an error: the queries closed, the transaction
    // committed, the page count handed to the preview.
    void Abschluss(std::initializer_list<db::Query *> queries);

private:
    int m_tier = 0;
    QString m_identitaet;
    std::unique_ptr<db::Transaction> m_ta;
};
