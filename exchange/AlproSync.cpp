/*
 * Runs one exchange with the milking parlour in a worker thread. TAlproSync::run opens a
 * transaction and calls the phases in a fixed order: AlproAbfragen builds the request, has the
 * parlour's program run and reads its answer into the TAlproBestand, KueheAbgleichen ties those
 * entries to the herd's database, and the creator's optional phases follow. All phases share that
 * one TAlproBestand and report through IAlproLauf, which TAlproSync implements by passing log
 * lines and the delete question to the main thread. A fault in the answer is logged and thrown as
 * EAlproAbbruch, which run catches, so later phases do not start.
 */
#include "AlproSync.h"

#include "AlproProgramm.h"

#include <common/HVDebug.h>
#include <common/ProgVersion.h>
#include <controls/ProgrammDatum.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Database.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <exchange/adis/AdisAded.h>
#include <platform/AppFolders.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Logs the error line and ends the run (also should the stand-in of a test not throw).
[[noreturn]] void abbrechen(IAlproLauf &lauf, const QString &text)
{
    lauf.LogFehler(text, true);
    throw EAlproAbbruch();
}

// The answer of the parlour, read unformatted: the parlour's values are raw digits with
// implied decimals, whatever types the milk-recording import gives its items.
class Antwort
{
public:
    Antwort(IAlproLauf &lauf, const QString &datei)
        : m_lauf(lauf)
    {
        m_leser.setFormatieren(false);
        if (!m_leser.lesen(QFile::encodeName(datei).toStdString(), m_daten))
            abbrechen(m_lauf, u"ADIS-Datei "_s + datei + u" konnte nicht gelesen werden"_s);
        // A cut answer gives cut values (a flow of 0,10 for 18,00): nothing of it is used. The
        // parlour's program always ends its answer with the end lines, so an answer without
        // them is cut too, even at a line end.
        // (An answer without any data is told by the sections it lacks.)
        for (const adis::Hinweis &h : m_daten.hinweise)
            if (h.art == adis::Hinweis::Art::EndeFehlt
                || (h.art == adis::Hinweis::Art::OhneEndezeile && !m_daten.leer()))
                abbrechen(m_lauf, u"Die Antwort des Melkstands ist unvollständig"_s);
        // A row not as wide as its definition would give values from the wrong columns.
        for (const adis::Hinweis &h : m_daten.hinweise) {
            using A = adis::Hinweis::Art;
            // An invalid row ends the run only when the notice names an entity; with entity 0 it
            // is passed over.
            if (h.art == A::ZuKurz || h.art == A::ZuLang
                || (h.art == A::ZeileUngueltig && h.entitaet != 0))
                abbrechen(m_lauf,
                    u"Die Antwort des Melkstands ist fehlerhaft: "_s
                        + QString::fromUtf8(h.text()));
        }
    }

    // The first section of the entity.
    int abschnittSuchen(std::uint32_t entitaet)
    {
        const std::vector<int> abschnitte = m_daten.abschnitteVon(entitaet);
        // A section that is absent ends the run, so callers can use the returned index without a
        // check.
        if (abschnitte.empty())
            abbrechen(m_lauf, u"Abschnitt %1 wurde nicht gefunden"_s.arg(entitaet));
        return abschnitte.front();
    }

    [[nodiscard]] int zeilen(int abschnitt) const
    {
        return int(m_daten.abschnitte[std::size_t(abschnitt)].zeilen());
    }

    // The trimmed value; nullopt when it is missing or only "?". A required value that is
    // missing ends the run with fehler.
    std::optional<std::string> wert(
        int abschnitt, int zeile, std::uint32_t item, bool optional, const QString &fehler)
    {
        std::string w;
        if (m_leser.wert(m_daten, abschnitt, zeile, item, w))
            return w;
        if (!optional)
            abbrechen(m_lauf, fehler);
        return std::nullopt;
    }

