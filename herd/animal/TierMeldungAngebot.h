#pragma once

#include <QDate>

namespace db {
class Transaction;
}

// The arrival and departure reports for the animal-tracing database that a save of the animal
// record offers to queue. bestimmen runs before the post, anbieten after the commit.
class TierMeldungAngebot final
{
public:
    // An arrival is offered when gekauft is set, a departure when verkauft is set; for a
    // stored animal (neu false) only when the date differs from the stored one, read in ta.
    // When that read fails neither is offered. Nothing is offered without meldungAuto.
    void bestimmen(db::Transaction &ta, bool neu, int tierId, const QDate &gekauft,
        const QDate &verkauft, bool meldungAuto);

    // Asks for each offered report (default Yes) and queues the accepted ones through
    // TDM::AddHITMeldung in ta, committed retaining; then both offers are cleared.
    void anbieten(db::Transaction &ta, int tierId, const QDate &gekauft, const QDate &verkauft);

    void zuruecksetzen();
    [[nodiscard]] bool zugang() const { return m_zugang; }
    [[nodiscard]] bool abgang() const { return m_abgang; }

    static constexpr int kMeldungZugang = 14;
    static constexpr int kMeldungAbgang = 3;

private:
    bool m_zugang = false; // FAddHITZugang
    bool m_abgang = false; // FAddHITAbgang
};
