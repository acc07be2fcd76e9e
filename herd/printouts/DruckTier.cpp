/*
 * Carries the run that per-animal printouts share. A derived printout builds its queries on
 * TADruck(), then InitTierDruck sets up the page and starts the transaction, and TierLesen and
 * Oeffne bind the current animal to the queries. TierLesen also leaves the identity text that the
 * page header prints later, so it has to run before the header. Abschluss ends the run, and the
 * destructor rolls back whatever is still active.
 */
#include "DruckTier.h"
#include "herd/animal/TierKenner.h"

#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/Paper.h>
#include <print/Preview.h>

using namespace Qt::StringLiterals;

const QString TDruckTier::TierKopfSql
    = u"SELECT S.GEBDAT, S.KNR, S.NAME, S.NUMMER FROM T_STAMMDATEN S WHERE S.ID = :TIER_ID"_s;

TDruckTier::TDruckTier()
    : m_ta(std::make_unique<db::Transaction>(DM->Datenbank(),
        db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        u"FTADruck"_s))
{
}

TDruckTier::~TDruckTier()
{
    try {
        if (m_ta->isActive())
            m_ta->rollback();
    } catch (...) {
        // Only read: nothing is lost; the connection ends the transaction at the latest.
    }
}

db::Transaction &TDruckTier::TADruck() const
{
    return *m_ta;
}

QString TDruckTier::Identitaet(const db::Query &tier)
{
    return u"Tier: "_s
        + TierKenner(tier.field(u"KNR"_s).asInt(0), tier.field(u"NAME"_s).asString(),
            tier.field(u"NUMMER"_s).asString());
}

void TDruckTier::InitTierDruck(QPageLayout::Orientation ausrichtung, const QString &vorschauTitel)
{
    TDrucken::InitDruck();
    SetSeitenrandLinks(200);
    SetSeitenrandRechts(200);
    SetSeitenrandOben(200);
    SetSeitenrandUnten(200);
    SetPosition(SeitenrandOben());
    Paper().PrinterSetup().SetOrientation(ausrichtung);
    Preview().SetTitle(vorschauTitel);
    // Abschluss ends the transaction after a run, so a second run of the same job starts it again
    // here; one that is still active is kept.
    if (!m_ta->isActive())
        m_ta->start();
}

void TDruckTier::Titel(const QString &titel)
{
    TDrucken::Kopf();
    SetPosition(SeitenrandOben());
    SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
    PrintText(GetPosRandRechts() / 2, titel, false, Qt::AlignHCenter);
    PrintText(GetPosRandRechts(), u"Stand: "_s + GermanFormat::date(ProgrammDatum()), false,
        Qt::AlignRight);
    // Adding 0.5 before the cut to int rounds to the nearest unit: a text height of 41 gives 61.5
    // + 0.5, so Position moves down by 62.
    IncPos(int(1.5 * Paper().TextHeight(u"A"_s) + 0.5));
}

void TDruckTier::Oeffne(db::Query &query) const
{
    // A query left open by an earlier run is closed first, so that the new animal id takes effect
    // and reading begins at the first row.
    if (query.isOpen())
        query.close();
    query.setParam(u"TIER_ID"_s, m_tier);
    query.execute();
}

bool TDruckTier::TierLesen(db::Query &tier)
{
    Oeffne(tier);
    const bool gefunden = tier.next();
    m_identitaet = gefunden ? Identitaet(tier) : u"Tier: "_s;
    return gefunden;
}

void TDruckTier::Abschluss(std::initializer_list<db::Query *> queries)
{
    // Runs from a scope guard, also while an error unwinds: it must not throw. The
    // transaction only read, so a failed commit loses nothing.
    try {
        // The queries belong to this transaction, so they are closed before it is committed.
        for (db::Query *q : queries) {
            if (q->isOpen())
                q->close();
        }
        if (m_ta->isActive())
            m_ta->commit();
    } catch (...) {
        try {
            if (m_ta->isActive())
                m_ta->rollback();
        } catch (...) {
        }
    }
    Preview().SetMaxPage(AktSeite());
}
