/*
 * Fills the protocol records for logging on and off, changing the PIN and two queries; nothing is
 * sent from here. Each function resets its record through the matching Init call and then sets
 * what its request needs. In the commands Feld and Daten run in parallel: the value at a position
 * belongs to the field at the same position.
 */
#include "HITBefehle.h"

namespace {

int feld(std::string_view name)
{
    return hit::feldIndex(name);
}

} // namespace

THITPBefehl BefehlAnAbmelden(int meldung, const std::string &betriebsNr, const HITPin &pin)
{
    THITPBefehl b;
    InitHITPBefehl(b);
    b.Meldung = meldung;
    if (meldung == 1) {
        // The logoff carries no fields, so its caller may pass an empty farm number and PIN.
        b.AktionsCode = 0;
    } else if (meldung == 2) {
        b.AktionsCode = 0;
        b.Feld = {feld("BNR15"), feld("PIN"), feld("MELD_WG")};
        b.Daten = {betriebsNr, pin.klartext(), "4"};
    }
    return b;
}

THITPBefehl BefehlPINAenderung(
    const std::string &betriebsNr, const HITPin &neuePin, const HITPin &wiederholung)
{
    THITPBefehl b;
    InitHITPBefehl(b);
    b.AktionsCode = 0;
    b.Meldung = 16;
    // Both entries of the new PIN go out as given; they are not compared here.
    b.Feld = {feld("BNR15"), feld("MBN"), feld("PIN"), feld("PIN2")};
    b.Daten = {betriebsNr, "0", neuePin.klartext(), wiederholung.klartext()};
    return b;
}

THITPQuery AnfrageVorgaenge(const std::string &betriebsNr)
{
    THITPQuery q;
    InitHITPQuery(q);
    q.Meldung = 15;
    TQueryFeld anzahl;
    anzahl.Fkt.Name = 1; // $COUNT
    TQueryFeld neuester;
    neuester.Fkt.Name = 3; // $MAX
    neuester.Fkt.Input = {"SYS_VON"};
    q.Feld = {anzahl, neuester};
    q.Bedingung
        = {TBedingung{.Verkn = 0, .Feld = feld("BNR15"), .Operator = 0, .Vergleich = betriebsNr}};
    return q;
}

THITPQuery AnfrageBestandsregister(
    const std::string &betriebsNr, const std::string &vonDatum, const std::string &bisDatum)
{
    THITPQuery q;
    InitHITPQuery(q);
    q.Meldung = 5;
    TQueryFeld bnr;
    bnr.Name = feld("BNR15");
    TQueryFeld register_;
    register_.Fkt.Name = 12; // #BESTREG
    register_.Fkt.Input = {vonDatum, bisDatum};
    register_.Fkt.Output
        = {"LOM", "LOM_X", "GEB_DATR", "RASSE", "GESCHL_X", "BNR15", "LOM_MUT", "LOM_MUTX", "LOM_A",
            "TIER_EINX", "DAT_EIN", "BNR15_VB", "TIER_AUSX", "DAT_AUS", "BNR15_NB"};
    // The farm number is asked for as a column of its own, ahead of the register function's
    // outputs.
    q.Feld = {bnr, register_};
    q.Bedingung
        = {TBedingung{.Verkn = 0, .Feld = feld("BNR15"), .Operator = 0, .Vergleich = betriebsNr}};
    return q;
}