    // A whole number of digits (a leading minus allowed); missing and optional: 0.
    long long ganzzahl(
        int abschnitt, int zeile, std::uint32_t item, bool optional, const QString &fehler)
    {
        const std::optional<std::string> w = wert(abschnitt, zeile, item, optional, fehler);
        if (!w)
            return 0;
        const std::optional<long long> zahl = ziffern(*w);
        // Optional covers only a missing value: one that is present but not a number ends the run
        // even for an optional item.
        if (!zahl)
            ungueltig(*w, abschnitt, item, fehler);
        return *zahl;
    }

    // An amount with the item's implied decimals as hundredths, from the digits alone (no
    // float: "0029" with two decimals is 29, not 28).
    int hundertstel(int abschnitt, int zeile, std::uint32_t item, const QString &fehler = {})
    {
        long long zahl = ganzzahl(abschnitt, zeile, item, true, fehler);
        // Amounts, rations and flows are never negative: such a value is no reading.
        if (zahl < 0) {
            // Fetched again as text, because the message shows the value as the parlour wrote it.
            const std::optional<std::string> w = wert(abschnitt, zeile, item, true, fehler);
            ungueltig(w.value_or(std::string()), abschnitt, item, {});
        }
        adis::ItemFormat format;
        const int dezimalen = adis::itemFormat(item, format) ? format.aufloesung : 0;
        // Brings the value to two decimals: 45 with one implied decimal becomes 450, and 1234 with
        // three becomes 123, the last digit cut off. An item without a known format counts as
        // having no decimals, so 12 becomes 1200.
        for (int d = dezimalen; d < 2; ++d)
            zahl *= 10;
        for (int d = 2; d < dezimalen; ++d)
            zahl /= 10;
        // Checked after scaling, since the factor can push a value out of int's range. The scaling
        // itself cannot overflow: ziffern lets through at most 15 digits, and two more still fit a
        // long long.
        if (zahl < std::numeric_limits<int>::min() || zahl > std::numeric_limits<int>::max()) {
            const std::optional<std::string> w = wert(abschnitt, zeile, item, true, fehler);
            ungueltig(w.value_or(std::string()), abschnitt, item, {});
        }
        return int(zahl);
    }

    // A time of day or a duration written hhmmss, as seconds; missing or not such a time: 0.
    int zeit(int abschnitt, int zeile, std::uint32_t item)
    {
        const std::optional<std::string> w = wert(abschnitt, zeile, item, true, {});
        // All six digits are required, leading zeros included: "063015" gives 6 * 3600 + 30 * 60 +
        // 15 = 23415 seconds, while "63015" counts as missing. Unlike in ganzzahl, a malformed
        // value does not end the run here.
        if (!w || w->size() != 6)
            return 0;
        const std::optional<long long> z = ziffern(*w);
        if (!z || *z < 0)
            return 0;
        const int h = int(*z / 10000);
        const int m = int(*z / 100 % 100);
        const int s = int(*z % 100);
        // Durations share this check, so one of 24 hours or more reads as 0.
        if (h > 23 || m > 59 || s > 59)
            return 0;
        return h * 3600 + m * 60 + s;
    }

    // The entry of the cow with that number; a number the parlour did not list ends the run.
    std::size_t kuhIndex(const TAlproBestand &bestand, std::uint32_t knr)
    {
        // Searches from the front, so should a number be listed twice, the rows of the later
        // sections go to its first entry.
        const auto it = std::find_if(bestand.cowInfo.begin(), bestand.cowInfo.end(),
            [knr](const TAlproCowInfo &c) { return c.Knr == knr; });
        if (it == bestand.cowInfo.end())
            abbrechen(m_lauf, u"Kuh mit KNR %1 nicht gefunden"_s.arg(knr));
        return std::size_t(it - bestand.cowInfo.begin());
    }

