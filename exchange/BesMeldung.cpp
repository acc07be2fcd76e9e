/*
 * Exports the pending insemination reports of a station, either as a text file with fixed columns
 * or as a printed list, and marks each exported report as sent. BesMeldungExport picks the layout
 * class from the station's settings and format, and Export of the base class drives the run: it
 * reads each record into m_satz, lets the layout write its fields through the Feld helpers, and
 * stores the values sent. Those helpers fill two strings side by side, the line for the station
 * and the key=value list kept in the database. Nothing is committed here, so the marks last only
 * if the caller commits.
 */
#include "BesMeldung.h"

#include "BesMeldungLayouts.h"
#include "DruckBesamungsmeldung.h"

#include <controls/LongWordList.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Keeps NULL apart from a stored 0, which asInt(0) alone would merge.
std::optional<int> optInt(const db::Field &f)
{
    return f.isNull() ? std::nullopt : std::optional<int>(f.asInt(0));
}

} // namespace

// Works with queries that supply only some of the columns, since each is looked up by name.
TBesMeldungSatz BesMeldungSatzLesen(const db::Query &q)
{
    // A column the query does not have reads as NULL.
    const auto feld = [&q](const QString &name) {
        const int i = q.columnIndex(name);
        return i < 0 ? db::Field() : q.field(i);
    };
    TBesMeldungSatz s;
    s.id = feld(u"ID"_s).asInt(0);
    s.datum = feld(u"DATUM"_s).asDate();
    s.hbnr = feld(u"HBNR"_s).asString();
    s.stier = feld(u"STIER"_s).asString();
    s.besamungsscheinNr = optInt(feld(u"BESAMUNGSSCHEIN_NR"_s));
    s.besNrBy = optInt(feld(u"BES_NR_BY"_s));
    s.ejakulatNr = optInt(feld(u"EJAKULAT_NR"_s));
    s.doppelbesamung = feld(u"DOPPELBESAMUNG"_s).asString();
    s.pruefbulle = feld(u"PRUEFBULLE"_s).asString();
    s.knr = optInt(feld(u"KNR"_s));
    const db::Field nummerNum = feld(u"NUMMER_NUM"_s);
    if (!nummerNum.isNull())
        s.nummerNum = nummerNum.asInt64(0);
    s.nummer = feld(u"NUMMER"_s).asString();
    s.tierart = feld(u"TIERART"_s).asString();
    s.portionsteilung = feld(u"PORTIONSTEILUNG"_s).asString();
    s.nr = optInt(feld(u"NR"_s));
    return s;
}

namespace {

// The last laenge characters of a number padded with "0" to laenge.
// A number of a fixed field; a negative one is refused with the field's name.
QString zahlText(qint64 zahl, const QString &key)
{
    if (zahl < 0) {
        const QString feld = key.isEmpty() ? u"ein Zahlenfeld"_s : u"das Feld %1"_s.arg(key);
        throw BesMeldungFehler(
            u"Die Zahl %1 kann nicht gemeldet werden: %2 der Meldedatei nimmt "
            "keine negativen Zahlen auf. Bitte korrigieren Sie den Wert."_s.arg(zahl)
                .arg(feld)
                .toStdString());
    }
    return QString::number(zahl);
}

// With laenge 8, "123" becomes "00000123", and "123456789" keeps its last eight digits,
// "23456789". Padding alone never shortens a text, which is why RechtsText follows.
QString zahlFeld(const QString &zahl, int laenge)
{
    return TBesMeldungBasis::RechtsText(zahl.rightJustified(laenge, u'0'), laenge);
}

} // namespace

// Replaceable at run time. exportDruck calls it once the printout is finished and afterwards asks
// Gedruckt whether it was really printed.
std::function<void(TDruckBesamungsmeldung &)> TBesMeldungBasis::Vorschau
    = [](TDruckBesamungsmeldung &druck) { druck.Vorschau(); };

// The one source of the current time in this code, used for the sent time and for the file name;
// replacing it changes both.
std::function<QDateTime()> BesMeldungJetzt = [] { return QDateTime::currentDateTime(); };

