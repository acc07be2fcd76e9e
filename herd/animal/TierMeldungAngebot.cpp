#include "TierMeldungAngebot.h"

#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <db/Error.h>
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
    bool gemeldet = false;
    if (zugang && gekauft.isValid() && ZeigeFrage(kFrageZugang, 0) == ModalResult::Yes) {
        DM->AddHITMeldung(ta, tierId, kMeldungZugang, gekauft, QString(), 1, 0);
        gemeldet = true;
    }
    if (abgang && verkauft.isValid() && ZeigeFrage(kFrageAbgang, 0) == ModalResult::Yes) {
        DM->AddHITMeldung(ta, tierId, kMeldungAbgang, verkauft, QString(), 1, 0);
        gemeldet = true;
    }
    if (gemeldet)
        ta.commitRetaining();
}

void TierMeldungAngebot::zuruecksetzen()
{
    m_zugang = false;
    m_abgang = false;
}