    std::uint32_t knr(int abschnitt, int zeile)
    {
        const QString fehler = u"Konnte KNR nicht ermitteln"_s;
        const long long zahl = ganzzahl(abschnitt, zeile, 300001, false, fehler);
        // Checked before the cast: a number beyond 32 bits would otherwise wrap and could hit
        // another cow.
        if (zahl < 0 || zahl > 0xffffffffLL)
            abbrechen(m_lauf, fehler);
        return std::uint32_t(zahl);
    }

private:
    static std::optional<long long> ziffern(const std::string &w)
    {
        // The minus is skipped only when something follows it; a lone "-" then fails the digit
        // check below, and an empty text fails the next line.
        std::size_t i = w.size() > 1 && w[0] == '-' ? 1 : 0;
        // The limit of 15 digits keeps the sum below, and the scaling in hundertstel, within a
        // long long.
        if (i == w.size() || w.size() - i > 15)
            return std::nullopt;
        long long zahl = 0;
        for (; i < w.size(); ++i) {
            if (w[i] < '0' || w[i] > '9')
                return std::nullopt;
            zahl = zahl * 10 + (w[i] - '0');
        }
        return w[0] == '-' ? -zahl : zahl;
    }

    [[noreturn]] void ungueltig(
        const std::string &w, int abschnitt, std::uint32_t item, const QString &fehler)
    {
        // The optional items have no text of their own: say which value it was.
        abbrechen(m_lauf,
            fehler.isEmpty() ? u"Ungültiger Wert \"%1\" für das Item %2 im Abschnitt %3"_s
                                   .arg(QString::fromLatin1(w))
                                   .arg(item)
                                   .arg(m_daten.abschnitte[std::size_t(abschnitt)].ddnr)
                             : fehler);
    }

    // Held by reference: the run's object has to outlive this reader.
    IAlproLauf &m_lauf;
    adis::Leser m_leser;
    adis::Datei m_daten;
};

// Builds the request section by section. The entities and items asked for here are the ones
// antwortLesen reads, so the two functions have to be changed together.
adis::Zeilen anfrage(IAlproLauf &lauf)
{
    lauf.Log(u"Daten von ALPRO Prozessor abfragen:"_s);
    adis::Zeilen zeilen;
    const QDateTime jetzt = QDateTime::currentDateTime();
    adis::schreibeKopf(zeilen,
        {jetzt.date().year(), jetzt.date().month(), jetzt.date().day(), jetzt.time().hour(),
            jetzt.time().minute(), jetzt.time().second()},
        GetProgVersion());
    // Appends the item numbers from von to bis, both ends included.
    const auto reihe = [](std::uint32_t von, std::uint32_t bis, std::vector<std::uint32_t> &v) {
        for (std::uint32_t i = von; i <= bis; ++i)
            v.push_back(i);
    };

    lauf.Log(u"- Kühe im Alpro"_s);
    // The number of cows is asked for separately from their list, so that antwortLesen can check
    // the one against the other.
    adis::schreibeAnfrage(zeilen, 390050, {312006});
    adis::schreibeAnfrage(zeilen, 390002, {300001});

    lauf.Log(u"- Fütterungsdaten"_s);
    adis::schreibeAnfrage(zeilen, 390020, {300001, 300197, 300198, 300200, 300201, 300202});

    lauf.Log(u"- Melkdaten"_s);
    // Four values for today (300130 to 300139) and four for yesterday (300142 to 300151), in steps
    // of three.
    adis::schreibeAnfrage(
        zeilen, 390010, {300001, 300130, 300133, 300136, 300139, 300142, 300145, 300148, 300151});

    lauf.Log(u"- Melkplätze"_s);
    std::vector<std::uint32_t> plaetze{300001};
    // Today's four stalls come first, yesterday's four follow from 300362.
    reihe(300358, 300365, plaetze);
    adis::schreibeAnfrage(zeilen, 390011, plaetze);

    lauf.Log(u"- Melkarbeit"_s);
    std::vector<std::uint32_t> arbeit{300001};
    // In the order of the three ranges: today's milk flow, then the durations and then the start
    // times, the latter two with today's four before yesterday's.
    reihe(300103, 300106, arbeit);
    reihe(300119, 300126, arbeit);
    reihe(300366, 300373, arbeit);
    adis::schreibeAnfrage(zeilen, 390013, arbeit);

    adis::schreibeEnde(zeilen);
    return zeilen;
}

