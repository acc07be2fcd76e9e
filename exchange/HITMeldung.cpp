/*
 * Keeps one report as a list of "NAME=value" lines and translates it to and from the indexed
 * fields of a protocol command. Every write goes through SetDatenWert, which trims, replaces or
 * removes a line, so a name holds one line and never an empty value. Meldung() reads the kind from
 * the value MELDUNG, picks the field table of that kind and fills the command's two parallel
 * lists. SetMeldung() goes the other way through a second table, so a field that has to survive
 * the round trip needs an entry in both.
 */
#include "HITMeldung.h"

#include "HITProtokoll.h"

#include <core/data/Grundeinstellungen.h>

namespace {

// Both members are bare pointers into string literals, so the static tables can be copied freely
// and own nothing.
struct Quelle
{
    const char *feld;
    const char *name;
};

// The fields of each kind's command with the names their values come from.
const std::vector<Quelle> &felderDerArt(int art)
{
    // The tables are built at the first call and then shared by reference. The report name DATUM
    // goes to a different field for each kind: ABGA_DAT here, TOD_DAT for kind 13.
    static const std::vector<Quelle> abgang{
        {"LOM", "LOM"}, {"BNR15", "BETRIEB"}, {"ABGA_DAT", "DATUM"}};
    static const std::vector<Quelle> ausfuhr{
        {"LOM", "LOM"}, {"BNR15", "BETRIEB"}, {"AUSF_DAT", "DATUM"}, {"LAND_ZIE", "LAND_ZIEL"}};
    static const std::vector<Quelle> geburt{{"LOM", "LOM"}, {"BNR15", "BETRIEB"},
        {"GEB_DATR", "DATUM"}, {"RASSE", "RASSE"}, {"GESCHL_R", "GESCHLECHT"},
        {"MEHRLADR", "MEHRLING"}, {"LOM_MUT", "LOM_MUTTER"}};
    // Here DATUM fills MARK_DAT and the birth date comes from GEBDAT, whereas a birth report fills
    // GEB_DATR from DATUM.
    static const std::vector<Quelle> impmark{{"LOM", "LOM"}, {"BNR15", "BETRIEB"},
        {"MARK_DAT", "DATUM"}, {"LOM_A", "LOM_A"}, {"GEB_DATR", "GEBDAT"}, {"RASSE", "RASSE"},
        {"GESCHL_R", "GESCHLECHT"}, {"LAND_GEB", "LAND_GEB"}, {"LAND_URS", "LAND_URS"}};
    static const std::vector<Quelle> lomnachb{{"LOM", "LOM"}, {"BNR15", "BETRIEB"},
        {"NACH_DAT", "DATUM"}, {"BESTZAHL", "BESTELLZAHL"}, {"BESTGRND", "BESTELLGRUND"}};
    static const std::vector<Quelle> tod{
        {"LOM", "LOM"}, {"BNR15", "BETRIEB"}, {"TOD_DAT", "DATUM"}, {"TOD_ART", "TOD_ART"}};
    static const std::vector<Quelle> zugang{
        {"LOM", "LOM"}, {"BNR15", "BETRIEB"}, {"ZUGA_DAT", "DATUM"}};
    // Gives the returned reference something to refer to for an unknown kind, whose command then
    // has no fields.
    static const std::vector<Quelle> keine;
    switch (art) {
    case 3:
        return abgang;
    case 4:
        return ausfuhr;
    case 8:
        return geburt;
    case 10:
        return impmark;
    case 11:
        return lomnachb;
    case 13:
        return tod;
    case 14:
        return zugang;
    default:
        return keine;
    }
}

// Name <- field, in the order in which a command is read back (later pairs overwrite).
constexpr Quelle kRueckweg[] = {
    {"BESTGRND", "BESTELLGRUND"},
    {"BESTZAHL", "BESTELLZAHL"},
    {"BNR15", "BETRIEB"},
    {"ABGA_DAT", "DATUM"},
    {"AUSF_DAT", "DATUM"},
    {"MARK_DAT", "DATUM"},
    {"GEB_DATR", "DATUM"},
    {"TOD_DAT", "DATUM"},
    {"ZUGA_DAT", "DATUM"},
    {"NACH_DAT", "DATUM"},
    {"ET_KALB", "ET"},
    {"GEB_DATR", "GEBDAT"},
    {"GESCHL_R", "GESCHLECHT"},
    {"LAND_GEB", "LAND_GEB"},
    {"LAND_URS", "LAND_URS"},
    {"LAND_ZIE", "LAND_ZIEL"},
    {"LOM", "LOM"},
    {"LOM_A", "LOM_A"},
    {"LOM_MUT", "LOM_MUTTER"},
    {"MEHRLADR", "MEHRLING"},
    {"RASSE", "RASSE"},
    {"TIERNAME", "TIERNAME"},
    {"TOD_ART", "TOD_ART"},
    {"VERBLEIB", "VERBLEIB"},
    {"GEB_VERL", "VERLAUF"},
};

QString name(const QString &zeile)
{
    // Without "=" indexOf gives -1 and left(-1) returns the whole line, so such a line is all
    // name.
    return zeile.left(zeile.indexOf(u'='));
}

} // namespace

