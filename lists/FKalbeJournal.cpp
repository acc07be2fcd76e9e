/*
 * Offers the calvings of a period as a built-in list, with rows from a stored procedure. One
 * column table feeds both the chooser's field list and the default columns of new designs. The
 * period is loaded from the settings on opening, written back by ParameterSpeichern and put into
 * the statements by SqlSetzen.
 */
#include "FKalbeJournal.h"

#include "InternListeSpalten.h"

#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>

using namespace Qt::StringLiterals;

namespace {

struct Feld
{
    // Has to match a column name of the select in SqlSetzen, where ID is renamed to TIERID for
    // this reason.
    const char *feld;
    const char *titel;
    // Independent of the table order: GESCHLECHT comes before KALBNUMMER here but prints at 70,
    // after KALBNUMMER at 60.
    int druckPosition;
    int breite; // on the screen: the title, a full date, the longest ear tag
};

// The journal's columns in their order, with the print position of a new design.
const Feld kFelder[] = {{"TIERID", "Tier-ID", 0, 60}, {"KNRDISPLAY", "KNR", 0, 55},
    {"NAME", "Name", 10, 100}, {"NUMMER", "Nummer", 20, 120}, {"GEBDAT", "Geb.Dat.", 30, 85},
    {"NR", "Nr", 40, 35}, {"DATUM", "Datum", 50, 85}, {"GESCHLECHT", "G.", 70, 40},
    {"KALBNUMMER", "K.-Nummer", 60, 120}, {"VERLAUF", "Verlauf", 80, 100},
    {"BEMERKUNG", "Bemerkung", 90, 150}, {"BES1_DATUM", "Bes. 1", 100, 85},
    {"BES2_DATUM", "Bes. 2", 110, 85}, {"BES3_DATUM", "Bes. 3", 120, 85},
    {"BES4_DATUM", "Bes. 4", 130, 85}, {"BES5_DATUM", "Bes. 5", 140, 85},
    {"BES6_DATUM", "Bes. 6", 150, 85}, {"L_STIER", "l. Stier", 160, 100},
    {"TROCKEN", "trocken", 170, 85}, {"SOLL_KALBEN", "soll kalben", 180, 85}};

} // namespace

TfrmKalbeJournal::TfrmKalbeJournal(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = u"frmKalbeJournal"_s,
            .titel = u"Kalbe-Journal"_s,
            .hilfe = 10700,
            .transaktion = u"TAKalbeJournal"_s})
{
    ZeitraumLaden(sKalbeJournalVon, sKalbeJournalBis, std::nullopt, std::nullopt);
    QStringList felder;
    QList<TInternSpalte> bildschirm, druck;
    for (const Feld &f : kFelder) {
        const QString feld = QString::fromLatin1(f.feld);
        felder << feld;
        // Only print columns use a position, so the screen gets 0; the table's width is meant for
        // the screen, so print columns start with 50 instead.
        bildschirm << TInternSpalte{feld, QString::fromUtf8(f.titel), 0, f.breite};
        druck << TInternSpalte{feld, QString::fromUtf8(f.titel), f.druckPosition, 50};
    }
    Designs->IsTierListe = false;
    Designs->StandardDesigns = Einstellungen->GetValueString(sKalbeJournalStandardDesigns);
    Designs->InternArt = u"KALBEJOURNAL"_s;
    Designs->Felder = felder.join(u';');
    SetzeInternSpalten(*Designs, bildschirm, druck);
    Aufbauen(nullptr);
    resize(560, 480);
}

void TfrmKalbeJournal::ParameterSpeichern()
{
    ZeitraumSpeichern(sKalbeJournalVon, sKalbeJournalBis);
    Einstellungen->SetValueString(sKalbeJournalStandardDesigns, Designs->StandardDesigns);
}

void TfrmKalbeJournal::SqlSetzen()
{
    const auto [a, b] = Zeitraum();
    // Both statements share this source, so they cover the same period; an open end becomes the
    // first or last possible day.
    const QString quelle = u"FROM P_GET_KALBEJOURNAL(%1, %2)"_s.arg(
        ZeitraumLiteral(a, false), ZeitraumLiteral(b, true));
    Designs->SQL = u"SELECT ID TIERID, KNRDISPLAY, NAME, NUMMER, GEBDAT, NR, DATUM, GESCHLECHT,\n"
                   "KALBNUMMER, VERLAUF, BEMERKUNG, BES1_DATUM, BES2_DATUM, BES3_DATUM,\n"
                   "BES4_DATUM, BES5_DATUM, BES6_DATUM, L_STIER, TROCKEN, SOLL_KALBEN\n"_s
        + quelle;
    // Rows without an animal ID are left out here, while the list itself keeps them.
    Designs->SQL_SW = u"SELECT ID, NAME, NUMMER\n"_s + quelle + u" WHERE ID IS NOT NULL"_s;
    Designs->TitelExt = ZeitraumTitel();
}