// Fills bestand in two steps: section 390002 creates one entry per cow, then the other sections
// add their values to the entries by cow number. The list therefore has to be read first, and
// bestand has to arrive empty, because oldCows is appended to.
void antwortLesen(Antwort &a, TAlproBestand &bestand, IAlproLauf &lauf)
{
    const int anzahlAbschnitt = a.abschnittSuchen(390050);
    if (a.zeilen(anzahlAbschnitt) != 1)
        abbrechen(lauf, u"Länge des Abschnittes 390050 ist falsch"_s);
    const long long n = a.ganzzahl(
        anzahlAbschnitt, 0, 312006, false, u"Konnte Anzahl der Kühe nicht ermitteln"_s);
    if (n < 0)
        abbrechen(lauf, u"Konnte Anzahl der Kühe nicht ermitteln"_s);
    lauf.Log(u"- Kühe im Alpro: %1"_s.arg(n));
    // Leaves before the other sections are looked up: abschnittSuchen would end the run if a
    // parlour without cows sent none of them.
    if (n == 0)
        return;

    lauf.Log(u"- Lese Kühe"_s);
    // The count is checked against the rows before anything is reserved for it.
    const int kuehe = a.abschnittSuchen(390002);
    // Equality also proves that n fits an int, which the loop index below relies on.
    if (a.zeilen(kuehe) != n)
        abbrechen(lauf, u"Länge des Abschnittes 390002 ist falsch"_s);
    bestand.cowInfo.assign(std::size_t(n), TAlproCowInfo{});
    for (int i = 0; i < n; ++i) {
        TAlproCowInfo &c = bestand.cowInfo[std::size_t(i)];
        // Stays -1 until KueheAbgleichen finds a female of the herd with this number.
        c.DbID = -1;
        c.Knr = a.knr(kuehe, i);
        // Every parlour cow starts as an old one; KueheAbgleichen takes out those that are active
        // in the herd.
        bestand.oldCows.append(c.Knr);
    }

    // Each row of a section belongs to a cow that 390002 listed.
    const auto jedeKuh = [&](const QString &text, std::uint32_t entitaet,
                             const std::function<void(TAlproCowInfo &, int, int)> &lesen) {
        lauf.Log(text);
        const int abschnitt = a.abschnittSuchen(entitaet);
        for (int z = 0; z < a.zeilen(abschnitt); ++z)
            lesen(bestand.cowInfo[a.kuhIndex(bestand, a.knr(abschnitt, z))], abschnitt, z);
    };
    jedeKuh(u"- Lese Fütterungsdaten"_s, 390020, [&](TAlproCowInfo &c, int s, int z) {
        c.Ration = a.hundertstel(s, z, 300197);
        c.RationZiel = a.hundertstel(s, z, 300198);
        c.AbrufHeute = a.hundertstel(s, z, 300200);
        c.AbrufGestern = a.hundertstel(s, z, 300201);
        // The one required value of this section: the amounts above read as 0 when missing, this
        // one ends the run.
        c.TageBisZiel
            = int(a.ganzzahl(s, z, 300202, false, u"Konnte Tage-bis-Ziel nicht ermitteln"_s));
    });
    jedeKuh(u"- Lese Melkdaten"_s, 390010, [&](TAlproCowInfo &c, int s, int z) {
        for (std::uint32_t m = 0; m < 4; ++m) {
            // For m = 2 this reads item 300136 for today and 300148 for yesterday.
            c.MilchHeute[m] = a.hundertstel(s, z, 300130 + 3 * m);
            c.MilchGestern[m] = a.hundertstel(s, z, 300142 + 3 * m);
        }
    });
    jedeKuh(u"- Lese Melkplätze"_s, 390011, [&](TAlproCowInfo &c, int s, int z) {
        for (std::uint32_t m = 0; m < 4; ++m) {
            c.MelkplatzHeute[m] = int(a.ganzzahl(s, z, 300358 + m, true, {}));
            c.MelkplatzGestern[m] = int(a.ganzzahl(s, z, 300362 + m, true, {}));
        }
    });
    jedeKuh(u"- Lese Melkarbeit"_s, 390013, [&](TAlproCowInfo &c, int s, int z) {
        for (std::uint32_t m = 0; m < 4; ++m) {
            // The flow is read for today only; the request asks for no items of yesterday's flow.
            c.MilchflussHeute[m] = a.hundertstel(s, z, 300103 + m);
            c.DauerHeute[m] = a.zeit(s, z, 300119 + m);
            c.DauerGestern[m] = a.zeit(s, z, 300123 + m);
            c.StartHeute[m] = a.zeit(s, z, 300366 + m);
            c.StartGestern[m] = a.zeit(s, z, 300370 + m);
        }
    });
}

} // namespace

