/*
 * Imports a delivery, either a single file or a zip archive, into the database within one
 * transaction: a severe error or an exception undoes all of it. Each archive entry is first tried
 * as ADIS data; entries without such data are tried as fixed-column files, collected, and imported
 * phase by phase after the loop. Each step returns a result code, and kombiniereErgebnis folds
 * these into one. Notes gathered on the way are completed, sorted and freed of repetitions at the
 * end. The object can be used again, since importDatei resets its state first.
 */
#include "exchange/MLPImport.h"

#include "exchange/MLPImportPrivate.h"

#include <controls/ProgrammDatum.h>
#include <db/Database.h>

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace exchange {

namespace {

// A delivery larger than this (a file, or all entries of an archive together) is refused: no
// delivery comes near it, and a crafted archive must not exhaust the memory.
constexpr std::uint64_t kMaxLieferung = 512ULL * 1024 * 1024;

// The limit is divided back into megabytes for the text: 512 * 1024 * 1024 / (1024 * 1024) gives
// 512.
QString zuGross(const QString &name)
{
    return QStringLiteral("Die Datei %1 ist zu groß (mehr als %2 MB), sie wurde nicht eingelesen.")
        .arg(name)
        .arg(kMaxLieferung / (1024 * 1024));
}

// Closes the archive on every way out of the import, exceptions included. zip_discard writes
// nothing back, which suits an archive opened for reading only.
struct ZipArchiv
{
    zip_t *zip = nullptr;
    ~ZipArchiv()
    {
        if (zip)
            zip_discard(zip);
    }
};

// An entry of the archive as it is read: its name, its compressed and its real size.
struct Eintrag
{
    QString name;
    qint64 gepackt = 0;
    zip_uint64_t groesse = 0;
    bool bekannt = false; // the archive states its size
};

Eintrag eintragVon(zip_t *zip, zip_uint64_t i)
{
    zip_stat_t st;
    zip_stat_init(&st);
    Eintrag e;
    // An entry that cannot be queried keeps a packed size of 0, and importDatei then passes over
    // it like any other tiny entry.
    if (zip_stat_index(zip, i, 0, &st) != 0)
        return e;
    e.name = QString::fromUtf8(st.name ? st.name : "");
    // libzip marks in valid which fields it has filled; the others must not be used. An unknown
    // size is noted in bekannt and makes leseEintrag refuse the entry.
    e.gepackt = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : 0;
    e.bekannt = (st.valid & ZIP_STAT_SIZE) != 0;
    e.groesse = e.bekannt ? st.size : 0;
    if (e.name.endsWith(u'/'))
        e.gepackt = 0; // a folder
    return e;
}

// The entry's text in memory (nothing is extracted to disk). False when it cannot be read
// whole or its checksum does not match: the entry is then unreadable as a whole.
bool leseEintrag(zip_t *zip, zip_uint64_t i, const Eintrag &e, std::string &inhalt)
{
    inhalt.clear();
    if (!e.bekannt)
        return false;
    zip_file_t *f = zip_fopen_index(zip, i, 0);
    if (!f)
        return false;
    // The size comes from the archive itself. It is bounded because importDatei adds up all sizes
    // first and reads nothing if the sum exceeds kMaxLieferung.
    inhalt.resize(static_cast<std::size_t>(e.groesse));
    const zip_int64_t n = zip_fread(f, inhalt.data(), e.groesse);
    bool gut = n >= 0 && static_cast<zip_uint64_t>(n) == e.groesse;
    // The checksum is compared when the reading reaches the end; nothing may follow.
    char weiter = 0;
    if (gut)
        gut = zip_fread(f, &weiter, 1) == 0;
    // Closing can report an error of its own, so it counts towards the result even when all bytes
    // arrived.
    if (zip_fclose(f) != 0)
        gut = false;
    // On failure the caller gets an empty text and not the part that was read.
    if (!gut)
        inhalt.clear();
    return gut;
}

// Recognises an archive by its first four bytes, whatever the file is called. A file that cannot
// be opened counts as no archive; the branch for single files then tries it again and reports the
// error.
bool istZip(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(4) == QByteArray("PK\x03\x04", 4);
}

} // namespace

// An entry's result r combined into the overall result g. An entry with data after entries
// without (or the other way round) gives 0; an unreadable entry gives -2 unless a step failed.
int kombiniereErgebnis(int g, int r)
{
    // A severe error wins over everything, and a read error over all but that.
    switch (r) {
    case kImportSchwererFehler:
        return kImportSchwererFehler;
    case kImportLesefehler:
        return g == kImportSchwererFehler ? g : kImportLesefehler;
    case kImportFertig:
        // A good entry replaces only the result for no data; an earlier read error stays visible
        // although this entry was imported.
        return g == kImportKeineDaten ? kImportFertig : g;
    default:
        return std::max(g, static_cast<int>(kImportKeineDaten));
    }
}

MLPImport::Private::Private(db::Database &datenbank)
    : datenbank(datenbank)
    , ta(datenbank, {db::Isolation::ReadCommitted, true, db::kSperrWartezeit, false},
          QStringLiteral("TAADISImport"))
{
}

// Each SQL text is prepared once and reused. The queries belong to ta, so the failure paths and
// the destructor clear them before they roll back. The reference is valid until then, since the
// map owns the query through a pointer.
db::Query &MLPImport::Private::abfrage(const QString &sql)
{
    auto &q = abfragen[sql];
    if (!q)
        q = std::make_unique<db::Query>(ta, sql);
    return *q;
}

void MLPImport::Private::log(ProtokollArt art, int tier, const QStringList &werte)
{
    // Only the animal's id is stored; the empty third field is its ear tag, which
    // protokollAbschliessen fills in.
    protokoll.push_back({art, tier, {}, werte});
}

void MLPImport::Private::bereich(const QString &name, int max, bool incr)
{
    // Every progress callback is optional; this and the next two methods do nothing when theirs is
    // not set.
    if (fortschritt.bereich)
        fortschritt.bereich(name, max, incr);
}

void MLPImport::Private::position(int pos)
{
    if (fortschritt.position)
        fortschritt.position(pos);
}

void MLPImport::Private::datei(int pos, int max)
{
    if (fortschritt.datei)
        fortschritt.datei(pos, max);
}

// Loads the type of every ADIS item once, so that the reader can interpret the values by item
// number. The read transaction is closed again at once.
MLPImport::MLPImport(db::Database &datenbank)
    : d(std::make_unique<Private>(datenbank))
{
    adis::ElementTypen typen;
    // The position of a letter is the number of its adis::ElementTyp: N stands at index 2 and
    // becomes the type with value 2. The order here must therefore match that enumeration.
    static const char kBuchstaben[] = "ADNZCHSBO";
    db::Query q(d->ta, QStringLiteral("SELECT DDNR, TYP FROM T_ADIS_ITEMS"));
    q.execute();
    while (q.next()) {
        const QString typ = q.field(1).asString().trimmed();
        // strchr also finds the terminating zero, and toLatin1 gives zero for a character outside
        // Latin-1. The test of *pos in the next statement sorts that case out, and the item
        // becomes alphanumeric like any with an unknown letter.
        const char *pos = typ.size() == 1 ? std::strchr(kBuchstaben, typ[0].toLatin1()) : nullptr;
        typen[static_cast<std::uint32_t>(q.field(0).asInt(0))] = pos && *pos
            ? static_cast<adis::ElementTyp>(pos - kBuchstaben)
            : adis::ElementTyp::Alphanumerisch;
    }
    d->ta.commit();
    d->leser.setElementTypen(std::move(typen));
}

MLPImport::~MLPImport()
{
    // The queries go first, because they still refer to the transaction that may be rolled back
    // next.
    d->abfragen.clear();
    if (d->ta.isActive())
        d->ta.rollback();
}

void MLPImport::setOptionen(const MLPImportOptionen &optionen)
{
    d->optionen = optionen;
}
const MLPImportOptionen &MLPImport::optionen() const
{
    return d->optionen;
}
void MLPImport::setFortschritt(MLPImportFortschritt fortschritt)
{
    d->fortschritt = std::move(fortschritt);
}

// Returns one code for the whole delivery. A missing file is reported at once, before any
// transaction starts. Otherwise the import commits unless the result is a severe error, so a read
// error in one entry does not cost the entries that were readable.
int MLPImport::importDatei(const QString &datei)
{
    // After a rollback nothing of the delivery exists: no rows to count, nothing to post-process,
    // and the notes on single rows speak of rows that were never kept. The reasons stay.
    const auto verworfen = [this] {
        d->importierteZeilen = 0;
        d->nachbearbeitung = false;
        d->neueTiere.clear();
        std::erase_if(d->protokoll,
            [](const ProtokollEintrag &e) { return e.art != ProtokollArt::Allgemein; });
    };
    // Nothing of an earlier import may show through, neither in the counts nor in the cached ids.
    d->importierteZeilen = 0;
    d->protokoll.clear();
    d->adisDaten.leeren();
    d->tierIds.clear();
    d->pmIds.clear();
    d->nachbearbeitung = false;
    d->endezeileFehlt = false;
    d->neueTiere.clear();
    d->geburtstage.clear();
    // Fetched once, so the date stays the same for the whole import, even across midnight.
    d->heute = ProgrammDatum();
    if (!QFileInfo(datei).isFile())
        return kImportDateiFehlt;

    // Remains the result if the archive holds no entry worth reading.
    int g = kImportZipLeer;
    bool importiert = false; // an entry was imported: the post-processing may run
    // start needs a closed transaction; one that is still open is given up.
    if (d->ta.isActive())
        d->ta.rollback();
    d->ta.start();
    try {
        if (istZip(datei)) {
            int code = 0;
            ZipArchiv archiv{zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY, &code)};
            const zip_int64_t anzahlZip = archiv.zip ? zip_get_num_entries(archiv.zip, 0) : 0;
            // The count may be -1 on error and is wider than int, while the progress callback
            // takes an int.
            const int anzahl = static_cast<int>(std::clamp<zip_int64_t>(anzahlZip, 0, INT_MAX));
            std::uint64_t gesamt = 0;
            for (int i = 0; i < anzahl; ++i) {
                const Eintrag e = eintragVon(archiv.zip, static_cast<zip_uint64_t>(i));
                // Each size is capped at the limit plus one, so absurd figures cannot wrap the sum
                // round: even INT_MAX entries of about 2^29 bytes stay near 2^60. One oversized
                // entry is still enough to exceed the limit. The threshold of 40 packed bytes must
                // be the same as in the reading loop, or the sum would cover other entries than
                // those read.
                if (e.gepackt > 40)
                    gesamt += std::min<std::uint64_t>(e.groesse, kMaxLieferung + 1);
            }
            if (!archiv.zip) {
                d->log(ProtokollArt::Allgemein, 0,
                    {QStringLiteral("Die Datei %1 ist kein gültiges Zip-Archiv.").arg(datei)});
                g = kImportLesefehler;
            } else if (gesamt > kMaxLieferung) {
                d->log(ProtokollArt::Allgemein, 0, {zuGross(datei)});
                g = kImportLesefehler;
            }
            // One entry at a time: read, imported, let go. Entries that held no ADIS data may
            // be fixed-column files, imported after all entries by phases.
            std::vector<rdv::Datei> rdvDaten;
            QStringList unlesbar;
            const bool lesbar = archiv.zip && gesamt <= kMaxLieferung;
            // After a severe error the remaining entries are not even read, since everything will
            // be rolled back.
            for (int i = 0; lesbar && i < anzahl && g != kImportSchwererFehler; ++i) {
                d->datei(i + 1, anzahl);
                const Eintrag e = eintragVon(archiv.zip, static_cast<zip_uint64_t>(i));
                if (e.gepackt <= 40)
                    continue;
                std::string inhalt;
                int r;
                if (!leseEintrag(archiv.zip, static_cast<zip_uint64_t>(i), e, inhalt)) {
                    d->log(ProtokollArt::Allgemein, 0,
                        {QStringLiteral("Der Eintrag %1 des Archivs konnte nicht gelesen werden.")
                                .arg(e.name)});
                    r = kImportLesefehler;
                } else {
                    // importAdis gets a copy, because the text is needed again below if it turns
                    // out to hold no ADIS data.
                    r = d->importAdis(std::string(inhalt), e.name);
                }
                if (r == kImportKeineDaten) {
                    rdv::Datei daten;
                    // Whatever could be parsed is kept even if the reading as a whole failed,
                    // which is why daten is tested separately.
                    if (!rdv::lesen(inhalt, daten))
                        unlesbar << e.name;
                    if (!daten.empty())
                        rdvDaten.push_back(std::move(daten));
                }
                importiert = importiert || r == kImportFertig;
                // The first result replaces the start value; only from the second entry on are
                // results combined. No data followed by a finished entry gives finished.
                g = g == kImportZipLeer ? r : kombiniereErgebnis(g, r);
            }
            // Other files beside a delivery are no fault; an archive of nothing readable is.
            if (g == kImportKeineDaten) {
                for (const QString &name : unlesbar) {
                    d->log(ProtokollArt::Allgemein, 0,
                        {QStringLiteral("Die Datei %1 enthält keine lesbaren Daten.").arg(name)});
                    // Makes the overall result a read error. If the fixed-column import below then
                    // succeeds, the read error stays, but importiert lets the post-processing run.
                    g = kombiniereErgebnis(g, kImportLesefehler);
                }
            }
            if (!rdvDaten.empty() && g != kImportSchwererFehler) {
                // Five phases plus the post-processing, each of which announces one progress
                // range.
                d->bereichAnzahl = 6;
                using P = Private::RdvPhase;
                // The phases form the outer loop and the files the inner one, so the master data
                // of every file is in before the first calving of any file. Turning the loops
                // round would lose that order between files.
                const std::pair<P, QString> phasen[] = {
                    {P::Stammdaten, QStringLiteral("Stammdaten Tier")},
                    {P::ZuAb, QStringLiteral("Betriebszugehörigkeit")},
                    {P::Besamungen, QStringLiteral("Besamungen")},
                    {P::Kalbungen, QStringLiteral("Kalbungen")},
                    {P::MLPTag, QStringLiteral("MLP Kontrolldaten")},
                };
                bool erste = true;
                for (const auto &[phase, name] : phasen) {
                    d->bereich(name, erste ? -1 : 1, true);
                    erste = false;
                    for (const rdv::Datei &daten : rdvDaten) {
                        d->datei(1, 0);
                        const int r = d->importRdv(daten, phase);
                        importiert = importiert || r == kImportFertig;
                        g = kombiniereErgebnis(g, r);
                        // This leaves only the loop over the files; the same test after it ends
                        // the phases.
                        if (g == kImportSchwererFehler)
                            break;
                    }
                    if (g == kImportSchwererFehler)
                        break;
                }
            }
            d->datei(1, 0);
        } else {
            QFile f(datei);
            if (!f.open(QIODevice::ReadOnly)) {
                d->log(ProtokollArt::Allgemein, 0,
                    {QStringLiteral("Die Datei %1 konnte nicht geöffnet werden.").arg(datei)});
                g = kImportLesefehler;
            } else if (static_cast<std::uint64_t>(f.size()) > kMaxLieferung) {
                // The size is checked before reading, so an oversized file does not get into
                // memory.
                d->log(ProtokollArt::Allgemein, 0, {zuGross(datei)});
                g = kImportLesefehler;
            } else {
                const QByteArray gelesen = f.readAll();
                // Built with an explicit length, so that a zero byte in the data does not cut it
                // short.
                std::string inhalt(gelesen.constData(), static_cast<std::size_t>(gelesen.size()));
                g = d->importAdis(std::move(inhalt), QFileInfo(datei).fileName());
                importiert = g == kImportFertig;
            }
        }

        if (g == kImportSchwererFehler) {
            d->ta.rollback();
            verworfen();
        } else {
            // A read error may accompany entries that were imported, so both codes are let through
            // and importiert decides.
            if ((g == kImportFertig || g == kImportLesefehler) && importiert) {
                d->bereich(QStringLiteral("Nachbearbeitung der Stammdaten"), 1, true);
                d->abfrage(QStringLiteral("EXECUTE PROCEDURE P_DO_ERST")).execute();
                d->position(1);
            }
            d->ta.commit();
        }
    } catch (const std::bad_alloc &) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one to give its own message. The cached queries go before the rollback.
        d->abfragen.clear();
        if (d->ta.isActive())
            d->ta.rollback();
        verworfen();
        d->log(ProtokollArt::Allgemein, 0,
            {QStringLiteral("Der Import wurde abgebrochen: Die Datei %1 ist zu groß für den "
                            "Arbeitsspeicher.")
                    .arg(QFileInfo(datei).fileName())});
        g = kImportSchwererFehler;
    } catch (const std::exception &e) {
        // Whatever failed, nothing of this delivery is kept.
        d->abfragen.clear();
        if (d->ta.isActive())
            d->ta.rollback();
        // General notes written before the failure survive this call, so the reasons already found
        // stand beside the message added next.
        verworfen();
        d->log(ProtokollArt::Allgemein, 0,
            {QStringLiteral("Der Import wurde abgebrochen: %1").arg(QString::fromUtf8(e.what()))});
        g = kImportSchwererFehler;
    }
    d->adisDaten.leeren();
    d->tier.reset();
    // Runs for failed imports as well, because their notes are shown too. It needs the import's
    // transaction to be finished, as it opens its own.
    protokollAbschliessen();
    return g;
}

