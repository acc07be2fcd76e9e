// The data module's work on animals: queuing reports, farm-site moves, deleting.
#include "Datenmodul.h"

#include <controls/LongWordList.h>
#include <controls/Meldungen.h>
#include <controls/TextTools.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

constexpr int kGeburt = 8;
// Callers pass kAbgang and kZugang negated: -3 sends AddHITMeldung into its movement branch, which
// stores 3 again.
constexpr int kAbgang = 3;
constexpr int kZugang = 14;

// Texts come in pairs: the Einzel form stands alone, while the Gruppe form has two %s for the
// animal's name and number, in that order.
const QString kZeitEinzel
    = QStringLiteral("Das Datum muß in der Zeit der\nBetriebszugehörigkeit des Tieres liegen!");
const QString kZeitGruppe = QStringLiteral(
    "Das Datum muß in der Zeit der\nBetriebszugehörigkeit des Tieres\n%s %s\nliegen!");
const QString kFehler = QStringLiteral("Es ist ein Fehler aufgetreten!");
const QString kNichtEndeEinzel
    = QStringLiteral("Der Wechsel der Betriebsstätte liegt nicht am Ende der Liste.\n"
                     "Wollen Sie dennoch diesen Wechsel eintragen?");
const QString kNichtEndeGruppe = QStringLiteral(
    "Der Wechsel der Betriebsstätte liegt nicht am\nEnde der Liste für das Tier\n%s %s\n"
    "Wollen Sie dennoch diesen Wechsel eintragen?");
const QString kManuellEinzel
    = QStringLiteral("Da Sie Betriebsstätten-Änderungen nicht am Ende gemacht haben,\n"
                     "ist es nicht möglich, notwendige HIT-Meldungen vorzubereiten.\n"
                     "Bitte erledigen Sie dies, wenn notwendig, manuell!");
const QString kManuellGruppe = QStringLiteral(
    "Da Sie Betriebsstätten-Änderungen für das Tier\n%s %s\nnicht am Ende gemacht haben,\n"
    "ist es nicht möglich, notwendige HIT-Meldungen vorzubereiten.\n"
    "Bitte erledigen Sie dies, wenn notwendig, manuell!");
const QString kMeldenEinzel = QStringLiteral(
    "Sollen die erforderlichen Bewegungsmeldungen\nan HI - Tier vorbereitet werden?");
const QString kMeldenGruppe = QStringLiteral(
    "Sollen die erforderlichen Bewegungsmeldungen\nan HI - Tier für das Tier\n%s %s\n"
    "vorbereitet werden?");

// One message of a single move, or of a group move naming the animal.
QString text(
    bool einzel, const QString &einzelText, const QString &gruppenText, const TDM::TierDaten &tier)
{
    return einzel ? einzelText : FormatText(gruppenText, {tier.name, tier.nummer});
}

bool imBetrieb(const TDM::TierDaten &tier, const QDate &datum)
{
    // A missing date sets no bound, and the bounds themselves are allowed: an animal sold on 10
    // May can still be moved on 10 May, but not on 11 May.
    if (tier.gebDat.isValid() && datum < tier.gebDat)
        return false;
    if (tier.gekauft.isValid() && datum < tier.gekauft)
        return false;
    return !(tier.verkauft.isValid() && datum > tier.verkauft);
}

// A blank number becomes a default-constructed db::Value, so no text made of spaces reaches the
// BETRIEB column.
db::Value betriebsnummer(const QString &betrieb)
{
    const QString nummer = betrieb.trimmed();
    return nummer.isEmpty() ? db::Value{} : db::Value{nummer};
}

// Holds the single answer row of P_DO_TIER_BETRIEB_WECHSEL. If no row comes back, the defaults
// stay: an empty status, which TierBetriebWechsel treats as a failed move.
struct Wechsel
{
    // F: not at the end of the list, ask and repeat with force. E: error. N: moved, but reports
    // are left to the user. H: moved, reports possible.
    QString status;
    bool hitAb = false;
    bool hitZu = false;
    QString bnrAb;
    QString bnrZu;
};