TBesMeldungBasis::TBesMeldungBasis() = default;
// Defined here, where the print class is fully known, because destroying the unique_ptr in m_druck
// needs the complete type.
TBesMeldungBasis::~TBesMeldungBasis() = default;

// An empty result means no head line at all, not a blank one; GetEnde works the same way for the
// last line.
QString TBesMeldungBasis::GetKopf()
{
    return {};
}

QString TBesMeldungBasis::GetEnde()
{
    return {};
}

// The print object receives this report object itself, so it must not outlive it.
void TBesMeldungBasis::InitDruck()
{
    m_druck = std::make_unique<TDruckBesamungsmeldung>(*this);
    m_druck->InitDruck();
}

QString TBesMeldungBasis::StationText(const QString &name) const
{
    return BesMeldungStationText(m_station, name);
}

qint64 TBesMeldungBasis::StationZahl(const QString &name) const
{
    return BesMeldungStationZahl(m_station, name);
}

// m_station must be set first, as StationText and StationZahl read it while the layout writes its
// fields. The name "--" selects printing. A transaction is started if none is active but neither
// committed nor rolled back, so after an exception it is up to the caller to discard the marks.
void TBesMeldungBasis::Export(TBesamungsstation station, const QString &dateiname,
    const TLongWordList &ids, db::Transaction &ta)
{
    m_station = station;
    if (!ta.isActive())
        ta.start();
    if (dateiname == u"--")
        exportDruck(ids, ta);
    else
        exportDatei(dateiname, ids, ta);
}

namespace {

// The pending reports of the station and the statement that marks one as sent.
struct Meldungen
{
    Meldungen(db::Transaction &ta, TBesamungsstation station)
        : lesen(ta,
            u"SELECT ID, DATUM, HBNR, STIER, BESAMUNGSSCHEIN_NR,\n"
            "BES_NR_BY, EJAKULAT_NR, DOPPELBESAMUNG, PRUEFBULLE,\n"
            "KNR, NUMMER_NUM, NUMMER, TIERART, PORTIONSTEILUNG, NR\n"
            "FROM P_GET_BES_MELDUNGEN(:STATION)\n"
            "order by BESAMUNGSSCHEIN_NR NULLS LAST, datum NULLS LAST, nummer_num NULLS LAST"_s)
        , melden(ta,
              u"update T_BESAMUNGSMELDUNG set gesendet = :GESENDET, werte = :WERTE, "
              "STATION = :STATION  where id = :ID"_s)
        , code(BesMeldungStationCode(station))
        , gesendet(BesMeldungJetzt())
    {
        // The reading query is already running when the constructor returns, and the marking
        // statement is prepared once for use on every record. The time in gesendet is also taken
        // once, so all reports of one export carry the same sent time.
        lesen.setParam(u"STATION"_s, code);
        lesen.execute();
        melden.prepare();
    }

    // Must be called with the werte of the same record, as they are stored with it as the values
    // that were reported.
    void markiere(int id, const QString &werte)
    {
        melden.setParam(u"ID"_s, id);
        melden.setParam(u"GESENDET"_s, gesendet);
        melden.setParam(u"WERTE"_s, werte);
        melden.setParam(u"STATION"_s, code);
        melden.execute();
    }

    db::Query lesen;
    db::Query melden;
    QString code;
    QDateTime gesendet;
};

} // namespace