// The request is written, answered and checked as a whole before any of it is used.
void AlproAbfragen(TAlproBestand &bestand, IAlproLauf &lauf)
{
    const adis::Zeilen zeilen = anfrage(lauf);
    lauf.Log(u"Abfrage starten"_s);
    const QString datei = lauf.AlproAusfuehren(zeilen);
    lauf.Log(u"Abfrage fertig"_s);

    Antwort a(lauf, datei);
    lauf.Log(u"Erhaltene Daten auswerten"_s);
    // Cleared only once the program has run and the answer has passed the checks of the
    // constructor; a failure before that leaves bestand as it was. A fault found later, in
    // antwortLesen, leaves it partly filled.
    bestand.cowInfo.clear();
    bestand.oldCows.clear();
    bestand.newCows.clear();
    antwortLesen(a, bestand, lauf);
}

// Needs oldCows and cowInfo as AlproAbfragen left them: oldCows shrinks by each active cow found,
// and cowInfo grows by each new one.
void KueheAbgleichen(db::Transaction &transaktion, TAlproBestand &bestand, IAlproLauf &lauf)
{
    lauf.Log(u"Kühe in HV Bovaro ermitteln"_s);
    if (!transaktion.isActive())
        transaktion.start();
    // Commits on every way out, exceptions included. It is declared before the query, so the query
    // is destroyed first. Nothing may leave the destructor: an exception escaping from it would
    // terminate the program.
    struct Ende
    {
        db::Transaction &t;
        ~Ende()
        {
            try {
                if (t.isActive())
                    t.commit();
            } catch (const std::exception &e) {
                DebugMsgAlways(std::string("Alpro, Kühe abgleichen: ") + e.what());
            }
        }
    } ende{transaktion};

    // Sold cows and those without a transponder are read too, so that entries the parlour still
    // has can get their id.
    db::Query q(transaktion,
        u"SELECT ID, KNR, VERKAUFT, TRANSPONDER FROM T_STAMMDATEN "
        "WHERE (KNR > 0) AND (GESCHLECHT = 'W') ORDER BY KNR"_s);
    q.execute();
    int aktive = 0;
    // Entries whose id an active cow gave: a sold cow of the same number must not take it.
    std::vector<bool> vonAktiver;
    QList<std::uint32_t> gesehen;
    while (q.next()) {
        const int id = q.field(u"ID"_s).asInt(0);
        // The query asks for KNR > 0, so the cast to unsigned meets no negative number.
        const auto knr = std::uint32_t(q.field(u"KNR"_s).asInt(0));
        const bool aktiv
            = q.field(u"VERKAUFT"_s).isNull() && q.field(u"TRANSPONDER"_s).asInt(0) > 0;
        if (aktiv) {
            // This check has to come before the one against oldCows: the first cow removed her
            // number from that list, so a second active one would otherwise count as new and get
            // another entry. The error line does not end the run.
            if (gesehen.contains(knr)) {
                lauf.LogFehler(
                    u"Die KNR %1 tragen mehrere aktive Kühe; nur die erste wird abgeglichen"_s.arg(
                        knr),
                    false);
                continue;
            }
            gesehen.append(knr);
            ++aktive;
            if (!bestand.oldCows.contains(knr)) {
                bestand.newCows.append(knr);
                TAlproCowInfo neu;
                neu.Knr = knr;
                // Added at the end, so the indexes used in vonAktiver stay valid; the search below
                // finds the entry and gives it the id.
                bestand.cowInfo.push_back(neu);
            } else {
                bestand.oldCows.removeAll(knr);
            }
        }
        // An active cow always has an entry by now. Only a sold cow, or one without a transponder,
        // can be unknown to the parlour, and she is passed over.
        const auto it = std::find_if(bestand.cowInfo.begin(), bestand.cowInfo.end(),
            [knr](const TAlproCowInfo &c) { return c.Knr == knr; });
        if (it == bestand.cowInfo.end())
            continue;
        const auto index = std::size_t(it - bestand.cowInfo.begin());
        // Follows the growth of cowInfo; entries added since the last row start as false.
        vonAktiver.resize(bestand.cowInfo.size(), false);
        // Works in either row order: an active cow overwrites the id of an inactive one read
        // earlier, and an inactive one read later is stopped here. Among inactive cows alone, the
        // last row read wins.
        if (vonAktiver[index] && !aktiv)
            continue;
        it->DbID = id;
        vonAktiver[index] = aktiv;
    }
    q.close();
    lauf.Log(u"Kühe in HV Bovaro: %1"_s.arg(aktive));
    lauf.Log(u"Neue Kühe: %1"_s.arg(bestand.newCows.size()));
    // What is left in oldCows are the parlour's cows without an active cow in the herd.
    lauf.Log(u"Alte Kühe: %1"_s.arg(bestand.oldCows.size()));
}

