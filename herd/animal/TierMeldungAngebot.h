#pragma once

#include <db/UncertainSave.h>

#include <QDate>

#include <vector>

namespace db {
class Transaction;
}

// The arrival and departure reports for the animal-tracing database that a save of the animal
// record offers to queue. bestimmen runs before the post, anbieten after the commit.
//
// A report the farmer accepted is a legal duty: it is kept until its queue row is known to be
// stored. When the commit of the queue rows fails, the reports stay to be written by the next
// save (offen()); when that commit got no answer, the next save looks them up first and writes
// them only when they are not stored (db::UncertainSave), so that none is lost or queued twice.
class TierMeldungAngebot final
{
public:
    // An arrival is offered when gekauft is set, a departure when verkauft is set; for a
    // stored animal (neu false) only when the date differs from the stored one, read in ta.
    // When that read fails neither is offered. Nothing is offered without meldungAuto.
    void bestimmen(db::Transaction &ta, bool neu, int tierId, const QDate &gekauft,
        const QDate &verkauft, bool meldungAuto);

    // Asks for each offered report (default Yes), then queues the accepted ones and those an
    // earlier save did not store (see nachholen); both offers are cleared.
    void anbieten(db::Transaction &ta, int tierId, const QDate &gekauft, const QDate &verkauft);
    // Queues the reports accepted before and not known stored, through TDM::AddHITMeldung in
    // ta, committed retaining; an unknown commit before is looked up first. Throws what the
    // write or the commit throws; on a connection fault the reports stay for the next call.
    void nachholen(db::Transaction &ta);
    // Accepted reports are not known to be stored.
    [[nodiscard]] bool offen() const { return !m_offen.empty(); }

    // Clears the offers of this save; reports already accepted are kept (see offen).
    void zuruecksetzen();
    [[nodiscard]] bool zugang() const { return m_zugang; }
    [[nodiscard]] bool abgang() const { return m_abgang; }

    static constexpr int kMeldungZugang = 14;
    static constexpr int kMeldungAbgang = 3;

private:
    struct Meldung
    {
        int tier = 0;
        int art = 0;
        QDate datum;
    };

    bool m_zugang = false; // FAddHITZugang
    bool m_abgang = false; // FAddHITAbgang
    std::vector<Meldung> m_offen; // accepted, not known stored
    std::size_t m_nachzusehen = 0; // the first of m_offen, written by a commit without answer
    db::UncertainSave m_speichern;
};