// The whole text is collected in memory and the file is opened only at the end. If a field is
// refused with an exception halfway through, no partial file is left and an existing one is
// untouched.
void TBesMeldungBasis::exportDatei(
    const QString &dateiname, const TLongWordList &ids, db::Transaction &ta)
{
    Meldungen m(ta, m_station);
    QString text;
    const QString kopf = GetKopf();
    if (!kopf.isEmpty())
        text += kopf + u"\r\n"_s;
    while (m.lesen.next()) {
        m_satz = BesMeldungSatzLesen(m.lesen);
        // Reports the user did not select are neither written nor marked, so they stay pending.
        if (ids.Find(quint32(m_satz.id)) < 0)
            continue;
        QString zeile;
        QString werte;
        SchreibeFelder(zeile, werte);
        text += zeile + u"\r\n"_s;
        m.markiere(m_satz.id, werte);
    }
    m.lesen.close();
    const QString ende = GetEnde();
    if (!ende.isEmpty())
        text += ende + u"\r\n"_s;

    QFile datei(dateiname);
    // A short write or a failed flush counts as failure just like a failed open. The write is
    // buffered, so a full disk may show only on the flush. The exception reaches the caller before
    // the marks are committed.
    const QByteArray daten = AlsWindows1252(text);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || datei.write(daten) != daten.size() || !datei.flush()) {
        throw BesMeldungFehler(u"Die Datei\n\n%1\n\nkann nicht geschrieben werden:\n%2"_s
                                   .arg(QDir::toNativeSeparators(dateiname), datei.errorString())
                                   .toStdString());
    }
    datei.close();
}

// Same course as exportDatei, but the records go to the print object. They are marked before it is
// known whether the user prints; if not, SilentAbort leaves the method so that the caller can
// discard those marks.
void TBesMeldungBasis::exportDruck(const TLongWordList &ids, db::Transaction &ta)
{
    Meldungen m(ta, m_station);
    InitDruck();
    while (m.lesen.next()) {
        m_satz = BesMeldungSatzLesen(m.lesen);
        if (ids.Find(quint32(m_satz.id)) < 0)
            continue;
        QString werte;
        SchreibeSatz(werte);
        m.markiere(m_satz.id, werte);
    }
    m.lesen.close();
    m_druck->FinishDruck();
    Vorschau(*m_druck);
    const bool gedruckt = m_druck->Gedruckt();
    // Gedruckt is read before this, since the print object is gone afterwards, also when the
    // message below is shown.
    m_druck.reset();
    if (!gedruckt) {
        ZeigeMeldung(u"Die Meldungen werden nicht als gemeldet behandelt,\n"
                     "da nicht gedruckt wurde."_s,
            MsgDlgType::Information, MsgDlgBtn::OK);
        throw SilentAbort();
    }
}

// The time is written with dashes because Windows allows no colon in file names. A station without
// a valid Betriebsnummer gives a name beginning with 0.
QString TBesMeldungBasis::GetDateiname(TBesamungsstation station)
{
    return u"%1-%2.txt"_s.arg(BesMeldungStationZahl(station, u"Betriebsnummer"_s))
        .arg(BesMeldungJetzt().toString(u"dd.MM.yyyy-hh-mm-ss"_s));
}

// ---------------------------------------------------------------------------------------------
// Field formatters

QString BesMeldungMaskiert(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u';' || c == u'=')
            s += u'\\';
        s += c;
    }
    return s;
}

// Builds a list such as A=1;B=2. A field with an empty key goes into the line only and leaves no
// trace in werte.
void TBesMeldungBasis::AddWert(QString &werte, const QString &key, const QString &wert)
{
    if (key.isEmpty())
        return;
    if (!werte.isEmpty())
        werte += u';';
    werte += BesMeldungMaskiert(key) + u'=' + BesMeldungMaskiert(wert);
}

// Each UTF-16 unit gives exactly one byte, so the columns of the fixed layout keep their
// positions. What the code page lacks becomes a question mark; a character made of two units
// becomes two.
QByteArray TBesMeldungBasis::AlsWindows1252(const QString &text)
{
    // 0x80..0x9F of Windows-1252; 0 where the code page has no character.
    static const char16_t kOben[32] = {0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
        0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d,
        0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178};
    QByteArray aus;
    aus.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In these ranges the code page has the same values as Unicode, so the unit is taken over
        // as it is.
        if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) {
            aus += char(u);
            continue;
        }
        char b = '?';
        // The index in the table is the byte minus 0x80: 0x20ac stands at index 0 and gives 0x80,
        // 0x0178 at index 31 gives 0x9f.
        for (int i = 0; i < 32; ++i)
            if (kOben[i] != 0 && kOben[i] == u)
                b = char(0x80 + i);
        aus += b;
    }
    return aus;
}