TAlproSync::TAlproSync(db::Database &datenbank, QObject *parent)
    : QThread(parent)
    , m_datenbank(datenbank)
    , m_heute(ProgrammDatum())
{
    // Settings are read here, in the creator's thread, and copied, so the worker does not touch
    // the settings object for them. Without settings the program name stays empty.
    if (Einstellungen) {
        m_programm = Einstellungen->GetValueString(sAlproProg).trimmed();
        m_archivOrdner = Einstellungen->Datenverzeichnis();
    } else {
        m_archivOrdner = AppFolders::dataFolder();
    }
    m_archivOrdner = QDir(m_archivOrdner).filePath(u"Protokolle/Alpro"_s);
}

TAlproSync::~TAlproSync()
{
    // The owner waits for the end before it lets go; this is the last resort. The run may be
    // waiting for the main thread, so the main thread keeps serving while it waits.
    while (!wait(10))
        QCoreApplication::processEvents();
}

void TAlproSync::run()
{
    // Resets what an earlier run left, so the results belong to this start alone.
    m_erfolgreich = false;
    m_bestand = {};
    // The run's boundary: nothing it throws leaves the thread.
    try {
        db::Transaction transaktion(m_datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = 30},
            u"TAAlproSync"_s);
        // Lets KuhLoeschenFragen read within the run's transaction when a phase calls it.
        m_transaktion = &transaktion;
        // Declared after the transaction and so destroyed before it: the pointer is cleared on
        // every way out and does not point to a transaction that is gone.
        struct Zuruecksetzen
        {
            db::Transaction *&t;
            ~Zuruecksetzen() { t = nullptr; }
        } zuruecksetzen{m_transaktion};
        phasen(transaktion);
        m_erfolgreich = true;
    } catch (const EAlproAbbruch &) {
        // The reason was logged before the exception was thrown, so only the closing line is added
        // here.
        Log(QString::fromUtf16(kAlproAbbruchZeile));
    } catch (const std::exception &e) {
        const QString klasse = GlobalExceptionHandler::klassenName(e);
        // The details (an engine's text, the statement) go to the debug log only.
        DebugMsgAlways("Alpro-Sync: " + klasse.toStdString() + ": " + e.what());
        // Line breaks become blanks, which keeps the message one log line.
        Log(klasse + u": "_s
            + GlobalExceptionHandler::text(std::current_exception()).replace(u'\n', u' '));
    } catch (...) {
        DebugMsgAlways("Alpro-Sync: unbekannter Fehler");
        Log(u"Fehler: unbekannter Fehler"_s);
    }
}

