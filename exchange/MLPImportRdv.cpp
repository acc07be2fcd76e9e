// The milk-recording import of fixed-column record files, one phase per record kind.
#include "exchange/MLPImportPrivate.h"

#include "common/LomCoder.h"

#include <db/Error.h>

#include <cmath>

namespace exchange {

namespace {

// A field number the record does not hold gives an empty string, so callers need only one test and
// cannot tell an absent field from an empty one. Latin-1 maps each byte to one character, so odd
// bytes cannot make the conversion fail.
QString feld(const rdv::Eintrag &e, int nummer)
{
    std::string w;
    if (!rdv::feld(e.werte, nummer, w))
        return {};
    return QString::fromLatin1(w.data(), static_cast<qsizetype>(w.size()));
}

// Turns the number found for an ear tag back into text, so the NUMMER column and the log show the
// same form whatever spelling the record used.
QString lomText(qint64 nummer)
{
    return QString::fromLatin1(DecodeLOM(nummer));
}

} // namespace

// Each call walks the whole file for one phase and passes over the records of other kinds.
// Stammdaten has to run before the other phases if the file brings new animals, because those
// phases look the animal up by ear tag and skip a record whose animal is not found. A record that
// cannot be saved is logged and the loop goes on; a db::Error that reaches the outer catch ends
// the phase.
int MLPImport::Private::importRdv(const rdv::Datei &daten, RdvPhase phase)
{
    position(0);
    if (daten.empty())
        return kImportKeineDaten;
    // A phase added to RdvPhase needs its own case below, because art would otherwise stay null
    // when the loop compares it.
    const char *art = nullptr;
    // The stammdaten option governs four of the phases; MLPTag replaces it with the mlp option in
    // its case.
    bool erlaubt = optionen.stammdaten;
    switch (phase) {
    case RdvPhase::Stammdaten:
        art = "Z00101";
        break;
    case RdvPhase::ZuAb:
        art = "Z00901";
        break;
    case RdvPhase::Besamungen:
        art = "Z00201";
        break;
    case RdvPhase::Kalbungen:
        art = "Z00601";
        break;
    case RdvPhase::MLPTag:
        art = "Z00501";
        erlaubt = optionen.mlp;
        break;
    }
    // A phase the user switched off counts as finished, not as an error, and returns before
    // nachbearbeitung is touched.
    if (!erlaubt)
        return kImportFertig;
    if (phase != RdvPhase::MLPTag)
        nachbearbeitung = true;
    // Built by the first permitted phase and kept in the member afterwards, because sucheTier
    // leaves the animal it found or started in this record and the phases go on with it through
    // *tier.
    if (!tier) {
        tier = std::make_unique<Satz>(*this, QStringLiteral("T_STAMMDATEN"),
            QStringList{QStringLiteral("ID"), QStringLiteral("NUMMER"), QStringLiteral("KNR"),
                QStringLiteral("NAME"), QStringLiteral("GEBDAT"), QStringLiteral("GESCHLECHT"),
                QStringLiteral("VATER"), QStringLiteral("VATERNR"), QStringLiteral("MUTTER"),
                QStringLiteral("MUTTERNR"), QStringLiteral("GEKAUFT"), QStringLiteral("VERKAUFT"),
                QStringLiteral("STATUS"), QStringLiteral("STATUSEXT"), QStringLiteral("RASSE"),
                QStringLiteral("ABGANGSGRUND")});
    }
    // The three event records start empty on each call. Their column lists also limit what fuelle,
    // setze and wert may name: any other column throws.
    Satz b(*this, QStringLiteral("T_BESAMUNGEN"),
        {QStringLiteral("ID"), QStringLiteral("DATUM"), QStringLiteral("NUMMER"),
            QStringLiteral("TIER"), QStringLiteral("NR")});
    Satz k(*this, QStringLiteral("T_KALBUNGEN"),
        {QStringLiteral("ID"), QStringLiteral("DATUM"), QStringLiteral("GESCHLECHT"),
            QStringLiteral("VERLAUF"), QStringLiteral("TIER"), QStringLiteral("NR")});
    Satz pw(*this, QStringLiteral("T_PROBEMELKEN_WERTE"),
        {QStringLiteral("ID"), QStringLiteral("TIER"), QStringLiteral("PROBEMELKEN"),
            QStringLiteral("TYP"), QStringLiteral("MILCH"), QStringLiteral("FETT"),
            QStringLiteral("EIWEIS"), QStringLiteral("ZELLZAHL"), QStringLiteral("HARNSTOFF")});
    try {
        int nr = 0;
        for (const rdv::Eintrag &e : daten) {
            if (e.ddnr != art)
                continue;
            // Counts the records of this kind before any check, so the total added to
            // importierteZeilen includes records that are skipped or fail to save.
            position(++nr);
            const QString ohrmarke = feld(e, rdv::kTier);
            if (ohrmarke.isEmpty())
                continue;
            qint64 nummer = 0;
            QString fehler;
            // A break inside the cases leaves only the switch, so it means "next record" and never
            // ends the loop.
            switch (phase) {
            case RdvPhase::Stammdaten: {
                // Only a negative result skips the record. Zero passes, unlike in ZuAb, so that an
                // animal not yet stored can be created; istNeu tells the two apart below.
                if (sucheTier(ohrmarke, nummer, optionen.neueTiere, true) < 0)
                    break;
                Satz &t = *tier;
                const QString lom = lomText(nummer);
                t.fuelle(QStringLiteral("NUMMER"), db::Value(lom));
                // festText drops leading zeros: "000123" becomes "123", and a field of zeros alone
                // leaves the column as it is.
                t.fuelle(QStringLiteral("VATERNR"), wert::festText(feld(e, rdv::kVater)));
                t.fuelle(QStringLiteral("MUTTERNR"), wert::festText(feld(e, rdv::kMutter)));
                t.fuelle(QStringLiteral("NAME"), wert::name(feld(e, rdv::kName)));
                t.fuelle(QStringLiteral("GEBDAT"), wert::datum(feld(e, rdv::kGebDat)));
                // The false keeps a 0 as a real value; the cell count further down passes true and
                // treats 0 as empty.
                t.fuelle(QStringLiteral("RASSE"), wert::ganzzahl(feld(e, rdv::kRasse), false));
                const QString geschlecht = feld(e, rdv::kGeschlecht);
                // An empty field says nothing about the sex and must not become "W". Any text
                // other than "m" or "M" does.
                if (!geschlecht.isEmpty())
                    t.fuelle(QStringLiteral("GESCHLECHT"),
                        db::Value(geschlecht.toUpper() == u"M" ? QStringLiteral("M")
                                                               : QStringLiteral("W")));
                t.fuelle(QStringLiteral("STATUS"), db::Value(QStringLiteral("J")));
                // Has to follow the fill from the file: fuelle writes only into an empty column,
                // so "W" lands here only when the record gave no sex.
                if (t.istNeu()) {
                    t.fuelle(QStringLiteral("STATUSEXT"), db::Value(QStringLiteral("N")));
                    t.fuelle(QStringLiteral("GESCHLECHT"), db::Value(QStringLiteral("W")));
                }
                // Still empty after the fill means that neither the database nor the file has a
                // usable date. The raw text is read again to tell a missing date from an
                // unreadable one in the log, then the substitute date goes in.
                if (t.leer(QStringLiteral("GEBDAT"))) {
                    const QString roh = feld(e, rdv::kGebDat);
                    log(ProtokollArt::GeburtsdatumFehlt, 0,
                        {lom,
                            roh.isEmpty()
                                ? QStringLiteral("Das Geburtsdatum fehlt")
                                : QStringLiteral("Das Geburtsdatum %1 ist kein Datum").arg(roh)});
                    t.setze(QStringLiteral("GEBDAT"), kOhneGeburtsdatum);
                }
                // Must be read before speichern, which resets the new state on success.
                const bool neu = t.istNeu();
                if (!t.speichern(fehler))
                    log(ProtokollArt::StammdatenNichtGespeichert, 0, {lom, fehler});
                else if (neu && t.id() > 0)
                    tierIds[nummer] = t.id();
                break;
            }
            case RdvPhase::ZuAb: {
                if (sucheTier(ohrmarke, nummer, false, false) <= 0)
                    break;
                Satz &t = *tier;
                const QString lom = lomText(nummer);
                const auto zugang = wert::alsDatum(feld(e, rdv::kZugang));
                const auto abgang = wert::alsDatum(feld(e, rdv::kAbgang));
                // An arrival later than the departure drops the record without a log entry; both
                // on the same day are accepted.
                if (zugang && abgang && *zugang > *abgang) {
                    t.verwerfen();
                    break;
                }
                // The pointer is null when the column holds no date, and the two comparisons with
                // the birth date are then left out.
                const auto *gebdat = std::get_if<QDate>(&t.wert(QStringLiteral("GEBDAT")));
                if (gebdat && ((zugang && *zugang < *gebdat) || (abgang && *abgang < *gebdat))) {
                    log(ProtokollArt::StammdatenNichtGespeichert, 0,
                        {lom,
                            zugang && *zugang < *gebdat
                                ? QStringLiteral("Das Geburtsdatum ist nach dem Zugangsdatum")
                                : QStringLiteral("Das Geburtsdatum ist nach dem Abgangsdatum")});
                    t.verwerfen();
                    break;
                }
                // The earliest arrival and the earliest departure stay.
                const std::pair<const std::optional<QDate> &, QString> daten2[]
                    = {{zugang, QStringLiteral("GEKAUFT")}, {abgang, QStringLiteral("VERKAUFT")}};
                for (const auto &[d, spalte] : daten2) {
                    if (!d)
                        continue;
                    const auto *bisher = std::get_if<QDate>(&t.wert(spalte));
                    // With 10.05. stored, a record with 03.04. of the same year replaces it and
                    // one with 12.06. does not. This needs setze, since fuelle would leave the
                    // stored date alone.
                    if (!bisher || *bisher > *d)
                        t.setze(spalte, *d);
                }
                if (!t.speichern(fehler))
                    log(ProtokollArt::StammdatenBetriebNichtGespeichert, 0, {lom, fehler});
                break;
            }
            case RdvPhase::Besamungen: {
                const int id = tierId(ohrmarke);
                // The number names the animal in the log (the ear tag is valid: she was found).
                if (id <= 0 || !lomNummer(ohrmarke, nummer))
                    break;
                const auto datum = wert::alsDatum(feld(e, rdv::kBesamungDatum));
                const QString nrText = feld(e, rdv::kBesamungNr);
                // An event needs both its date and its number; without either it is passed over
                // silently.
                if (!datum || nrText.isEmpty())
                    break;
                // When this returns true, b holds the event to complete, whether stored before or
                // new; on false nothing is written.
                if (!ereignis(QStringLiteral("T_BESAMUNGEN"), id, *datum, nrText, false,
                        optionen.neueBesamungen, ProtokollArt::BesamungDatenFehler,
                        ProtokollArt::BesamungNichtGelesen, b))
                    break;
                b.fuelle(QStringLiteral("NUMMER"), wert::festText(feld(e, rdv::kBulle)));
                if (!b.speichern(fehler))
                    log(ProtokollArt::BesamungenNichtGespeichert, 0,
                        {lomText(nummer), wert::datumText(*datum), fehler});
                break;
            }
            case RdvPhase::Kalbungen: {
                const int id = tierId(ohrmarke);
                // The number names the animal in the log (the ear tag is valid: she was found).
                if (id <= 0 || !lomNummer(ohrmarke, nummer))
                    break;
                const auto datum = wert::alsDatum(feld(e, rdv::kKalbungDatum));
                const QString nrText = feld(e, rdv::kKalbungNr);
                if (!datum || nrText.isEmpty())
                    break;
                if (!ereignis(QStringLiteral("T_KALBUNGEN"), id, *datum, nrText, false,
                        optionen.neueKalbungen, ProtokollArt::KalbungDatenFehler,
                        ProtokollArt::KalbungNichtGelesen, k))
                    break;
                const QString verlauf = feld(e, rdv::kVerlauf);
                if (!verlauf.isEmpty()) {
                    static const QStringList kVerlauf = {QStringLiteral("leicht"),
                        QStringLiteral("normal"), QStringLiteral("schwer"),
                        QStringLiteral("Kaiserschnitt"), QStringLiteral("Emryotomie")};
                    // The first character picks the text: "3" gives index 2, "schwer". "0" gives
                    // -1 and "6" gives 5, both outside the list, so they become "unbekannt".
                    const int i = verlauf[0].unicode() - u'1';
                    k.fuelle(QStringLiteral("VERLAUF"),
                        db::Value(i >= 0 && i < kVerlauf.size() ? kVerlauf[i]
                                                                : QStringLiteral("unbekannt")));
                }
                k.fuelle(QStringLiteral("GESCHLECHT"), db::Value(QStringLiteral("M")));
                if (!k.speichern(fehler))
                    log(ProtokollArt::KalbungenNichtGespeichert, 0,
                        {lomText(nummer), wert::datumText(*datum), fehler});
                break;
            }
            case RdvPhase::MLPTag: {
                const int id = tierId(ohrmarke);
                if (id <= 0)
                    break;
                // A missing date is skipped silently, while text that is no date is logged with
                // its wording.
                const QString datumText = feld(e, rdv::kPMDatum);
                if (datumText.isEmpty())
                    break;
                const auto datum = wert::alsDatum(datumText);
                if (!datum) {
                    log(ProtokollArt::ProbemelkenDatenFehler, id, {datumText});
                    break;
                }
                if (!testtagMoeglich(id, *datum))
                    break;
                const int pm = suchePM(*datum, std::nullopt);
                if (pm <= 0)
                    break;
                // Animal and test together identify the row. Values already stored in it stay,
                // because the fuelle calls below write only into empty columns.
                sucheOderNeu(QStringLiteral("SELECT ID FROM T_PROBEMELKEN_WERTE\nWHERE TIER = "
                                            ":TIER AND PROBEMELKEN = :PROBEMELKEN"),
                    {{QStringLiteral("TIER"), id}, {QStringLiteral("PROBEMELKEN"), pm}}, true, pw);
                pw.fuelle(QStringLiteral("TIER"), db::Value(id));
                pw.fuelle(QStringLiteral("PROBEMELKEN"), db::Value(pm));
                // Only a row without a type gets one: a first letter S, T or U chooses the
                // two-character code, and anything else, an empty field included, keeps "1N".
                if (pw.leer(QStringLiteral("TYP"))) {
                    QString typ = QStringLiteral("1N");
                    const QString art2 = feld(e, rdv::kPMArt).toUpper();
                    if (art2.startsWith(u'S'))
                        typ = QStringLiteral("2K");
                    else if (art2.startsWith(u'T'))
                        typ = QStringLiteral("2T");
                    else if (art2.startsWith(u'U'))
                        typ = QStringLiteral("2A");
                    pw.setze(QStringLiteral("TYP"), typ);
                }
                // dezimal treats 0 as no value, so a zero in the file leaves the column empty
                // instead of storing a zero yield.
                pw.fuelle(QStringLiteral("MILCH"), wert::dezimal(feld(e, rdv::kMilch)));
                pw.fuelle(QStringLiteral("FETT"), wert::dezimal(feld(e, rdv::kFett)));
                pw.fuelle(QStringLiteral("EIWEIS"), wert::dezimal(feld(e, rdv::kEiweiss)));
                pw.fuelle(
                    QStringLiteral("ZELLZAHL"), wert::ganzzahl(feld(e, rdv::kZellzahl), true));
                // The factor 10 stores tenths: "25,3" becomes 253.
                pw.fuelle(
                    QStringLiteral("HARNSTOFF"), wert::harnstoff(feld(e, rdv::kHarnstoff), 10));
                if (!pw.speichern(fehler))
                    log(ProtokollArt::ProbemelkenWerteNichtGespeichert, id,
                        {wert::datumText(*datum), fehler});
                break;
            }
            }
        }
        // Reached only when the loop ran to its end; after a db::Error the records already handled
        // are not counted.
        importierteZeilen += nr;
    } catch (const db::Error &e) {
        log(ProtokollArt::Allgemein, 0, {e.message()});
        return kImportSchwererFehler;
    }
    return kImportFertig;
}

} // namespace exchange