QString TBesMeldungBasis::LinksText(const QString &s, int laenge)
{
    return s.left(laenge);
}

QString TBesMeldungBasis::RechtsText(const QString &s, int laenge)
{
    return s.size() <= laenge ? s : s.right(laenge);
}

// A line break inside a value would split the record in two. Each break character becomes one
// blank, so the length does not change.
QString TBesMeldungBasis::Einzeilig(const QString &text)
{
    QString aus = text;
    for (QChar &c : aus)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return aus;
}

// With laenge 5, " Anna " goes into the line as "Anna " and a longer text is cut to its first five
// characters. werte keeps the trimmed text at full length.
void TBesMeldungBasis::FeldText(
    QString &zeile, QString &werte, const QString &key, int laenge, const QString &wert)
{
    const QString text = Einzeilig(wert).trimmed();
    zeile += LinksText(text.leftJustified(laenge, u' '), laenge);
    AddWert(werte, key, text);
}

// With laenge 5, 42 is written as 00042 and stored as 42, while 123456 is refused, since cutting
// it would report a different number. The check comes before zeile and werte are touched.
void TBesMeldungBasis::FeldZahl(
    QString &zeile, QString &werte, const QString &key, int laenge, int zahl)
{
    const QString text = zahlText(zahl, key);
    if (text.size() > laenge) {
        const QString feld = key.isEmpty() ? u"ein Zahlenfeld"_s : u"das Feld %1"_s.arg(key);
        throw BesMeldungFehler(
            u"Die Zahl %1 kann nicht gemeldet werden: %2 der Meldedatei hat nur %3 Stellen. "
            "Bitte korrigieren Sie den Wert."_s.arg(zahl)
                .arg(feld)
                .arg(laenge)
                .toStdString());
    }
    zeile += zahlFeld(text, laenge);
    AddWert(werte, key, text);
}

// Unlike FeldZahl, a number longer than the field is not refused: the line takes its last laenge
// digits and werte keeps the whole number.
void TBesMeldungBasis::FeldInt64(
    QString &zeile, QString &werte, const QString &key, int laenge, qint64 zahl)
{
    const QString text = zahlText(zahl, key);
    zeile += zahlFeld(text, laenge);
    AddWert(werte, key, text);
}

void TBesMeldungBasis::FeldDatum(QString &zeile, QString &werte, const QString &key,
    const std::optional<QDate> &datum, const QString &format)
{
    // The line follows the pattern the layout asks for, while werte uses the same day.month.year
    // form for every station.
    if (datum && datum->isValid()) {
        zeile += datum->toString(format);
        AddWert(werte, key, datum->toString(u"dd.MM.yyyy"_s));
    } else {
        // No date: blanks as wide as the pattern, so the positions after it stay in place.
        zeile += QString(format.size(), u' ');
        AddWert(werte, key, QString());
    }
}

// Only the exact text T selects jaText; an empty or other value selects neinText. werte stores the
// value as it came, not the text written to the line. Both texts need the same width, or the later
// columns would shift.
void TBesMeldungBasis::FeldJaNein(QString &zeile, QString &werte, const QString &key,
    const QString &wert, const QString &neinText, const QString &jaText)
{
    zeile += wert == u"T" ? jaText : neinText;
    AddWert(werte, key, wert);
}

// With trennerEntfernen, "12-345.678" becomes "12345678". Without it, everything up to a separator
// is dropped, so "09/123456" becomes "123456". A slash is looked for first, then a dash, then a
// dot, and only the first one found cuts. Blanks go first, so that they do not count in the length
// test below.
QString TBesMeldungBasis::NormalisiereHBNR(const QString &wert, bool trennerEntfernen)
{
    QString s = wert;
    s.remove(u' ');
    if (trennerEntfernen) {
        s.remove(u'-');
        s.remove(u'.');
        s.remove(u'/');
    } else {
        qsizetype p = s.indexOf(u'/');
        if (p < 0)
            p = s.indexOf(u'-');
        if (p < 0)
            p = s.indexOf(u'.');
        if (p >= 0)
            s = s.mid(p + 1);
    }
    // Applies in both modes: a number of exactly six characters gets 10 in front, so "123456"
    // becomes "10123456".
    if (s.size() == 6)
        s.prepend(u"10"_s);
    return s;
}

