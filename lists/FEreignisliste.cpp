/*
 * Lists the herd's events of a period, limited to the kinds ticked in six boxes. The constructor
 * restores period and boxes from the settings, ParameterSpeichern() writes them back, and
 * SqlSetzen() turns them into arguments of the procedure P_GET_EREIGNISLISTE, which delivers the
 * rows. A further kind of event needs its box, its setting in both directions and its place in the
 * argument list.
 */
#include "FEreignisliste.h"

#include "InternListeSpalten.h"

#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmEreignisliste::TfrmEreignisliste(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = u"frmEreignisliste"_s,
            .titel = u"Ereignisliste"_s,
            .hilfe = 10600,
            .transaktion = u"TAEreignisliste"_s})
    , Zugang(new QCheckBox(u"Zugang"_s, this))
    , Abgang(new QCheckBox(u"Abgang"_s, this))
    , Besamung(new QCheckBox(u"Besamung"_s, this))
    , Trockenstellen(new QCheckBox(u"Trockenstellen"_s, this))
    , Kalbung(new QCheckBox(u"Kalbung"_s, this))
    , Behandlung(new QCheckBox(u"Behandlung"_s, this))
{
    ZeitraumLaden(sEreignislisteVon, sEreignislisteBis, std::nullopt, std::nullopt);
    // Pairs each box with its setting for loading; ParameterSpeichern() has to use the same pairs,
    // or a tick would come back on another box.
    const std::pair<QCheckBox *, TSettingsValue> boxen[]
        = {{Zugang, sEreignislisteZugang}, {Abgang, sEreignislisteAbgang},
            {Besamung, sEreignislisteBesamung}, {Trockenstellen, sEreignislisteTrockenstellen},
            {Kalbung, sEreignislisteKalbung}, {Behandlung, sEreignislisteBehandlung}};
    auto *gruppe = new QGroupBox(u"Ereignisse"_s, this);
    auto *raster = new QGridLayout(gruppe);
    int i = 0;
    for (const auto &[box, setting] : boxen) {
        box->setObjectName(box->text());
        box->setChecked(Einstellungen->GetValueBool(setting));
        // Fills three columns row by row: the fifth box, Kalbung with i = 4, lands in row 1,
        // column 1.
        raster->addWidget(box, i / 3, i % 3);
        ++i;
    }
    auto *parameter = new QVBoxLayout;
    parameter->addWidget(gruppe);

    Designs->IsTierListe = false;
    Designs->StandardDesigns = Einstellungen->GetValueString(sEreignislisteStandardDesigns);
    Designs->InternArt = u"EREIGNISLISTE"_s;
    // These names must be the columns that SqlSetzen() selects.
    Designs->Felder = u"ART;KNRDISPLAY;NAME;NUMMER;DATUM;TEXT;TIERID"_s;
    const auto spalte = [](const char *feld, const char *titel, int pos, int breite) {
        return TInternSpalte{QString::fromLatin1(feld), QString::fromUtf8(titel), pos, breite};
    };
    SetzeInternSpalten(*Designs,
        {spalte("ART", "Art", 0, 90), spalte("TIERID", "Tier-ID", 0, 60),
            spalte("KNRDISPLAY", "KNR", 0, 55), spalte("NAME", "Name", 0, 100),
            spalte("NUMMER", "Nummer", 0, 120), spalte("DATUM", "Datum", 0, 85),
            spalte("TEXT", "Text", 0, 250)},
        {spalte("ART", "Art", 0, 40), spalte("TIERID", "Tier-ID", 0, 10),
            spalte("KNRDISPLAY", "KNR", 0, 15), spalte("NAME", "Name", 20, 30),
            spalte("NUMMER", "Nummer", 50, 35), spalte("DATUM", "Datum", 90, 60),
            spalte("TEXT", "Text", 150, 100)});
    Aufbauen(parameter);
}

void TfrmEreignisliste::ParameterSpeichern()
{
    ZeitraumSpeichern(sEreignislisteVon, sEreignislisteBis);
    Einstellungen->SetValueBool(sEreignislisteZugang, Zugang->isChecked());
    Einstellungen->SetValueBool(sEreignislisteAbgang, Abgang->isChecked());
    Einstellungen->SetValueBool(sEreignislisteBesamung, Besamung->isChecked());
    Einstellungen->SetValueBool(sEreignislisteTrockenstellen, Trockenstellen->isChecked());
    Einstellungen->SetValueBool(sEreignislisteKalbung, Kalbung->isChecked());
    Einstellungen->SetValueBool(sEreignislisteBehandlung, Behandlung->isChecked());
    Einstellungen->SetValueString(sEreignislisteStandardDesigns, Designs->StandardDesigns);
}

void TfrmEreignisliste::SqlSetzen()
{
    const auto [a, b] = Zeitraum();
    // The arguments are made by the program from the boxes and date values only.
    QStringList argumente;
    // The procedure takes its arguments by position, so this order is fixed. With only Zugang and
    // Kalbung ticked it gives 'T', 'F', 'F', 'F', 'T', 'F', followed by the start and end of the
    // period. With no box ticked there are still six flags.
    for (const QCheckBox *box : {Zugang, Abgang, Besamung, Trockenstellen, Kalbung, Behandlung})
        argumente << (box->isChecked() ? u"'T'"_s : u"'F'"_s);
    argumente << ZeitraumLiteral(a, false) << ZeitraumLiteral(b, true);
    // Both statements share this source, so they work on the same events.
    const QString quelle = u"FROM P_GET_EREIGNISLISTE("_s + argumente.join(u", "_s) + u")\n"_s;
    const QString ordnung = u"ORDER BY SORTNR NULLS LAST, DATUM NULLS LAST, NUMMER NULLS LAST"_s;
    Designs->SQL
        = u"SELECT ART, TIERID, KNRDISPLAY, NAME, NUMMER, DATUM, TEXT\n"_s + quelle + ordnung;
    // Rows without an animal remain in the list but are left out here, since this statement has to
    // name an animal by its ID.
    Designs->SQL_SW = u"SELECT TIERID ID, NAME, NUMMER\n"_s + quelle
        + u"WHERE TIERID IS NOT NULL\n"_s + ordnung;
    Designs->TitelExt = ZeitraumTitel();
}