// Turns the raw notes into the list for display: adds the ear tags, sorts, removes repetitions.
// The order matters, because the sorting uses the ear tags.
void MLPImport::protokollAbschliessen()
{
    auto &liste = d->protokoll;
    if (!liste.empty()) {
        // Collecting the ids in a hash first means one lookup per animal, however many notes it
        // has.
        QHash<int, QString> nummern;
        for (const auto &e : liste)
            if (e.tier > 0)
                nummern.insert(e.tier, {});
        if (!nummern.isEmpty()) {
            db::Transaction ta(d->datenbank, {db::Isolation::ReadCommitted, true, {}, true});
            db::Query q(ta, QStringLiteral("SELECT NUMMER FROM T_STAMMDATEN WHERE ID = :ID"));
            for (auto it = nummern.begin(); it != nummern.end(); ++it) {
                q.setParam(QStringLiteral("ID"), it.key());
                q.execute();
                // An id without a row, such as a new animal whose insertion was rolled back, keeps
                // an empty ear tag.
                if (q.next())
                    it.value() = q.field(0).asString();
                q.close();
            }
            ta.commit();
        }
        for (auto &e : liste)
            if (e.tier > 0)
                e.lom = nummern.value(e.tier);
    }
    // Orders by kind, then ear tag regardless of case, then first value. Being stable, the sort
    // leaves notes that agree in all three in the order they were written. value(0) gives an empty
    // text for a note without values.
    std::stable_sort(liste.begin(), liste.end(), [](const auto &a, const auto &b) {
        if (a.art != b.art)
            return a.art < b.art;
        const int c = QString::compare(a.lom, b.lom, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.werte.value(0) < b.werte.value(0);
    });
    // unique compares neighbours only, so it depends on the sort above. All values must agree: two
    // notes on one animal that differ in the second value both stay.
    liste.erase(std::unique(liste.begin(), liste.end(),
                    [](const auto &a, const auto &b) {
                        return a.art == b.art && a.tier == b.tier && a.werte == b.werte;
                    }),
        liste.end());
}

int MLPImport::importierteZeilen() const
{
    // Is 0 after a rollback, because verworfen resets it.
    return d->importierteZeilen;
}
int MLPImport::bereichAnzahl() const
{
    return d->bereichAnzahl;
}
bool MLPImport::nachbearbeitungNotwendig() const
{
    return d->nachbearbeitung;
}
const std::vector<ProtokollEintrag> &MLPImport::protokoll() const
{
    // A reference into this object; the next importDatei empties the list, so copy what is needed
    // longer.
    return d->protokoll;
}
bool MLPImport::endezeileFehlt() const
{
    return d->endezeileFehlt;
}
const std::vector<int> &MLPImport::neueTiere() const
{
    // Empty after a rollback, since the ids would point to animals that were not kept.
    return d->neueTiere;
}

QString protokollUeberschrift(ProtokollArt art)
{
    // Has no default branch on purpose of the check it allows: a compiler can then warn about a
    // kind that has no heading. The line breaks inside the texts are part of the heading.
    switch (art) {
    case ProtokollArt::Allgemein:
        return QStringLiteral("Folgende Fehler sind während des Imports aufgetreten");
    case ProtokollArt::ZeileNichtGelesen:
        return QStringLiteral("Folgende Zeilen wurden nicht eingelesen,\r\nda sie nicht zu "
                              "ihrer Definition passen");
    case ProtokollArt::ZeichenGeaendert:
        return QStringLiteral("Folgende Werte enthielten Zeichen, die nicht gespeichert "
                              "werden\r\nkönnen, und wurden geändert gespeichert");
    case ProtokollArt::TierNichtGelesen:
        return QStringLiteral("Folgende Tiere wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::LOMUngueltig:
        return QStringLiteral(
            "Folgende Tiere wurden nicht eingelesen,\r\nda die Ohrmarken nicht gültig waren");
    case ProtokollArt::StammdatenNichtGespeichert:
        return QStringLiteral(
            "Folgende Stammdaten wurden auf Grund von\r\nFehlern nicht gespeichert");
    case ProtokollArt::GeburtsdatumFehlt:
        return QStringLiteral("Folgende Tiere wurden ohne gültiges Geburtsdatum\r\nmit dem "
                              "01.01.1900 gespeichert");
    case ProtokollArt::StammdatenBetriebNichtGespeichert:
        return QStringLiteral("Folgende Stammdaten (Betriebszugehörigkeit) wurden\r\nauf Grund "
                              "von Fehlern nicht gespeichert");
    case ProtokollArt::BesamungNichtGelesen:
        return QStringLiteral("Folgende Besamungen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::BesamungDatenFehler:
        return QStringLiteral("Folgende Besamungen konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::BesamungenNichtGespeichert:
        return QStringLiteral(
            "Folgende Besamungen wurden auf Grund von Fehlern\r\nnicht gespeichert");
    case ProtokollArt::KalbungNichtGelesen:
        return QStringLiteral("Folgende Kalbungen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::KalbungDatenFehler:
        return QStringLiteral("Folgende Kalbungen konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::KalbungenNichtGespeichert:
        return QStringLiteral(
            "Folgende Kalbungen wurden auf Grund von Fehlern\r\nnicht gespeichert");
    case ProtokollArt::BulleNichtGelesen:
        return QStringLiteral("Folgende Bullen wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::BullenNichtGespeichert:
        return QStringLiteral(
            "Folgende Stammdaten von Bullen wurden auf Grund\r\nvon Fehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenNichtGelesen:
        return QStringLiteral(
            "Folgende Probemelken wurden nicht eingelesen,\r\nda nicht gewünscht");
    case ProtokollArt::ProbemelkenNichtGespeichert:
        return QStringLiteral(
            "Folgende Probemelken wurden auf Grund von\r\nFehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenDatenFehler:
        return QStringLiteral("Folgende Probemelken konnten nicht eingelesen werden,\r\nda die "
                              "Daten fehlerhaft waren");
    case ProtokollArt::ProbemelkenWerteNichtGespeichert:
        return QStringLiteral(
            "Folgende Werte von Probemelken wurden auf Grund\r\nvon Fehlern nicht gespeichert");
    case ProtokollArt::ProbemelkenHerdeNichtGespeichert:
        return QStringLiteral("Folgende Herdenschnitte von Probemelken wurden auf\r\nGrund von "
                              "Fehlern nicht gespeichert");
    case ProtokollArt::LakLeistungDatenFehler:
        return QStringLiteral(
            "Folgende Laktationsleistungen wurden auf Grund von\r\nFehlern nicht gespeichert");
    }
    // Reached only with a value that is none of the kinds above; the heading is then empty.
    return {};
}

} // namespace exchange