// Calls the procedure through SELECT, so its outputs can be read as fields of a row. Only the
// first row is used, and the work stays in the caller's transaction.
Wechsel wechsle(db::Transaction &ta, int tier, const QDate &datum, int betrieb, bool force)
{
    db::Query q(ta,
        QStringLiteral("SELECT * FROM P_DO_TIER_BETRIEB_WECHSEL"
                       "(:TIER_ID, :DATUM, :STALL, :FORCE)"));
    q.setParam(QStringLiteral("TIER_ID"), tier);
    q.setParam(QStringLiteral("DATUM"), datum);
    q.setParam(QStringLiteral("STALL"), betrieb);
    // The procedure takes and returns its flags as the letters T and F, not as Booleans.
    q.setParam(QStringLiteral("FORCE"), force ? QStringLiteral("T") : QStringLiteral("F"));
    q.execute();
    Wechsel w;
    if (q.next()) {
        w.status = q.field(QStringLiteral("STATUS")).asString().trimmed();
        w.hitAb = q.field(QStringLiteral("HIT_AB")).asString().trimmed() == u"T";
        w.hitZu = q.field(QStringLiteral("HIT_ZU")).asString().trimmed() == u"T";
        w.bnrAb = q.field(QStringLiteral("BNR_AB")).asString().trimmed();
        w.bnrZu = q.field(QStringLiteral("BNR_ZU")).asString().trimmed();
    }
    q.close();
    return w;
}

} // namespace

void TDM::AddHITMeldung(db::Transaction &ta, int tier, int meldung, const QDate &datum,
    const QString &betrieb, int mehrling, int verlauf)
{
    db::Query q(ta);
    // Each branch names its own columns, so setSql comes first and the parameters of that
    // statement follow.
    if (meldung < 0) {
        // A movement report carries the ear-tag number instead of a reference to the animal, so
        // the number is looked up now.
        db::Query nummer(ta, QStringLiteral("SELECT NUMMER FROM T_STAMMDATEN WHERE ID = :TIER"));
        nummer.setParam(QStringLiteral("TIER"), tier);
        const db::Value lom = nummer.scalar();
        q.setSql(QStringLiteral("INSERT INTO T_HITMELDUNGEN (MELDUNG, DATUM, BETRIEB, LOM) "
                                "VALUES (:MELDUNG, :DATUM, :BETRIEB, :LOM)"));
        q.setParam(QStringLiteral("MELDUNG"), -meldung);
        q.setParam(QStringLiteral("BETRIEB"), betriebsnummer(betrieb));
        q.setParam(QStringLiteral("LOM"), lom);
    } else if (meldung == kGeburt) {
        // Only births use mehrling and verlauf; 1 and 0 give "MEHRLING=1;VERLAUF=0". The argument
        // betrieb is ignored here.
        q.setSql(QStringLiteral("INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM, DATEN) "
                                "VALUES (:TIER, :MELDUNG, :DATUM, :DATEN)"));
        q.setParam(QStringLiteral("TIER"), tier);
        q.setParam(QStringLiteral("MELDUNG"), meldung);
        q.setParam(QStringLiteral("DATEN"),
            QStringLiteral("MEHRLING=%1;VERLAUF=%2").arg(mehrling).arg(verlauf));
    } else {
        q.setSql(QStringLiteral("INSERT INTO T_HITMELDUNGEN (TIER, MELDUNG, DATUM, BETRIEB) "
                                "VALUES (:TIER, :MELDUNG, :DATUM, :BETRIEB)"));
        q.setParam(QStringLiteral("TIER"), tier);
        q.setParam(QStringLiteral("MELDUNG"), meldung);
        q.setParam(QStringLiteral("BETRIEB"), betriebsnummer(betrieb));
    }
    // All three statements have :DATUM, so it is bound once, after the branch has set the SQL.
    q.setParam(QStringLiteral("DATUM"), datum);
    q.execute();
}

