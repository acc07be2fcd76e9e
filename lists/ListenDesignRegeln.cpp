/*
 * Checks which sources of a list may be combined and moves field entries between the shown and the
 * available list of a design. BaueFeldAuswahl sets up both lists from the offered entries and a
 * list of identifiers; the functions for adding and removing then change that one TFeldAuswahl in
 * place. They share one order: the two templates stand at the end of the available entries, and a
 * field taken back goes in before them. An index outside its list changes nothing.
 */
#include "ListenDesignRegeln.h"

#include "ListenDefinition.h"

#include <core/lists/ListenTools.h>

using namespace Qt::StringLiterals;

std::optional<QString> PruefeQuellen(const TQuellenWahl &w)
{
    if (!w.quelle[0])
        return u"Sie müssen mindestens eine Quelle angeben"_s;
    if (w.quelle[1] && !w.verbindung12)
        return u"Geben Sie die Verbindungsfelder für die Quellen 1 und 2 an"_s;
    if (w.quelle[2] && !w.verbindung23)
        return u"Geben Sie die Verbindungsfelder für die Quellen 2 und 3 an"_s;
    // The type counts only together with a set source, so a flag left over from an unset source
    // has no effect.
    const bool p1 = w.quelle[0] && w.typP[0];
    const bool p2 = w.quelle[1] && w.typP[1];
    const bool p3 = w.quelle[2] && w.typP[2];
    // Source 1 is set at this point, because the first check has returned otherwise; 1 is
    // therefore the lowest count.
    const int anzahl = w.quelle[2] ? 3 : (w.quelle[1] ? 2 : 1);
    if (anzahl == 1 && p1)
        return u"Diese Datenquelle ist allein nicht erlaubt\nSie benötigen eine weitere"_s;
    if (anzahl == 2 && p1 && p2)
        return u"Diese Datenquellen können nicht\nmiteinander direkt verbunden werden"_s;
    if (anzahl == 3) {
        if (p1 && p2 && p3)
            return u"Diese Datenquellen können nicht\nmiteinander verbunden werden\n"
                   "Sie müssen eine Quelle durch eine andere austauschen"_s;
        if ((!p1 && p2) || (!p1 && !p2 && p3))
            return u"Die Datenquelle in der Mitte darf dort nicht stehen.\n"
                   "Ändern Sie die Reihenfolge"_s;
    }
    return std::nullopt;
}

TFeldEintrag TFeldEintrag::aus(const QString &text)
{
    // Parts missing at the end become empty texts, and parts after the fifth are dropped:
    // "Name;Q1.NAME" gives a kombi, a feld and three empty members.
    const QStringList t = text.split(u';');
    return {t.value(0), t.value(1), t.value(2), t.value(3), t.value(4)};
}

QString TFeldEintrag::text() const
{
    return QStringList{kombi, feld, breite, sortierung, titel}.join(u';');
}

bool TFeldEintrag::istVorlage() const
{
    return feld == u"S.N" || feld == u"S.F";
}

QStringList Identifikatoren(const QList<TFeldEintrag> &eintraege)
{
    QStringList felder;
    for (const TFeldEintrag &e : eintraege)
        felder.append(e.feld);
    return felder;
}

TFeldAuswahl BaueFeldAuswahl(const QList<TFeldEintrag> &komplett, const QStringList &felder)
{
    TFeldAuswahl a;
    for (const QString &feld : felder) {
        if (IstLaufendeNummer(feld)) {
            a.sichtbar.append(TFeldEintrag::aus(FeldLaufendeNummer(SpezialfeldNummer(feld))));
        } else if (IstFesterWert(feld)) {
            a.sichtbar.append(TFeldEintrag::aus(FeldFesterWert(SpezialfeldNummer(feld))));
        } else {
            for (const TFeldEintrag &e : komplett) {
                if (e.feld == feld)
                    a.sichtbar.append(e);
            }
        }
    }
    for (const TFeldEintrag &e : komplett) {
        if (!a.sichtbar.contains(e))
            a.verfuegbar.append(e);
    }
    // The templates must come last, because FeldEntfernen looks for them at the end of the list.
    a.verfuegbar.append(TFeldEintrag::aus(FeldLaufendeNummer(0)));
    a.verfuegbar.append(TFeldEintrag::aus(FeldFesterWert(0)));
    return a;
}

void FeldHinzufuegen(TFeldAuswahl &a, int index)
{
    if (index < 0 || index >= a.verfuegbar.size())
        return;
    // This has to be a copy: removeAt below would leave a reference to the entry dangling.
    const TFeldEintrag e = a.verfuegbar.at(index);
    if (e.istVorlage()) {
        // Only the shown entries are looked at for numbers in use, so the number of a removed
        // special field can be given out again.
        const int n = ListenDefinition::NaechsteSpezialNummer(Identifikatoren(a.sichtbar), e.feld);
        a.sichtbar.append(
            TFeldEintrag::aus(e.feld == u"S.N" ? FeldLaufendeNummer(n) : FeldFesterWert(n)));
        return;
    }
    a.verfuegbar.removeAt(index);
    a.sichtbar.append(e);
}

void AlleFelderHinzufuegen(TFeldAuswahl &a)
{
    QList<TFeldEintrag> vorlagen;
    for (const TFeldEintrag &e : std::as_const(a.verfuegbar)) {
        if (e.istVorlage())
            vorlagen.append(e);
        else
            a.sichtbar.append(e);
    }
    a.verfuegbar = vorlagen;
}

void FeldEntfernen(TFeldAuswahl &a, int index)
{
    if (index < 0 || index >= a.sichtbar.size())
        return;
    const TFeldEintrag e = a.sichtbar.takeAt(index);
    if (IstSpezialfeld(e.feld))
        return;
    // Back before the two templates, which stay at the end.
    qsizetype ziel = a.verfuegbar.size();
    // With five available entries, the last two being templates, ziel goes from 5 to 3 and the
    // field lands right behind the last ordinary one.
    while (ziel > 0 && a.verfuegbar.at(ziel - 1).istVorlage())
        --ziel;
    a.verfuegbar.insert(ziel, e);
}

void AlleFelderEntfernen(TFeldAuswahl &a)
{
    while (!a.sichtbar.isEmpty())
        FeldEntfernen(a, 0);
}