QString HITText(const std::string &wert)
{
    return QString::fromLatin1(wert.data(), qsizetype(wert.size()));
}

std::string HITWert(const QString &text)
{
    // One character becomes one byte, "ü" for example 0xFC; a character outside Latin-1 does not
    // survive this step.
    return text.toLatin1().toStdString();
}

QStringList HITNichtAsciiWerte(const THITPBefehl &befehl)
{
    QStringList werte;
    // Feld and Daten belong together by position; the second bound covers a command with fewer
    // values than fields.
    for (size_t i = 0; i < befehl.Feld.size() && i < befehl.Daten.size(); ++i) {
        const std::string &wert = befehl.Daten[i];
        if (hit::aendertSichBeimSenden(wert)) {
            const hit::Feld &feld = hit::feld(befehl.Feld[i]);
            QString label = QString::fromLatin1(feld.label.data(), qsizetype(feld.label.size()));
            if (label.isEmpty())
                label = QString::fromLatin1(feld.name.data(), qsizetype(feld.name.size()));
            werte << label + QStringLiteral(": ") + HITText(wert);
        }
    }
    return werte;
}

THITMeldungVorgaben THITMeldungVorgaben::AusEinstellungen()
{
    THITMeldungVorgaben v;
    // Without a settings object the initial values of the struct stand, with farm number and breed
    // empty.
    if (!Einstellungen)
        return v;
    const QStringList &betriebe = Einstellungen->Betriebsnummern();
    if (!betriebe.isEmpty())
        v.betrieb = betriebe.first().trimmed();
    const QStringList &rassen = Einstellungen->RassenEingestellt();
    // The entry has the form "CODE=text"; the report needs the code alone.
    if (!rassen.isEmpty())
        v.rasse = name(rassen.first());
    v.geburtVerlauf = Einstellungen->GetValueBool(sHITGeburtVerlauf);
    v.geburtVerbleib = Einstellungen->GetValueBool(sHITGeburtVerbleib);
    v.geburtET = Einstellungen->GetValueBool(sHITGeburtET);
    v.geburtTiername = Einstellungen->GetValueBool(sHITGeburtTiername);
    return v;
}

THITMeldung::THITMeldung(THITMeldungVorgaben vorgaben)
    : m_vorgaben(std::move(vorgaben))
{
}