// The normalised number is padded with zeros on the left, so an empty one fills the whole field
// with zeros. werte stores it without padding.
void TBesMeldungBasis::FeldHBNR(QString &zeile, QString &werte, bool trennerEntfernen,
    const QString &key, int laenge, const QString &wert)
{
    const QString nummer = NormalisiereHBNR(wert, trennerEntfernen);
    zeile += zahlFeld(nummer, laenge);
    AddWert(werte, key, nummer);
}

// ---------------------------------------------------------------------------------------------
// Stations and layouts

QString BesMeldungStationCode(TBesamungsstation station)
{
    return latin1(BesamungsstationCode(station));
}

QString BesMeldungStationName(TBesamungsstation station)
{
    return latin1(BesamungsstationName(station));
}

// Without a settings object every value reads as empty, which StationZahl turns into 0 and
// IstADISStation into false.
QString BesMeldungStationText(TBesamungsstation station, const QString &name)
{
    return Einstellungen ? Einstellungen->GetEigenbesamung(BesMeldungStationCode(station), name)
                         : QString();
}

qint64 BesMeldungStationZahl(TBesamungsstation station, const QString &name)
{
    // As text: a farm number beyond the 32-bit range is still a number.
    bool ok = false;
    // A missing setting and one that is not a whole number both give 0, so callers cannot tell
    // them apart.
    const qint64 zahl = BesMeldungStationText(station, name).trimmed().toLongLong(&ok);
    return ok ? zahl : 0;
}

bool IstADISStation(TBesamungsstation station)
{
    return BesMeldungStationText(station, u"Ausgabe-ADIS"_s).trimmed() == u"1";
}

// The station's ADIS setting is checked first and overrides the format. SatzMitX leaves the switch
// and ends at Triesdorf, the fallback for any other value too.
TBesMeldungKlasse BesMeldungKlasse(TBesamungsstation station)
{
    if (IstADISStation(station))
        return TBesMeldungKlasse::ADIS;
    switch (BesamungsstationFormat(station)) {
    case TBerichtsformat::Textliste:
        return TBesMeldungKlasse::Hoechstaedt;
    case TBerichtsformat::SatzMitDollar:
        return TBesMeldungKlasse::RUW;
    case TBerichtsformat::SatzMitX:
        break;
    }
    return TBesMeldungKlasse::Triesdorf;
}

// Triesdorf is again the fallback, so the result is never null and BesMeldungExport can use it
// unchecked.
std::unique_ptr<TBesMeldungBasis> ErzeugeBesMeldung(TBesMeldungKlasse klasse)
{
    switch (klasse) {
    case TBesMeldungKlasse::Hoechstaedt:
        return std::make_unique<TBesMeldungHoechstaedt>();
    case TBesMeldungKlasse::RUW:
        return std::make_unique<TBesMeldungRUW>();
    case TBesMeldungKlasse::ADIS:
        return std::make_unique<TBesMeldungADIS>();
    case TBesMeldungKlasse::Triesdorf:
        break;
    }
    return std::make_unique<TBesMeldungTriesdorf>();
}

// Each export gets a new object, so no record, station or print state carries over from an earlier
// one.
void BesMeldungExport(TBesamungsstation station, const QString &dateiname, const TLongWordList &ids,
    db::Transaction &ta)
{
    const std::unique_ptr<TBesMeldungBasis> meldung = ErzeugeBesMeldung(BesMeldungKlasse(station));
    meldung->Export(station, dateiname, ids, ta);
}

// GetDateiname is called without an object, so the class has to be chosen by hand here. A layout
// that brings its own file name needs its own branch, as RUW has.
QString BesMeldungDateiname(TBesamungsstation station)
{
    if (BesMeldungKlasse(station) == TBesMeldungKlasse::RUW)
        return TBesMeldungRUW::GetDateiname(station);
    return TBesMeldungBasis::GetDateiname(station);
}
