// The milk-recording import of ADIS files: reading, the animal and test-day lookups, and the
// steps per entity (master data, then milk-recording results).
#include "exchange/MLPImportPrivate.h"

#include "common/LomCoder.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <db/Error.h>

#include <cmath>

namespace exchange {

namespace {

// Columns handed to the shared animal record `tier`, which the animal and herd steps address by
// these names. VATER is not filled through this record: adisBullen sets it later with an UPDATE
// that matches on VATERNR.
const QStringList kStammSpalten = {QStringLiteral("ID"), QStringLiteral("NUMMER"),
    QStringLiteral("KNR"), QStringLiteral("NAME"), QStringLiteral("GEBDAT"),
    QStringLiteral("GESCHLECHT"), QStringLiteral("VATER"), QStringLiteral("VATERNR"),
    QStringLiteral("MUTTER"), QStringLiteral("MUTTERNR"), QStringLiteral("GEKAUFT"),
    QStringLiteral("VERKAUFT"), QStringLiteral("STATUS"), QStringLiteral("STATUSEXT"),
    QStringLiteral("RASSE"), QStringLiteral("ABGANGSGRUND")};

// Each byte becomes exactly one character, so the conversion cannot fail and takes the length from
// `s`, not from a terminating zero. Texts of the reader itself (hints, original values) are UTF-8
// and are converted with fromUtf8 instead.
QString latin1(const std::string &s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The printed form of an ear-tag number. The same form is stored in NUMMER, searched for in idVon
// and shown in the log, so the three have to keep using this one function.
QString lomText(qint64 nummer)
{
    return QString::fromLatin1(DecodeLOM(nummer));
}

// Rows of one entity, walked section by section with the running row number.
template <typename F>
void jedeZeile(MLPImport::Private &p, std::uint32_t entitaet, const QString &bereich, F &&f)
{
    // The number of rows includes the unreadable ones. It serves as the maximum of the progress
    // area and is added to importierteZeilen at the end.
    const std::size_t anzahl = p.adisDaten.zeilenVon(entitaet);
    p.bereich(bereich, static_cast<int>(anzahl), true);
    int nr = 0;
    for (int a : p.adisDaten.abschnitteVon(entitaet)) {
        const int zeilen
            = static_cast<int>(p.adisDaten.abschnitte[static_cast<std::size_t>(a)].zeilen());
        for (int z = 0; z < zeilen; ++z) {
            // Advanced before the row is checked, so the bar also reaches its maximum when rows
            // are skipped.
            p.position(++nr);
            // zeileLesbar writes the log entry for a row it refuses, so the steps only get rows
            // that fit their definition and need no check of their own.
            if (p.zeileLesbar(a, z))
                f(a, z);
        }
    }
    // Counts rows gone through, not rows stored: a row the step left early is included. An
    // exception from `f` skips this line.
    p.importierteZeilen += static_cast<int>(anzahl);
}

} // namespace

namespace {

// The field of an item as the log names it.
QString feldName(std::uint32_t item)
{
    // Several items share a name because the same thing can arrive under different item numbers.
    // An item not listed is shown by its number, for example "Datenelement 900053", so a new item
    // works without an entry here.
    switch (item) {
    case 900080:
        return QStringLiteral("Ohrmarke");
    case 800029:
    case 900045:
        return QStringLiteral("Name");
    case 800118:
        return QStringLiteral("Bulle");
    case 800032:
    case 830115:
    case 800094:
        return QStringLiteral("Vater");
    case 800035:
        return QStringLiteral("Mutter");
    case 800117:
    case 800167:
        return QStringLiteral("Bullennummer");
    case 800004:
        return QStringLiteral("Betrieb");
    default:
        return QStringLiteral("Datenelement %1").arg(item);
    }
}

QString zeileText(long long nr)
{
    return QStringLiteral("Zeile %1").arg(nr);
}

} // namespace

// The steps read their fields through this method. It returns false and empties `w` when the row
// has no value for the item; otherwise `w` holds the text. If the reader had to change characters,
// the change is logged on the way, so a step need not care about it.
bool MLPImport::Private::adisWert(int abschnitt, int zeile, std::uint32_t item, QString &w)
{
    std::string s;
    bool geaendert = false;
    const bool da = leser.wert(adisDaten, abschnitt, zeile, item, s, &geaendert);
    w = da ? latin1(s) : QString();
    // The same field may be read several times, such as item 900026, which adisPMTag reads once
    // for the largest value and once for storing. The set of section, row and item keeps it to one
    // log entry.
    if (geaendert && geaenderteWerte.emplace(abschnitt, zeile, item).second) {
        const std::string original = leser.original(adisDaten, abschnitt, zeile, item);
        // When the ear tag itself was changed, the entry carries no separate ear tag; the message
        // shows both its original and its read form.
        protokoll.push_back({ProtokollArt::ZeichenGeaendert, 0,
            item == 900080 ? QString() : zeilenOhrmarke(abschnitt, zeile),
            {zeileText(adisDaten.zeile(abschnitt, zeile).nr), feldName(item),
                QStringLiteral("„%1“ wurde als „%2“ gelesen")
                    .arg(QString::fromUtf8(original), latin1(s))}});
    }
    return da;
}

// Finds the ear tag to show in a log entry. It asks the reader directly, not through adisWert, so
// looking up a tag for the log never creates a further log entry.
QString MLPImport::Private::zeilenOhrmarke(int abschnitt, int zeile) const
{
    std::string s;
    if (!leser.wert(adisDaten, abschnitt, zeile, 900080, s))
        return {};
    std::int64_t lom = 0;
    // A tag the codec understands is shown in its printed form, any other as it stands in the
    // file, so the farmer can still search for it. A row without the item gives an empty text.
    if (EncodeLOM(s, lom) == 0 && lom > 0)
        return lomText(lom);
    return latin1(s);
}

// Returns whether a step may use the row and logs the reason if not. It logs on each call, so it
// should be called once per row, as jedeZeile does.
bool MLPImport::Private::zeileLesbar(int abschnitt, int zeile)
{
    const adis::Zeile z = adisDaten.zeile(abschnitt, zeile);
    if (z.gueltig())
        return true;
    QString grund;
    switch (z.art) {
    case adis::Laenge::ZuKurz:
        grund = QStringLiteral("Die Zeile ist kürzer als ihre Definition.");
        break;
    case adis::Laenge::ZuLang:
        grund = QStringLiteral("Die Zeile ist länger als ihre Definition.");
        break;
    // Every kind of invalid row other than too short or too long ends here. A new kind added to
    // adis::Laenge would get this text until it has a case of its own.
    default:
        grund = QStringLiteral("Die Zeile enthält ein Steuerzeichen (etwa einen Tabulator).");
        break;
    }
    // The ear tag is looked up even though the row is refused, because it helps to find the
    // animal; it stays empty if it cannot be read.
    protokoll.push_back({ProtokollArt::ZeileNichtGelesen, 0, zeilenOhrmarke(abschnitt, zeile),
        {zeileText(z.nr), grund}});
    return false;
}

// Reads one ADIS file and runs the chosen steps on it. The outcome is kImportLesefehler for a
// refused file, kImportKeineDaten for one without data, kImportSchwererFehler when a step threw,
// else kImportFertig. It ends no transaction itself, so on a failure the rows written so far are
// left for the caller to deal with.
int MLPImport::Private::importAdis(std::string &&inhalt, const QString &name)
{
    // With both options on this gives 2 + 6 + 4 = 12, with milk recording alone 2 + 0 + 4 = 6.
    // Each jedeZeile call advances the area counter by one, so a new step needs a higher number
    // here.
    bereichAnzahl = 2 + (optionen.stammdaten ? 6 : 0) + (optionen.mlp ? 4 : 0);
    bereich(QStringLiteral("ADIS Datei lesen"), -1, true);
    position(0);
    leser.lesenText(std::move(inhalt), adisDaten, false, 0);
    // The entries are keyed by section and row, which count from the start again in every file.
    // Without clearing, a change in the second file of an archive could be taken for one already
    // logged.
    geaenderteWerte.clear();
    // Refuses the file: logs the hint as the reason, drops the data and yields the result code, so
    // that a check can simply return its value.
    const auto nicht = [&](const adis::Hinweis &h) {
        log(ProtokollArt::Allgemein, 0,
            {QStringLiteral("Die Datei %1 wurde nicht eingelesen. %2")
                    .arg(name, QString::fromUtf8(h.text()))});
        adisDaten.leeren();
        return kImportLesefehler;
    };
    // A cut-off file, or a broken definition of an entity the steps read, is refused as a
    // whole: its data cannot be trusted. A cut-off file is named as such, whatever broke at the
    // cut. A broken definition of an entity no step reads harms nothing and is only noted.
    // Rows of a read entity that do not fit their definition are named one by one as the
    // steps meet them; lines of entities no step reads are not judged.
    if (!adisDaten.leer()) {
        // These are the entities the nine steps pass to jedeZeile, and the two must stay in step:
        // with a new entity missing here, a broken definition would only be noted. The list does
        // not depend on the options, so a broken insemination definition refuses the file even
        // when only milk recording is imported.
        static const std::uint32_t kGelesen[]
            = {880002, 880003, 880005, 880006, 880008, 880010, 880012, 880013, 880014};
        const auto gelesen = [](std::uint32_t e) {
            return std::find(std::begin(kGelesen), std::end(kGelesen), e) != std::end(kGelesen);
        };
        // A loop of its own, because the hints come in any order: in a joint loop a broken
        // definition listed first would be reported instead of the missing end.
        for (const adis::Hinweis &h : adisDaten.hinweise)
            if (h.art == adis::Hinweis::Art::EndeFehlt)
                return nicht(h);
        for (const adis::Hinweis &h : adisDaten.hinweise)
            if (h.art == adis::Hinweis::Art::DefinitionFehlerhaft && gelesen(h.entitaet))
                return nicht(h);
        for (const adis::Hinweis &h : adisDaten.hinweise) {
            using A = adis::Hinweis::Art;
            // Invalid rows are noted here only when their entity is 0. Those of the entities a
            // step reads are logged by zeileLesbar, and noting them here as well would report them
            // twice.
            const bool zeigen = h.art == A::DefinitionFehlerhaft || h.art == A::OhneEndezeile
                || h.art == A::OhneDefinition || (h.art == A::ZeileUngueltig && h.entitaet == 0);
            if (zeigen)
                log(ProtokollArt::Allgemein, 0,
                    {QStringLiteral("Datei %1: %2").arg(name, QString::fromUtf8(h.text()))});
            // Only set here, not reset, so one file of an archive without an end line is enough to
            // mark the whole import.
            if (h.art == A::OhneEndezeile)
                endezeileFehlt = true;
        }
    }
    // Comes after the checks, which are skipped for empty data: a file in which nothing was
    // recognised counts as "no data", not as a read error.
    if (adisDaten.leer())
        return kImportKeineDaten;

    // Must exist before the first step, since sucheTier and the animal and herd steps use it
    // without a check.
    tier = std::make_unique<Satz>(*this, QStringLiteral("T_STAMMDATEN"), kStammSpalten);
    try {
        // The order matters. Animals come first so that the herd, insemination and calving rows
        // find the ones just added. Bulls come last because their names are written into animals
        // and inseminations that already hold the bull's number, including those of this file.
        if (optionen.stammdaten) {
            adisTiere();
            adisBetrieb();
            adisBesamungen();
            adisKalbungen();
            adisBullen();
            // Reached only when all five steps went through; a step that throws jumps past it.
            nachbearbeitung = true;
        }
        // Test days come before lactations and breeding values because those two only update rows
        // of T_PROBEMELKEN_WERTE, which adisPMTag may just have created.
        if (optionen.mlp) {
            adisPMTag();
            adisLaktation();
            adisHerde();
            adisZuchtwerte();
        }
    } catch (const db::Error &e) {
        QString text;
        // When DBFehlerText has no text for the error, the technical message goes to the debug log
        // and the user gets a general sentence with the file name.
        if (!DBFehlerText(e, text)) {
            DebugMsgAlways(std::string("MLP-Import: ") + e.what());
            text = QStringLiteral("Die Datenbank hat einen Wert der Datei %1 nicht angenommen, "
                                  "der Import wurde abgebrochen.")
                       .arg(name);
        }
        log(ProtokollArt::Allgemein, 0, {text});
        adisDaten.leeren();
        return kImportSchwererFehler;
    } catch (const SchrittFehler &e) {
        // Thrown when a step fails as a whole; its text is already meant for the log. Failures of
        // a single row are logged by the steps and do not end up here.
        log(ProtokollArt::Allgemein, 0, {QString::fromUtf8(e.what())});
        adisDaten.leeren();
        return kImportSchwererFehler;
    }
    adisDaten.leeren();
    return kImportFertig;
}

// Turns an ear tag from the file into its number. A plain number is taken as it is, anything else
// goes through the codec. Whenever the result is false, `nummer` is 0 and the tag has been logged
// as invalid, so callers need no entry of their own.
bool MLPImport::Private::lomNummer(const QString &ohrmarke, qint64 &nummer)
{
    nummer = wert::alsInt64(ohrmarke).value_or(0);
    // Text that is no number, zero and negative numbers all take the way through the codec.
    if (nummer <= 0) {
        std::int64_t lom = 0;
        // Kept in a variable because the string_view only points into it; a temporary would be
        // gone too early if the view were stored.
        const QByteArray l = ohrmarke.toLatin1();
        nummer = EncodeLOM(std::string_view(l.constData(), static_cast<std::size_t>(l.size())), lom)
                == 0
            ? lom
            : 0;
    }
    // Ten digits or fewer count as a number without a country: 1234567890 becomes 276001234567890.
    // A fifteen-digit number is above the limit and stays unchanged.
    if (nummer > 0 && nummer < 10000000000LL)
        nummer += 276LL * 1000000000000LL; // no country part: a German ear tag
    // The number must come back from its printed form: the animal is stored with that form,
    // and an ear tag no codec reads back leaves the animal without its number (the
    // post-processing would take it for one without a valid ear tag).
    std::int64_t zurueck = 0;
    if (nummer > 0 && (EncodeLOM(DecodeLOM(nummer), zurueck) != 0 || zurueck != nummer))
        nummer = 0;
    if (nummer <= 0) {
        nummer = 0;
        log(ProtokollArt::LOMUngueltig, 0, {ohrmarke});
        return false;
    }
    return true;
}

// Returns the id of the animal with this number, or 0 if there is none. It does not touch the
// record `tier`, so it can be used while another animal is loaded.
int MLPImport::Private::idVon(qint64 nummer)
{
    const auto it = tierIds.find(nummer);
    if (it != tierIds.end())
        return it->second;
    // Both lookups bind the number; nothing from the file enters the statement text.
    db::Query &q
        = abfrage(QStringLiteral("SELECT ID FROM T_STAMMDATEN WHERE NUMMER_NUM = :NUMMER_NUM"));
    q.setParam(QStringLiteral("NUMMER_NUM"), nummer);
    int id = db::Field({}, q.scalar()).asInt(0);
    if (id <= 0) {
        // Second try with the printed form. The animal step fills NUMMER and not NUMMER_NUM, so
        // this is the key that is certain to match what the import itself stored.
        db::Query &q2
            = abfrage(QStringLiteral("SELECT ID FROM T_STAMMDATEN WHERE NUMMER = :NUMMER"));
        q2.setParam(QStringLiteral("NUMMER"), lomText(nummer));
        id = db::Field({}, q2.scalar()).asInt(0);
    }
    // Only hits are remembered. If a miss were kept too, an animal added later in the same import
    // would stay unknown.
    if (id > 0)
        tierIds[nummer] = id;
    return std::max(id, 0);
}

// Finds the animal and makes it the current record in `tier`. The result is its id when loaded, 0
// when a new record was prepared, -1 for an invalid ear tag and -2 for an unknown animal that may
// not be added. With `neu` false, 0 cannot occur, so those callers treat everything up to 0 as
// "skip the row".
int MLPImport::Private::sucheTier(
    const QString &ohrmarke, qint64 &nummer, bool neu, bool protokollieren)
{
    if (!lomNummer(ohrmarke, nummer))
        return -1;
    const int id = idVon(nummer);
    if (id > 0 && tier->laden(id))
        return id;
    if (neu) {
        tier->neu();
        return 0;
    }
    // Discarded so that the values of the animal from an earlier row cannot be filled or saved by
    // mistake.
    tier->verwerfen();
    // Switched off by the herd and event steps: animals not in the database are passed over there
    // without an entry. An invalid ear tag is logged in either case, by lomNummer.
    if (protokollieren)
        log(ProtokollArt::TierNichtGelesen, 0, {lomText(nummer)});
    return -2;
}

// Looks up the id alone, without loading the animal, for the milk-recording steps that only need
// it as a key. An empty, invalid or unknown ear tag gives 0; of these only the invalid one is
// logged.
int MLPImport::Private::tierId(const QString &ohrmarke)
{
    qint64 nummer = 0;
    if (ohrmarke.isEmpty() || !lomNummer(ohrmarke, nummer))
        return 0;
    return idVon(nummer);
}

int MLPImport::Private::zeilenTier(int a, int z)
{
    QString ohrmarke;
    return adisWert(a, z, 900080, ohrmarke) ? tierId(ohrmarke) : 0;
}

// Runs a search that must deliver the ID as its first value and prepares `satz` accordingly. The
// result follows sucheTier: the id when loaded, 0 for a new record, -2 when nothing was found and
// `neu` is false. With `neu` true it is never negative.
int MLPImport::Private::sucheOderNeu(
    const QString &sql, const QList<QPair<QString, db::Value>> &parameter, bool neu, Satz &satz)
{
    db::Query &q = abfrage(sql);
    for (const auto &[name, w] : parameter)
        q.setParam(name, w);
    const int id = db::Field({}, q.scalar()).asInt(0);
    if (id > 0 && satz.laden(id))
        return id;
    if (neu) {
        satz.neu();
        return 0;
    }
    satz.verwerfen();
    return -2;
}

// Checks a test-day date against today and the animal's birth, and logs the reason for a refusal.
// Both limits are themselves allowed: a date of today or of the birth day passes. The parameter
// `tier` is an id and hides the record of the same name.
bool MLPImport::Private::testtagMoeglich(int tier, const QDate &datum)
{
    if (datum > heute) {
        log(ProtokollArt::ProbemelkenDatenFehler, tier,
            {wert::datumText(datum), QStringLiteral("Das Datum liegt nach dem heutigen Tag")});
        return false;
    }
    auto it = geburtstage.find(tier);
    if (it == geburtstage.end()) {
        db::Query &q = abfrage(QStringLiteral("SELECT GEBDAT FROM T_STAMMDATEN WHERE ID = :ID"));
        // The birth date is queried once per animal and then remembered. An animal without one is
        // kept with an invalid QDate, so it is not queried again either.
        q.setParam(QStringLiteral("ID"), tier);
        it = geburtstage.emplace(tier, db::Field({}, q.scalar()).asDate().value_or(QDate()))
                 .first;
    }
    // The placeholder of an unknown birth date says nothing.
    if (it->second.isValid() && it->second != kOhneGeburtsdatum && datum < it->second) {
        log(ProtokollArt::ProbemelkenDatenFehler, tier,
            {wert::datumText(datum), QStringLiteral("Das Datum liegt vor der Geburt")});
        return false;
    }
    return true;
}

// Returns the id of the test day for a date, creating it if the options allow. The result is
// negative when it is missing and may not be added, and 0 when it could not be saved; callers go
// on only with a positive id.
int MLPImport::Private::suchePM(const QDate &datum, std::optional<int> nummer)
{
    if (const auto it = pmIds.constFind(datum); it != pmIds.constEnd())
        return it.value();
    // The date alone identifies a test day. The number from the file plays no part in the search
    // and is written only when the test day is created.
    const QString sql = QStringLiteral("SELECT ID FROM T_PROBEMELKEN WHERE DATUM = :DATUM");
    Satz pm(*this, QStringLiteral("T_PROBEMELKEN"),
        {QStringLiteral("ID"), QStringLiteral("NUMMER"), QStringLiteral("DATUM")});
    const int r = sucheOderNeu(sql, {{QStringLiteral("DATUM"), datum}}, optionen.neuesPM, pm);
    if (r < 0) {
        // A refusal is not remembered, so each row of that date gets here again. The repeated
        // entries disappear when the log is finished.
        log(ProtokollArt::ProbemelkenNichtGelesen, 0, {wert::datumText(datum)});
        return r;
    }
    if (r > 0) {
        pmIds.insert(datum, r);
        return r;
    }
    pm.setze(QStringLiteral("DATUM"), datum);
    // A missing number or 0 leaves the column empty instead of storing a 0.
    if (nummer && *nummer != 0)
        pm.setze(QStringLiteral("NUMMER"), *nummer);
    QString fehler;
    if (!pm.speichern(fehler)) {
        log(ProtokollArt::ProbemelkenNichtGespeichert, 0, {wert::datumText(datum), fehler});
        return 0;
    }
    if (pm.id() <= 0) {
        log(ProtokollArt::ProbemelkenNichtGespeichert, 0,
            {wert::datumText(datum), QStringLiteral("PM konnte nicht angelegt werden")});
        return 0;
    }
    // From here on the other rows of this date, also those of the herd step, get the id without a
    // query.
    pmIds.insert(datum, pm.id());
    return pm.id();
}

// Finds or prepares the record of an event, identified by animal, date and number. On true, `satz`
// holds the event with its key columns set, and the caller fills in the rest and saves. On false
// the reason is logged under one of the two given kinds and the row is to be skipped.
bool MLPImport::Private::ereignis(const QString &tabelle, int tier, const QDate &datum,
    const QString &nrText, bool nurPositiv, bool neu, ProtokollArt datenFehler,
    ProtokollArt nichtGelesen, Satz &satz)
{
    const auto nr = wert::alsInt(nrText);
    // With `nurPositiv` a number of 0 is refused just like an unreadable one.
    if (!nr || (nurPositiv && *nr <= 0)) {
        log(datenFehler, tier, {wert::datumText(datum)});
        return false;
    }
    // The table name is put into the statement text, so it has to come from the code, as it does
    // in both callers; the values from the file are bound.
    if (sucheOderNeu(QStringLiteral("SELECT ID FROM %1\nWHERE TIER = :TIER AND DATUM = :DATUM "
                                    "AND NR = :NR")
                         .arg(tabelle),
            {{QStringLiteral("TIER"), tier}, {QStringLiteral("DATUM"), datum},
                {QStringLiteral("NR"), *nr}},
            neu, satz)
        < 0) {
        log(nichtGelesen, tier, {wert::datumText(datum)});
        return false;
    }
    // These three matter for a new record. A loaded one was found by exactly these values and
    // already has them.
    satz.fuelle(QStringLiteral("DATUM"), db::Value(datum));
    satz.fuelle(QStringLiteral("NR"), db::Value(*nr));
    satz.fuelle(QStringLiteral("TIER"), db::Value(tier));
    return true;
}

// Animals (880005).
void MLPImport::Private::adisTiere()
{
    jedeZeile(*this, 880005, QStringLiteral("Stammdaten Tier"), [this](int a, int z) {
        QString w;
        if (!adisWert(a, z, 900080, w))
            return;
        qint64 nummer = 0;
        // 0 passes here, unlike in the other steps, because it stands for a new animal. The
        // negative results have already been logged.
        if (sucheTier(w, nummer, optionen.neueTiere, true) < 0)
            return;
        Satz &t = *tier;
        const QString lom = lomText(nummer);
        t.fuelle(QStringLiteral("NUMMER"), db::Value(lom));
        if (adisWert(a, z, 900070, w))
            t.fuelle(QStringLiteral("KNR"), wert::ganzzahl(w, true));
        // Looks at the value now in the record, whether it was just filled or already stored:
        // 999999 stays, 1000000 is emptied. get_if gives null for an empty column, which is then
        // left alone.
        if (const auto *knr = std::get_if<int>(&t.wert(QStringLiteral("KNR")));
            knr && *knr > 999999)
            t.leere(QStringLiteral("KNR"));
        if (adisWert(a, z, 800029, w))
            t.fuelle(QStringLiteral("NAME"), wert::name(w));
        if (adisWert(a, z, 800030, w))
            t.fuelle(QStringLiteral("RASSE"), wert::ganzzahl(w, false));
        if (adisWert(a, z, 900053, w))
            t.fuelle(QStringLiteral("GEBDAT"), wert::datum(w));
        const QString vaterNr = QStringLiteral("VATERNR");
        // The father's number is taken from the first source that has one: 830115, then 800032,
        // where "0" counts as none, and last 800094, which is read as an ear tag. Later sources
        // are tried only while the column is empty.
        for (std::uint32_t item : {830115u, 800032u}) {
            if (t.leer(vaterNr) && adisWert(a, z, item, w) && w != u"0")
                t.fuelle(vaterNr, wert::text(w));
        }
        if (t.leer(vaterNr) && adisWert(a, z, 800094, w))
            t.fuelle(vaterNr, wert::ohrmarke(w));
        if (adisWert(a, z, 800035, w))
            t.fuelle(QStringLiteral("MUTTERNR"), wert::ohrmarke(w));
        // Only a single character is accepted. Case does not matter: "b" gives Z, M and O stay as
        // they are, and any other character gives J. A longer text leaves the column empty.
        if (t.leer(QStringLiteral("STATUS")) && adisWert(a, z, 800042, w) && w.size() == 1) {
            const QChar c = w[0].toUpper();
            QString status = QStringLiteral("J");
            if (c == u'B')
                status = QStringLiteral("Z");
            else if (c == u'M')
                status = QStringLiteral("M");
            else if (c == u'O')
                status = QStringLiteral("O");
            t.setze(QStringLiteral("STATUS"), status);
        }
        // Only the value 1 makes the animal male. A missing, unreadable or different value gives
        // W, so the column is never left empty.
        if (t.leer(QStringLiteral("GESCHLECHT"))) {
            const bool maennlich = adisWert(a, z, 800111, w) && wert::alsInt(w) == 1;
            t.setze(QStringLiteral("GESCHLECHT"),
                maennlich ? QStringLiteral("M") : QStringLiteral("W"));
        }
        // A new animal needs the record's other required flags.
        if (t.istNeu()) {
            // Comes after item 800042 was evaluated, since fuelle leaves a filled column alone: J
            // applies only when the file gave no usable status.
            t.fuelle(QStringLiteral("STATUSEXT"), db::Value(QStringLiteral("N")));
            t.fuelle(QStringLiteral("STATUS"), db::Value(QStringLiteral("J")));
        }
        // Also reached by a stored animal whose birth date is empty, not just by new ones. The
        // item is read once more only to tell an unreadable date from a missing one in the log.
        if (t.leer(QStringLiteral("GEBDAT"))) {
            // Stored with the placeholder 01.01.1900, which the post-processing leaves alone.
            log(ProtokollArt::GeburtsdatumFehlt, 0,
                {lom,
                    adisWert(a, z, 900053, w)
                        ? QStringLiteral("Das Geburtsdatum %1 ist kein Datum").arg(w)
                        : QStringLiteral("Das Geburtsdatum fehlt")});
            t.setze(QStringLiteral("GEBDAT"), kOhneGeburtsdatum);
        }
        QString fehler;
        // Taken before saving, because the branch below has to know whether the record was new
        // beforehand.
        const bool neu = t.istNeu();
        if (!t.speichern(fehler))
            log(ProtokollArt::StammdatenNichtGespeichert, 0, {lom, fehler});
        else if (neu && t.id() > 0) {
            // Makes the new animal known to idVon at once. A second row with the same ear tag then
            // loads it instead of preparing another new animal.
            tierIds[nummer] = t.id();
            neueTiere.push_back(t.id());
        }
    });
}

// Herd membership (880003).
void MLPImport::Private::adisBetrieb()
{
    jedeZeile(*this, 880003, QStringLiteral("Betriebszugehörigkeit"), [this](int a, int z) {
        QString w;
        if (!adisWert(a, z, 900080, w))
            return;
        qint64 nummer = 0;
        // This step never adds animals. Rows of unknown ones are passed over without a log entry.
        if (sucheTier(w, nummer, false, false) <= 0)
            return;
        Satz &t = *tier;
        const QString lom = lomText(nummer);
        // True only when this row really filled the column, that is, when it was empty before. The
        // date check further down depends on this.
        const bool gekauft
            = adisWert(a, z, 900034, w) && t.fuelle(QStringLiteral("GEKAUFT"), wert::datum(w));
        const bool verkauft
            = adisWert(a, z, 900038, w) && t.fuelle(QStringLiteral("VERKAUFT"), wert::datum(w));
        // Reasons from 1 to 11 are stored; 0, 12 or an unreadable value leave the column empty.
        if (t.leer(QStringLiteral("ABGANGSGRUND")) && adisWert(a, z, 800041, w)) {
            const auto grund = wert::alsInt(w);
            if (grund && *grund >= 1 && *grund <= 11)
                t.setze(QStringLiteral("ABGANGSGRUND"), *grund);
        }
        if (adisWert(a, z, 900070, w))
            t.fuelle(QStringLiteral("KNR"), wert::ganzzahl(w, true));
        if (const auto *knr = std::get_if<int>(&t.wert(QStringLiteral("KNR")));
            knr && *knr > 999999)
            t.leere(QStringLiteral("KNR"));
        // The second item is read only if the first has no value, so `w` holds whichever was
        // found.
        if (adisWert(a, z, 800029, w) || adisWert(a, z, 900045, w))
            t.fuelle(QStringLiteral("NAME"), wert::name(w));
        // Only dates this import wrote are checked against the birth date; what the farmer
        // entered stays as it is.
        const auto *gebdat = std::get_if<QDate>(&t.wert(QStringLiteral("GEBDAT")));
        const std::pair<bool, QString> pruefungen[]
            = {{gekauft, QStringLiteral("GEKAUFT")}, {verkauft, QStringLiteral("VERKAUFT")}};
        for (const auto &[geschrieben, spalte] : pruefungen) {
            // Without a birth date there is nothing to compare. The placeholder 01.01.1900 set by
            // adisTiere takes part in the comparison but lets any later date through.
            if (!geschrieben || !gebdat)
                continue;
            // std::get throws if the column holds no QDate. The flag tested above is what ensures
            // that a date was just filled in.
            const QDate d = std::get<QDate>(t.wert(spalte));
            // An arrival on the birth day is emptied, while a departure on the birth day is kept,
            // as only earlier dates reach the branch below.
            if (spalte == u"GEKAUFT" && d == *gebdat) {
                t.leere(spalte); // born on the farm: no arrival
            } else if (d < *gebdat) {
                log(ProtokollArt::StammdatenNichtGespeichert, 0,
                    {lom,
                        spalte == u"GEKAUFT"
                            ? QStringLiteral("Das Geburtsdatum ist nach dem Zugangsdatum")
                            : QStringLiteral("Das Geburtsdatum ist nach dem Abgangsdatum")});
                // Drops everything this row changed, including number and name, not just the date
                // at fault. The stored animal stays as it was.
                t.verwerfen();
                return;
            }
        }
        QString fehler;
        if (!t.speichern(fehler))
            log(ProtokollArt::StammdatenBetriebNichtGespeichert, 0, {lom, fehler});
    });
}

// The animal, date and number of an event row (insemination, calving): false when the animal is
// unknown or the date or number is missing or unreadable.
bool MLPImport::Private::ereignisZeile(
    int a, int z, std::uint32_t datumItem, std::uint32_t nrItem, EreignisZeile &e)
{
    QString w;
    if (!adisWert(a, z, 900080, w))
        return false;
    // Also loads the animal into `tier`, though the event steps use only its id and number. The
    // number is kept in `e` for the printed ear tag in their log entries.
    e.id = sucheTier(w, e.nummer, false, false);
    if (e.id <= 0)
        return false;
    QString datumRoh;
    if (!adisWert(a, z, datumItem, datumRoh) || !adisWert(a, z, nrItem, e.nr))
        return false;
    // An unreadable date skips the row without a log entry. `e` is then only partly filled, so
    // callers must not use it after false.
    const auto datum = wert::alsDatum(datumRoh);
    if (!datum)
        return false;
    e.datum = *datum;
    return true;
}

// Inseminations (880013).
void MLPImport::Private::adisBesamungen()
{
    // One record serves all rows. ereignis loads it, makes it new or discards it for each row, so
    // nothing carries over from the row before.
    Satz b(*this, QStringLiteral("T_BESAMUNGEN"),
        {QStringLiteral("ID"), QStringLiteral("DATUM"), QStringLiteral("STIER"),
            QStringLiteral("NUMMER"), QStringLiteral("TIER"), QStringLiteral("NR")});
    jedeZeile(*this, 880013, QStringLiteral("Besamungen"), [&](int a, int z) {
        EreignisZeile e;
        if (!ereignisZeile(a, z, 900030, 800116, e))
            return;
        QString w;
        // The insemination number must be positive; a row with 0 is logged as a data error and
        // skipped.
        if (!ereignis(QStringLiteral("T_BESAMUNGEN"), e.id, e.datum, e.nr, true,
                optionen.neueBesamungen, ProtokollArt::BesamungDatenFehler,
                ProtokollArt::BesamungNichtGelesen, b))
            return;
        if (adisWert(a, z, 800117, w))
            b.fuelle(QStringLiteral("NUMMER"), wert::text(w));
        // A missing bull name is no error: adisBullen, which runs later, adds it by the number if
        // the file describes the bull.
        if (adisWert(a, z, 800118, w) || adisWert(a, z, 900045, w))
            b.fuelle(QStringLiteral("STIER"), wert::name(w));
        QString fehler;
        if (!b.speichern(fehler))
            log(ProtokollArt::BesamungenNichtGespeichert, 0,
                {lomText(e.nummer), wert::datumText(e.datum), fehler});
    });
}

// Calvings (880012).
void MLPImport::Private::adisKalbungen()
{
    // The position in the list is the code in the file, and the text is what gets stored: "2"
    // gives "ein Helfer oder leichter Einsatz mech. Zughilfe". The entries must therefore keep
    // their order.
    static const QStringList kVerlauf
        = {QStringLiteral("keine Angaben"), QStringLiteral("ohne Hilfe oder Hilfe nicht nötig"),
            QStringLiteral("ein Helfer oder leichter Einsatz mech. Zughilfe"),
            QStringLiteral("mehrere Helfer, mech. Zughilfe und/oder Tierarzt"),
            QStringLiteral("Operation (Kaiserschnitt, Fetotomie)")};
    // Again indexed by the code: "5" gives MW. The empty entry at 0 only shifts the rest so that
    // the codes can start at 1.
    static const QStringList kKaelber = {{}, QStringLiteral("M"), QStringLiteral("W"),
        QStringLiteral("MM"), QStringLiteral("WW"), QStringLiteral("MW"), QStringLiteral("MMM"),
        QStringLiteral("WWW"), QStringLiteral("MMW"), QStringLiteral("MWW"), QStringLiteral("MER")};
    Satz k(*this, QStringLiteral("T_KALBUNGEN"),
        {QStringLiteral("ID"), QStringLiteral("DATUM"), QStringLiteral("GESCHLECHT"),
            QStringLiteral("VERLAUF"), QStringLiteral("TIER"), QStringLiteral("NR")});
    jedeZeile(*this, 880012, QStringLiteral("Kalbungen"), [&](int a, int z) {
        EreignisZeile e;
        if (!ereignisZeile(a, z, 900028, 800105, e))
            return;
        QString w;
        if (!ereignis(QStringLiteral("T_KALBUNGEN"), e.id, e.datum, e.nr, true,
                optionen.neueKalbungen, ProtokollArt::KalbungDatenFehler,
                ProtokollArt::KalbungNichtGelesen, k))
            return;
        if (k.leer(QStringLiteral("VERLAUF")) && adisWert(a, z, 800106, w)) {
            // -1 stands for an unreadable value, because 0 is a valid code here. A code of 5 or
            // more leaves the column empty.
            const int v = wert::alsInt(w).value_or(-1);
            if (v >= 0 && v < kVerlauf.size())
                k.setze(QStringLiteral("VERLAUF"), kVerlauf[v]);
        }
        if (k.leer(QStringLiteral("GESCHLECHT")) && adisWert(a, z, 800109, w)) {
            const int g = wert::alsInt(w).value_or(0);
            if (g >= 1 && g < kKaelber.size())
                k.setze(QStringLiteral("GESCHLECHT"), kKaelber[g]);
        }
        // The default for a calving whose code was missing or outside 1 to 10. It has to follow
        // the evaluation above, or it would take the place of the real value.
        k.fuelle(QStringLiteral("GESCHLECHT"), db::Value(QStringLiteral("M")));
        QString fehler;
        if (!k.speichern(fehler))
            log(ProtokollArt::KalbungenNichtGespeichert, 0,
                {lomText(e.nummer), wert::datumText(e.datum), fehler});
    });
}

// Bulls (880014).
void MLPImport::Private::adisBullen()
{
    Satz b(*this, QStringLiteral("T_BULLEN_STAMM"),
        {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("HBNR"),
            QStringLiteral("RASSE"), QStringLiteral("GEBDAT"), QStringLiteral("VATERNR"),
            QStringLiteral("MUTTERNR"), QStringLiteral("SICHTBAR"),
            QStringLiteral("PRUEFBULLE_BIS")});
    jedeZeile(*this, 880014, QStringLiteral("Stammdaten Bullen"), [&](int a, int z) {
        QString nummer, name;
        // The bull's number comes from item 800167, else from the ear-tag item. "0" counts as
        // missing in both, and without a number the row is skipped.
        if (!adisWert(a, z, 800167, nummer) || nummer == u"0")
            if (!adisWert(a, z, 900080, nummer) || nummer == u"0")
                return;
        if (!adisWert(a, z, 800029, name) && !adisWert(a, z, 900045, name))
            return;
        // Brought into its final form before the first use, since the same text is written to
        // animals and inseminations and also searched for in T_BULLEN_STAMM.
        name = wert::nameForm(name);
        // The bull's name goes to every animal and insemination with its number and no name
        // yet. A failure here is a failure of the step.
        db::Query &vater = abfrage(QStringLiteral(
            "UPDATE T_STAMMDATEN SET VATER = :VATER\nWHERE VATER IS NULL AND VATERNR = :NUMMER"));
        const long long nr = adisDaten.zeile(a, z).nr;
        ausfuehren(vater, QStringLiteral("T_STAMMDATEN"),
            {{QStringLiteral("VATER"), name}, {QStringLiteral("NUMMER"), nummer}}, nr);
        db::Query &stier = abfrage(QStringLiteral("UPDATE T_BESAMUNGEN SET STIER = :STIER\nWHERE "
                                                  "STIER IS NULL AND NUMMER = :NUMMER"));
        ausfuehren(stier, QStringLiteral("T_BESAMUNGEN"),
            {{QStringLiteral("STIER"), name}, {QStringLiteral("NUMMER"), nummer}}, nr);
        // Name and number together identify a bull, so the same number under another name is a
        // different record. The two updates above have already run at this point, also for a bull
        // that is unknown and may not be added.
        if (sucheOderNeu(QStringLiteral("SELECT ID FROM T_BULLEN_STAMM WHERE NAME = :NAME AND "
                                        "HBNR = :HBNR"),
                {{QStringLiteral("NAME"), name}, {QStringLiteral("HBNR"), nummer}},
                optionen.neueBullen, b)
            < 0) {
            log(ProtokollArt::BulleNichtGelesen, 0, {name, nummer});
            return;
        }
        const bool neu = b.istNeu();
        b.fuelle(QStringLiteral("SICHTBAR"), db::Value(QStringLiteral("T")));
        b.fuelle(QStringLiteral("NAME"), db::Value(name));
        b.fuelle(QStringLiteral("HBNR"), db::Value(nummer));
        // Set only for a new bull; a stored one keeps its own value, even an empty one.
        if (neu)
            b.setze(QStringLiteral("PRUEFBULLE_BIS"), QDate(1900, 1, 1));
        QString w;
        if (adisWert(a, z, 800030, w))
            b.fuelle(QStringLiteral("RASSE"), wert::ganzzahl(w, false));
        if (adisWert(a, z, 900053, w))
            b.fuelle(QStringLiteral("GEBDAT"), wert::datum(w));
        if (adisWert(a, z, 800032, w))
            b.fuelle(QStringLiteral("VATERNR"), wert::text(w));
        if (adisWert(a, z, 800035, w))
            b.fuelle(QStringLiteral("MUTTERNR"), wert::ohrmarke(w));
        QString fehler;
        if (!b.speichern(fehler))
            log(ProtokollArt::BullenNichtGespeichert, 0, {name, nummer, fehler});
    });
}

namespace {
// Shared by the test-day and lactation steps, which fill different columns of the same rows.
// MILCHWERT is not among them because adisZuchtwerte writes it with its own UPDATE.
const QStringList kPMWerteSpalten
    = {QStringLiteral("ID"), QStringLiteral("TIER"), QStringLiteral("PROBEMELKEN"),
        QStringLiteral("TYP"), QStringLiteral("MILCH"), QStringLiteral("FETT"),
        QStringLiteral("EIWEIS"), QStringLiteral("ZELLZAHL"), QStringLiteral("HARNSTOFF"),
        QStringLiteral("LTAGE"), QStringLiteral("LMILCH"), QStringLiteral("LFETT"),
        QStringLiteral("LEIWEIS"), QStringLiteral("LACTOSE"), QStringLiteral("TROCKENMASSE")};

} // namespace

// Test-day results of the animals (880006).
void MLPImport::Private::adisPMTag()
{
    // Urea: a file whose largest value is below 100 gives it in whole units, else in tenths.
    double groesster = 0;
    // The whole file is gone through first, since a single value does not reveal its unit.
    // Validity is tested directly and not with zeileLesbar, which would log each bad row here and
    // again in the main pass.
    for (int a : adisDaten.abschnitteVon(880006)) {
        const int zeilen
            = static_cast<int>(adisDaten.abschnitte[static_cast<std::size_t>(a)].zeilen());
        QString w;
        for (int z = 0; z < zeilen; ++z)
            if (adisDaten.zeile(a, z).gueltig() && adisWert(a, z, 900026, w))
                groesster
                    = std::max(groesster, wert::alsDezimal(w).value_or(db::Decimal{}).toDouble());
    }
    // A largest value of 28 gives the factor 10, one of 280 the factor 1. Without any urea value
    // the factor is 10, but then nothing uses it.
    const int faktor = groesster >= 100 ? 1 : 10;
    Satz pw(*this, QStringLiteral("T_PROBEMELKEN_WERTE"), kPMWerteSpalten);
    jedeZeile(*this, 880006, QStringLiteral("Leistungsergebnisse Tag"), [&](int a, int z) {
        const int id = zeilenTier(a, z);
        if (id <= 0)
            return;
        QString w;
        QString datumRoh;
        if (!adisWert(a, z, 900032, datumRoh))
            return;
        // A date that is present but unreadable is logged; a row without one is just skipped
        // above.
        const auto datum = wert::alsDatum(datumRoh);
        if (!datum) {
            log(ProtokollArt::ProbemelkenDatenFehler, id, {datumRoh});
            return;
        }
        // Has to come before suchePM, which would otherwise create a test day for an impossible
        // date.
        if (!testtagMoeglich(id, *datum))
            return;
        std::optional<int> pmNummer;
        if (adisWert(a, z, 800017, w))
            pmNummer = wert::alsInt(w);
        const int pm = suchePM(*datum, pmNummer);
        if (pm <= 0)
            return;
        // The result can be ignored: with `neu` true the record is either loaded or new, never
        // discarded.
        sucheOderNeu(QStringLiteral("SELECT ID FROM T_PROBEMELKEN_WERTE\nWHERE TIER = :TIER AND "
                                    "PROBEMELKEN = :PROBEMELKEN"),
            {{QStringLiteral("TIER"), id}, {QStringLiteral("PROBEMELKEN"), pm}}, true, pw);
        pw.fuelle(QStringLiteral("TIER"), db::Value(id));
        pw.fuelle(QStringLiteral("PROBEMELKEN"), db::Value(pm));
        // 1 gives 2T, 2 gives 2K, 3 and 4 give 2A. Anything else, including a missing or
        // unreadable item, gives 1N.
        if (pw.leer(QStringLiteral("TYP"))) {
            QString typ = QStringLiteral("1N");
            if (adisWert(a, z, 800051, w)) {
                const int art = wert::alsInt(w).value_or(0);
                if (art == 1)
                    typ = QStringLiteral("2T");
                else if (art == 2)
                    typ = QStringLiteral("2K");
                else if (art == 3 || art == 4)
                    typ = QStringLiteral("2A");
            }
            pw.setze(QStringLiteral("TYP"), typ);
        }
        const std::pair<std::uint32_t, const char *> dezimale[] = {{800044, "MILCH"},
            {900077, "FETT"}, {800046, "EIWEIS"}, {800047, "LACTOSE"}, {800048, "TROCKENMASSE"}};
        for (const auto &[item, spalte] : dezimale)
            if (adisWert(a, z, item, w))
                pw.fuelle(QString::fromLatin1(spalte), wert::dezimal(w));
        if (adisWert(a, z, 900047, w))
            pw.fuelle(QStringLiteral("ZELLZAHL"), wert::ganzzahl(w, true));
        if (adisWert(a, z, 900026, w))
            pw.fuelle(QStringLiteral("HARNSTOFF"), wert::harnstoff(w, faktor));
        QString fehler;
        if (!pw.speichern(fehler))
            log(ProtokollArt::ProbemelkenWerteNichtGespeichert, id,
                {wert::datumText(*datum), fehler});
    });
}

// Lactation results (880008).
void MLPImport::Private::adisLaktation()
{
    // This step only completes rows that exist; it never adds one to T_PROBEMELKEN_WERTE.
    Satz pw(*this, QStringLiteral("T_PROBEMELKEN_WERTE"), kPMWerteSpalten);
    jedeZeile(*this, 880008, QStringLiteral("Laktationsleistungen"), [&](int a, int z) {
        const int id = zeilenTier(a, z);
        if (id <= 0)
            return;
        QString w;
        QString datumRoh;
        if (!adisWert(a, z, 900028, datumRoh))
            return;
        const auto kalbung = wert::alsDatum(datumRoh);
        if (!kalbung) {
            log(ProtokollArt::LakLeistungDatenFehler, id, {QStringLiteral("Datum: ") + datumRoh});
            return;
        }
        if (!adisWert(a, z, 800061, w))
            return;
        // Unreadable days skip the row without a log entry, whereas an unreadable calving date
        // above is logged.
        const auto tage = wert::alsInt(w);
        if (!tage)
            return;
        db::Query &q = abfrage(
            QStringLiteral("SELECT * FROM P_GET_PM_ID_LAKTATIONTAGE(:TIER, :KALBUNG, :TAGE)"));
        q.setParam(QStringLiteral("TIER"), id);
        q.setParam(QStringLiteral("KALBUNG"), *kalbung);
        q.setParam(QStringLiteral("TAGE"), *tage);
        // The value the procedure returns is used as the ID of a row in T_PROBEMELKEN_WERTE, not
        // of a test day. Without such a row the result is passed over.
        const int zeile = db::Field({}, q.scalar()).asInt(0);
        if (zeile <= 0 || !pw.laden(zeile))
            return;
        pw.fuelle(QStringLiteral("LTAGE"), db::Value(*tage));
        if (adisWert(a, z, 800158, w)) {
            const int art = wert::alsInt(w).value_or(0);
            // Milk, fat and protein totals are taken only from results of kind 4 or 7. For other
            // kinds just the days are filled in.
            if (art == 4 || art == 7) {
                if (adisWert(a, z, 800062, w))
                    pw.fuelle(QStringLiteral("LMILCH"), wert::ganzzahl64(w));
                if (adisWert(a, z, 800063, w))
                    pw.fuelle(QStringLiteral("LFETT"), wert::dezimal(w));
                if (adisWert(a, z, 800065, w))
                    pw.fuelle(QStringLiteral("LEIWEIS"), wert::dezimal(w));
            }
        }
        // Saved explicitly for every row, also without a kind of lactation result.
        QString fehler;
        if (!pw.speichern(fehler))
            log(ProtokollArt::ProbemelkenWerteNichtGespeichert, id, {fehler});
    });
}

// Herd test-day results (880002).
void MLPImport::Private::adisHerde()
{
    Satz h(*this, QStringLiteral("T_PROBEMELKEN_HERDE"),
        {QStringLiteral("ID"), QStringLiteral("PROBEMELKEN"), QStringLiteral("BETRIEB"),
            QStringLiteral("MILCH"), QStringLiteral("FETTKG"), QStringLiteral("EIWEISKG"),
            QStringLiteral("FETTPRO"), QStringLiteral("EIWEISPRO")});
    jedeZeile(*this, 880002, QStringLiteral("Leistungsergebnisse Betrieb"), [&](int a, int z) {
        QString datumRoh, betrieb, w;
        if (!adisWert(a, z, 800151, datumRoh))
            return;
        const auto datum = wert::alsDatum(datumRoh);
        if (!datum) {
            log(ProtokollArt::ProbemelkenDatenFehler, 0, {datumRoh});
            return;
        }
        // Herd rows pass no number, so a test day created here has none. As adisPMTag runs
        // earlier, a date with animal results normally has its test day, and its id, by now.
        const int pm = suchePM(*datum, std::nullopt);
        if (pm <= 0 || !adisWert(a, z, 800004, betrieb))
            return;
        // One row per farm and test day. The farm number stays text, so it is compared and stored
        // exactly as the file gives it.
        sucheOderNeu(QStringLiteral("SELECT ID FROM T_PROBEMELKEN_HERDE WHERE BETRIEB = :BETRIEB "
                                    "AND PROBEMELKEN = :PROBEMELKEN"),
            {{QStringLiteral("BETRIEB"), betrieb}, {QStringLiteral("PROBEMELKEN"), pm}}, true, h);
        h.fuelle(QStringLiteral("PROBEMELKEN"), db::Value(pm));
        h.fuelle(QStringLiteral("BETRIEB"), db::Value(betrieb));
        // Whole numbers, kept apart from the two percentages below, which are read as decimals.
        const std::pair<std::uint32_t, const char *> ganze[]
            = {{800020, "MILCH"}, {800022, "FETTKG"}, {800024, "EIWEISKG"}};
        for (const auto &[item, spalte] : ganze)
            if (adisWert(a, z, item, w))
                h.fuelle(QString::fromLatin1(spalte), wert::ganzzahl64(w));
        if (adisWert(a, z, 800021, w))
            h.fuelle(QStringLiteral("FETTPRO"), wert::dezimal(w));
        if (adisWert(a, z, 800023, w))
            h.fuelle(QStringLiteral("EIWEISPRO"), wert::dezimal(w));
        QString fehler;
        if (!h.speichern(fehler))
            log(ProtokollArt::ProbemelkenHerdeNichtGespeichert, 0,
                {wert::datumText(*datum), fehler});
    });
}

// Breeding values (880010).
void MLPImport::Private::adisZuchtwerte()
{
    jedeZeile(*this, 880010, QStringLiteral("Zuchtwerte"), [&](int a, int z) {
        const int id = zeilenTier(a, z);
        if (id <= 0)
            return;
        QString w;
        if (adisWert(a, z, 800086, w)) {
            const auto milchwert = wert::alsInt(w);
            // 0 and negative values are ignored, so MILCHWERT stays empty and can still be filled
            // by a later import.
            if (milchwert && *milchwert > 0) {
                // A failure here (a value the column cannot hold) is a failure of the step.
                db::Query &q = abfrage(QStringLiteral("UPDATE T_PROBEMELKEN_WERTE\nSET MILCHWERT "
                                                      "= :MILCHWERT\nWHERE TIER = :TIER AND "
                                                      "MILCHWERT IS NULL"));
                // Reaches all rows of the animal that have no MILCHWERT yet, earlier test days as
                // well as those just imported.
                ausfuehren(q, QStringLiteral("T_PROBEMELKEN_WERTE"),
                    {{QStringLiteral("MILCHWERT"), *milchwert}, {QStringLiteral("TIER"), id}},
                    adisDaten.zeile(a, z).nr);
            }
        }
        db::Query &zahl
            = abfrage(QStringLiteral("SELECT COUNT(*) FROM T_ZUCHTWERTE WHERE TIER = :TIER"));
        zahl.setParam(QStringLiteral("TIER"), id);
        // Decides below between adding and changing the animal's row in T_ZUCHTWERTE.
        const int vorhanden = db::Field({}, zahl.scalar()).asInt(0);
        QString kg, fett, eiweiss;
        if (!adisWert(a, z, 800081, kg) || !adisWert(a, z, 800082, fett)
            || !adisWert(a, z, 800084, eiweiss))
            return;
        const auto milchKg = wert::alsInt(kg);
        const auto fettPro = wert::alsDezimal(fett);
        const auto eiweissPro = wert::alsDezimal(eiweiss);
        // The three values are stored together or not at all; one that is missing or unreadable
        // skips them all. The MILCHWERT written above is not affected.
        if (!milchKg || !fettPro || !eiweissPro)
            return;
        // A stored row gets all three values replaced, not just its empty columns filled. Both
        // statements use the same four parameters, so the call below fits either.
        db::Query &q = abfrage(vorhanden == 0
                ? QStringLiteral("INSERT INTO T_ZUCHTWERTE (TIER, MILCHKG, FETTPRO, EIWEISSPRO) "
                                 "VALUES (:TIER, :MILCHKG, :FETTPRO, :EIWEISSPRO)")
                : QStringLiteral("UPDATE T_ZUCHTWERTE SET MILCHKG = :MILCHKG, FETTPRO = "
                                 ":FETTPRO, EIWEISSPRO = :EIWEISSPRO WHERE TIER = :TIER"));
        ausfuehren(q, QStringLiteral("T_ZUCHTWERTE"),
            {{QStringLiteral("TIER"), id}, {QStringLiteral("MILCHKG"), *milchKg},
                {QStringLiteral("FETTPRO"), fettPro->toDouble()},
                {QStringLiteral("EIWEISSPRO"), eiweissPro->toDouble()}},
            adisDaten.zeile(a, z).nr);
    });
}

} // namespace exchange