int THITMeldung::finde(const QString &n) const
{
    for (int i = 0; i < m_daten.size(); ++i)
        if (name(m_daten.at(i)).compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Setting "rasse" to " 01 " over a stored "RASSE=02" gives "RASSE=01": place and spelling of the
// stored name stay, the value is trimmed. A blank value deletes the line, so for readers an absent
// and an empty value are the same.
void THITMeldung::SetDatenWert(const QString &n, const QString &wert)
{
    const int i = finde(n);
    const QString w = wert.trimmed();
    if (w.isEmpty()) {
        if (i >= 0)
            m_daten.removeAt(i);
    } else if (i >= 0) {
        m_daten[i] = name(m_daten.at(i)) + u'=' + w;
    } else {
        m_daten << n + u'=' + w;
    }
}

QString THITMeldung::GetDatenWert(const QString &n) const
{
    const int i = finde(n);
    if (i < 0)
        return {};
    const QString &zeile = m_daten.at(i);
    // Cuts at the first "=", so a value may contain one itself: "TIERNAME=A=B" gives "A=B".
    return zeile.mid(zeile.indexOf(u'=') + 1);
}

void THITMeldung::SetDatenVorgaben()
{
    // LOM, DATUM and MELDUNG get no default and must come from the caller. An empty farm number or
    // breed leaves no line at all, as SetDatenWert drops it.
    m_daten.clear();
    SetDatenWert(QStringLiteral("BESTELLGRUND"), QStringLiteral("1"));
    SetDatenWert(QStringLiteral("BESTELLZAHL"), QStringLiteral("1"));
    SetDatenWert(QStringLiteral("BETRIEB"), m_vorgaben.betrieb);
    SetDatenWert(QStringLiteral("ET"), QStringLiteral("0"));
    SetDatenWert(QStringLiteral("GESCHLECHT"), QStringLiteral("1"));
    SetDatenWert(QStringLiteral("LAND_GEB"), QStringLiteral("276"));
    SetDatenWert(QStringLiteral("LAND_URS"), QStringLiteral("276"));
    SetDatenWert(QStringLiteral("LAND_ZIEL"), QStringLiteral("276"));
    SetDatenWert(QStringLiteral("MEHRLING"), QStringLiteral("1"));
    SetDatenWert(QStringLiteral("RASSE"), m_vorgaben.rasse);
    SetDatenWert(QStringLiteral("TOD_ART"), QStringLiteral("1"));
    SetDatenWert(QStringLiteral("VERBLEIB"), QStringLiteral("0"));
    SetDatenWert(QStringLiteral("VERLAUF"), QStringLiteral("0"));
}

void THITMeldung::SetDaten(const QString &daten)
{
    // Parts apply from left to right, so the last duplicate wins: "LOM=1;LOM=2" leaves 2. The
    // split knows no escape, so a value given this way cannot contain ";".
    for (const QString &teil : daten.split(u';')) {
        const int gleich = teil.indexOf(u'=');
        if (gleich < 0)
            continue;
        SetDatenWert(teil.left(gleich).trimmed(), teil.mid(gleich + 1));
    }
}

void THITMeldung::SetDatenNeu(const QStringList &liste)
{
    auto wert = [&liste](const QString &n) {
        for (const QString &zeile : liste)
            if (name(zeile).compare(n, Qt::CaseInsensitive) == 0)
                return zeile.mid(zeile.indexOf(u'=') + 1);
        return QString();
    };
    // The order is the precedence: a default gives way to DATEN, and DATEN to the single entries.
    // With "DATEN=RASSE=01" and "RASSE=02" in the list the report ends up with 02.
    SetDatenVorgaben();
    SetDaten(wert(QStringLiteral("DATEN")));
    for (const char *n :
        {"LOM", "BETRIEB", "DATUM", "MELDUNG", "GEBDAT", "RASSE", "GESCHLECHT", "LOM_MUTTER"}) {
        const QString w = wert(QString::fromLatin1(n));
        // A blank entry must be skipped, because SetDatenWert would take it as a removal and
        // delete the value from DATEN or the defaults.
        if (!w.trimmed().isEmpty())
            SetDatenWert(QString::fromLatin1(n), w);
    }
}

QString THITMeldung::GetOptDaten(const QString &namen) const
{
    QStringList teile;
    for (const QString &n : namen.split(u';', Qt::SkipEmptyParts)) {
        const QString w = GetDatenWert(n);
        if (!w.isEmpty())
            teile << n + u'=' + w;
    }
    return teile.join(u';');
}

THITPBefehl THITMeldung::Meldung() const
{
    THITPBefehl befehl;
    InitHITPBefehl(befehl);
    // A missing or non-numeric MELDUNG reads as 0, which leads to a command without fields.
    const int art = GetDatenWert(QStringLiteral("MELDUNG")).toInt();
    befehl.Meldung = art;
    // A copy, because the birth options below append to it and the shared static table must not
    // grow with each call.
    std::vector<Quelle> felder = felderDerArt(art);
    if (art == 8) {
        if (m_vorgaben.geburtVerlauf)
            felder.push_back({"GEB_VERL", "VERLAUF"});
        if (m_vorgaben.geburtVerbleib)
            felder.push_back({"VERBLEIB", "VERBLEIB"});
        if (m_vorgaben.geburtET)
            felder.push_back({"ET_KALB", "ET"});
        if (m_vorgaben.geburtTiername)
            felder.push_back({"TIERNAME", "TIERNAME"});
    }
    for (const Quelle &q : felder) {
        befehl.Feld.push_back(hit::feldIndex(q.feld));
        // An empty value is added too: Daten[i] belongs to Feld[i], and leaving one out would
        // shift all values after it.
        befehl.Daten.push_back(HITWert(GetDatenWert(QString::fromLatin1(q.name))));
    }
    return befehl;
}

void THITMeldung::SetMeldung(const THITPBefehl &befehl)
{
    // A name whose field is not in the command keeps its default, while a field that is there with
    // an empty or missing value removes it. A command without RASSE thus shows the configured
    // breed, one with an empty RASSE shows none.
    SetDatenVorgaben();
    SetDatenWert(QStringLiteral("MELDUNG"), QString::number(befehl.Meldung));
    for (const Quelle &q : kRueckweg) {
        const int index = hit::feldIndex(q.feld);
        // If a field occurs twice, the first one counts.
        const auto it = std::find(befehl.Feld.begin(), befehl.Feld.end(), index);
        if (it == befehl.Feld.end())
            continue;
        const size_t pos = size_t(it - befehl.Feld.begin());
        SetDatenWert(QString::fromLatin1(q.name),
            pos < befehl.Daten.size() ? HITText(befehl.Daten[pos]) : QString());
    }
}