// Each phase builds on the bestand the one before it left. KueheAbgleichen commits at its end, so
// the phases after it cannot count on finding the transaction active.
void TAlproSync::phasen(db::Transaction &transaktion)
{
    AlproAbfragen(m_bestand, *this);
    KueheAbgleichen(transaktion, m_bestand, *this);
    if (PhaseSpeichern)
        PhaseSpeichern(transaktion, m_bestand, *this);
    if (PhaseUebertragen)
        PhaseUebertragen(transaktion, m_bestand, *this);
}

// The main thread here is the one this object lives in. Since the caller waits until f is done, f
// may refer to the caller's local variables.
void TAlproSync::imHauptthread(const std::function<void()> &f)
{
    // Exceptions are caught around f itself, because in the queued case it runs inside the main
    // thread's event loop, where the worker could not catch them.
    const auto sicher = [&f] {
        try {
            f();
        } catch (const std::exception &e) {
            DebugMsgAlways(std::string("Alpro-Sync, Hauptthread: ") + e.what());
        } catch (...) {
            DebugMsgAlways("Alpro-Sync, Hauptthread: unbekannter Fehler");
        }
    };
    // A blocking queued call to one's own thread would wait for itself forever, so f is then
    // called directly.
    if (QThread::currentThread() == thread())
        sicher();
    else
        QMetaObject::invokeMethod(this, sicher, Qt::BlockingQueuedConnection);
}

void TAlproSync::logZeile(const QString &text, TLogType art)
{
    imHauptthread([&] {
        if (m_ereignisse.OnLog)
            m_ereignisse.OnLog(text, art);
    });
}

void TAlproSync::Log(const QString &text)
{
    logZeile(text, TLogType::ltLog);
}

void TAlproSync::LogFehler(const QString &text, bool abbrechen)
{
    // Logged first: the reason then stands in the log before the line that run adds for the abort.
    logZeile(text, TLogType::ltError);
    if (abbrechen)
        throw EAlproAbbruch();
}

QString TAlproSync::AlproAusfuehren(const adis::Zeilen &anfrage)
{
    AlproProgrammLauf lauf;
    lauf.programm = m_programm;
    lauf.archivOrdner = m_archivOrdner;
    lauf.zeitLimit = m_zeitLimit;
    return AlproProgrammAusfuehren(lauf, anfrage, *this);
}

bool TAlproSync::KuhLoeschenFragen(std::uint32_t knr)
{
    // Only for a call outside a run, when there is no transaction to share.
    std::optional<db::Transaction> eigene;
    if (!m_transaktion)
        eigene.emplace(
            m_datenbank, db::TransactionOptions{.isolation = db::Isolation::ReadCommitted});
    db::Transaction &t = m_transaktion ? *m_transaktion : *eigene;
    db::Query q(t, u"SELECT KNRDISPLAY, NAME, NUMMER FROM V_STAMMDATEN_EX WHERE KNR = :KNR"_s);
    // Widened to 64 bits with a sign, so that a number above the range of a signed int keeps its
    // value.
    q.setParam(u"KNR"_s, qint64(knr));
    q.execute();
    // A number the view does not have leaves nothing to show in a question, so deletion is
    // approved without asking.
    if (!q.next())
        return true;
    const QString kuh = QStringList{q.field(u"KNRDISPLAY"_s).asString(),
        q.field(u"NAME"_s).asString(), q.field(u"NUMMER"_s).asString()}
                            .join(u", "_s);
    // The texts are already copied into kuh, so the query need not stay open while the user
    // thinks.
    q.close();
    imHauptthread([&] {
        if (m_ereignisse.OnDeleteCow)
            m_reallyDeleteCow = m_ereignisse.OnDeleteCow(kuh);
    });
    return m_reallyDeleteCow;
}