bool TDM::TierBetriebWechsel(db::Transaction &ta, bool einzel, const TierDaten &tier,
    const QDate &datum, int betrieb, bool &alleHITMelden)
{
    // Checked before the procedure runs, so a refused date changes nothing in the database.
    if (!imBetrieb(tier, datum)) {
        ZeigeFehler(text(einzel, kZeitEinzel, kZeitGruppe, tier));
        return false;
    }
    Wechsel w = wechsle(ta, tier.id, datum, betrieb, false);
    // The first call is never forced. Only a Yes repeats it with force, and its new status then
    // passes through the checks below; a second F would end in false.
    if (w.status == u"F") {
        if (ZeigeFrage(text(einzel, kNichtEndeEinzel, kNichtEndeGruppe, tier), 1)
            != ModalResult::Yes) {
            return false;
        }
        w = wechsle(ta, tier.id, datum, betrieb, true);
    }
    if (w.status == u"E") {
        ZeigeFehler(kFehler);
        return false;
    }
    // Returns true because the move counts as done; only the reports are left out.
    if (w.status == u"N") {
        ZeigeInfo(text(einzel, kManuellEinzel, kManuellGruppe, tier));
        return true;
    }
    // Also catches the empty status of a missing row.
    if (w.status != u"H")
        return false;

    const bool meldungAuto = MeldungAuto ? MeldungAuto() : true;
    if (!meldungAuto || !(w.hitAb || w.hitZu))
        return true;
    // A single move always asks, whatever alleHITMelden holds.
    bool melden = alleHITMelden && !einzel;
    if (!melden && einzel) {
        melden = ZeigeFrage(kMeldenEinzel, 0) == ModalResult::Yes;
    } else if (!melden) {
        const int antwort = ZeigeMeldung(FormatText(kMeldenGruppe, {tier.name, tier.nummer}),
            MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::YesToAll);
        // Reached only while the flag is false, so a "Ja, alle" given for one animal lasts for the
        // rest of the group.
        alleHITMelden = antwort == ModalResult::YesToAll;
        melden = antwort == ModalResult::Yes || alleHITMelden;
    }
    if (melden) {
        // One move can queue two reports, a departure with BNR_AB and an arrival with BNR_ZU. The
        // last arguments, 1 and 0, have no effect for negative kinds.
        if (w.hitAb)
            AddHITMeldung(ta, tier.id, -kAbgang, datum, w.bnrAb, 1, 0);
        if (w.hitZu)
            AddHITMeldung(ta, tier.id, -kZugang, datum, w.bnrZu, 1, 0);
    }
    return true;
}

// Walks the whole animal table by ID and picks the listed animals. Ids without a row stay in the
// list and do not make the result false.
bool TDM::TiergruppeBetriebWechsel(TLongWordList &tiere, const QDate &datum, int betrieb)
{
    db::Transaction &ta = TAStammdaten();
    startShared(ta);
    try {
        // One failed or declined animal turns the result false but neither stops the loop nor
        // undoes the others: with three animals and one refusal, two moves are committed.
        bool ergebnis = true;
        bool alleHITMelden = false;
        db::Query q(ta,
            QStringLiteral("SELECT ID, NAME, NUMMER, GEBDAT, GEKAUFT, VERKAUFT "
                           "FROM T_STAMMDATEN ORDER BY ID"));
        q.execute();
        while (q.next()) {
            const int index = tiere.Find(quint32(q.field(0).asInt(0)));
            if (index < 0)
                continue;
            tiere.Delete(index);
            TierDaten tier;
            tier.id = q.field(0).asInt(0);
            tier.name = q.field(1).asString();
            tier.nummer = q.field(2).asString();
            // NULL becomes an invalid date, which imBetrieb reads as no bound.
            tier.gebDat = q.field(3).asDate().value_or(QDate());
            tier.gekauft = q.field(4).asDate().value_or(QDate());
            tier.verkauft = q.field(5).asDate().value_or(QDate());
            if (!TierBetriebWechsel(ta, false, tier, datum, betrieb, alleHITMelden))
                ergebnis = false;
        }
        q.close();
        ta.commit();
        return ergebnis;
    } catch (...) {
        ta.rollback();
        throw;
    }
}

// One prepared text is executed once per id within one transaction, so a failure at the third
// animal also undoes the first two. An empty list just commits.
void TDM::TiereLoeschen(const TLongWordList &tiere)
{
    db::Transaction &ta = TAStammdaten();
    startShared(ta);
    try {
        db::Query q(ta, QStringLiteral("EXECUTE PROCEDURE P_DO_TIER_LOESCHEN(:ID)"));
        for (const quint32 id : tiere) {
            q.setParam(QStringLiteral("ID"), int(id));
            q.execute();
        }
        ta.commit();
    } catch (...) {
        ta.rollback();
        throw;
    }
}
