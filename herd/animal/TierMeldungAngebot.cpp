#include "TierMeldungAngebot.h"

#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <db/Error.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

const QString kFrageZugang
    = QStringLiteral("Soll eine Zugangsmeldung an HI - Tier vorbereitet werden?");
const QString kFrageAbgang
    = QStringLiteral("Soll eine Abgangsmeldung an HI - Tier vorbereitet werden?");

struct GespeicherteDaten
{
    QDate gekauft;
    QDate verkauft;
};

GespeicherteDaten gespeichert(db::Transaction &ta, int tierId)
{
    db::Query q(ta, QStringLiteral("SELECT GEKAUFT, VERKAUFT FROM T_STAMMDATEN WHERE ID = :TIER"));
    q.setParam(QStringLiteral("TIER"), tierId);
    q.execute();
    GespeicherteDaten daten;
    if (q.next()) {
        daten.gekauft = q.field(0).asDate().value_or(QDate());
        daten.verkauft = q.field(1).asDate().value_or(QDate());
    }
    return daten;
}

// The key of the queue row this transaction just wrote for the report.
int geschriebeneZeile(db::Transaction &ta, int tier, int art, const QDate &datum)
{
    db::Query q(ta,
        QStringLiteral("SELECT MAX(ID) FROM T_HITMELDUNGEN WHERE TIER = :TIER AND MELDUNG = "
                       ":MELDUNG AND DATUM = :DATUM AND RDB$RECORD_VERSION = CURRENT_TRANSACTION"));
    q.setParam(QStringLiteral("TIER"), tier);
    q.setParam(QStringLiteral("MELDUNG"), art);
    q.setParam(QStringLiteral("DATUM"), datum);
    return db::Field(QString(), q.scalar()).asInt(0);
}

// Ends what the broken connection left of ta (its work is gone) and starts it again.
void aufgeben(db::Transaction &ta) noexcept
{
    for (int versuch = 0; versuch < 2; ++versuch) {
        try {
            ta.rollback();
            break;
        } catch (const db::Error &) {
            // The connection breaking now ends the transaction as well; once more.
        }
    }
    try {
        if (!ta.isActive())
            ta.start();
    } catch (const db::Error &) {
        // The next step of the window starts it when the server answers again.
    }
}

} // namespace

void TierMeldungAngebot::bestimmen(db::Transaction &ta, bool neu, int tierId,
    const QDate &gekauft, const QDate &verkauft, bool meldungAuto)
{
    bool zugang = gekauft.isValid();
    bool abgang = verkauft.isValid();
    if (!neu && (zugang || abgang)) {
        try {
            const GespeicherteDaten alt = gespeichert(ta, tierId);
            zugang = zugang && gekauft != alt.gekauft;
            abgang = abgang && verkauft != alt.verkauft;
        } catch (const db::Error &) {
            // Without the stored dates no report can be told to be new: offer none.
            zugang = abgang = false;
        }
    }
    m_zugang = zugang && meldungAuto;
    m_abgang = abgang && meldungAuto;
}

void TierMeldungAngebot::anbieten(
    db::Transaction &ta, int tierId, const QDate &gekauft, const QDate &verkauft)
{
    Q_ASSERT(DM);
    const bool zugang = m_zugang;
    const bool abgang = m_abgang;
    zuruecksetzen();
    if (zugang && gekauft.isValid() && ZeigeFrage(kFrageZugang, 0) == ModalResult::Yes)
        m_offen.push_back({tierId, kMeldungZugang, gekauft});
    if (abgang && verkauft.isValid() && ZeigeFrage(kFrageAbgang, 0) == ModalResult::Yes)
        m_offen.push_back({tierId, kMeldungAbgang, verkauft});
    nachholen(ta);
}

void TierMeldungAngebot::nachholen(db::Transaction &ta)
{
    Q_ASSERT(DM);
    if (m_offen.empty())
        return;
    // What a commit without answer wrote is looked up before anything is written again.
    if (m_speichern.pending() && m_speichern.resolve(ta))
        m_offen.erase(m_offen.begin(), m_offen.begin() + std::ptrdiff_t(m_nachzusehen));
    m_nachzusehen = 0;
    if (m_offen.empty())
        return;
    try {
        m_speichern.save(ta, [this, &ta] {
            std::vector<db::UncertainSave::LookUp> zeilen;
            for (const Meldung &m : m_offen) {
                DM->AddHITMeldung(ta, m.tier, m.art, m.datum, QString(), 1, 0);
                zeilen.push_back(db::UncertainSave::row(QStringLiteral("T_HITMELDUNGEN"),
                    QStringLiteral("ID"), geschriebeneZeile(ta, m.tier, m.art, m.datum)));
            }
            m_nachzusehen = m_offen.size();
            // The rows of one commit are stored all or none: the first one tells.
            return db::UncertainSave::Work{zeilen.front(),
                QStringLiteral("Die Meldung an HI - Tier")};
        });
    } catch (const db::Error &e) {
        if (e.connectionFault() == db::Error::ConnectionFault::None) {
            // Refused by the database itself: the farmer reads why; writing it again would
            // be refused the same way.
            m_offen.clear();
            m_nachzusehen = 0;
        } else if (!m_speichern.pending()) {
            // Known not stored: the reports are kept here and written again as a whole, so
            // the transaction's work the connection took is given up, not reported lost.
            m_nachzusehen = 0;
            aufgeben(ta);
        }
        throw;
    }
    m_offen.clear();
    m_nachzusehen = 0;
}

void TierMeldungAngebot::zuruecksetzen()
{
    m_zugang = false;
    m_abgang = false;
}
