/*
 * Edits the appointment and reminder settings with two check boxes, a list choice and a property
 * grid. The grid rows come from the table kZeilen: SettingsRead rebuilds them in table order, and
 * SettingsStore matches them to their settings again by position alone. Both therefore depend on
 * the rows keeping that order in between.
 */
#include "FSettingTermine.h"

#include "core/data/Grundeinstellungen.h"

#include <controls/HVPropGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// Decides the editor of a row and how its value is stored. JaNein and NeinJa are both flags and
// differ only in where their list of choices comes from; Harnstoff is a choice kept as a number.
enum class Art { Zahl, JaNein, NeinJa, Harnstoff };

// One grid row: its title, the setting behind it, its kind and, for Zahl rows only, the limit
// handed to the number editor.
struct Zeile
{
    const char16_t *titel;
    TSettingsValue wert;
    Art art;
    int max = 0;
};

// A new setting needs just one entry here, as reading and storing both follow the table. The
// position in the table is also the position in the grid.
const Zeile kZeilen[] = {
    {u"\"deckfähig\" x Tage vorher anzeigen", sTerminDeckfaehigVorher, Art::Zahl, 100},
    {u"\"deckfähig\" wenn \"nächstes rindern\" anzeigen", sTerminDeckfaehigRindernAnzeigen,
        Art::JaNein},
    {u"\"nächstes Rindern\" nach Ablauf weitersetzen", sTerminRindernWeitersetzen, Art::JaNein},
    {u"\"nächstes rindern\" x Tage vorher anzeigen", sTerminRindernVorher, Art::Zahl, 100},
    {u"\"nächstes rindern\" x Tage nachher anzeigen", sTerminRindernNachher, Art::Zahl, 100},
    {u"\"Trächtigkeitsuntersuchung\" x Tage vorher anzeigen", sTerminTraechtigUntersuchenVorher,
        Art::Zahl, 100},
    {u"\"trockenstellen\" x Tage vorher anzeigen", sTerminTrockenVorher, Art::Zahl, 100},
    {u"\"soll kalben\" x Tage vorher anzeigen", sTerminKalbenVorher, Art::Zahl, 100},
    {u"Einheit für Harnstoff", sHarnstoffAnzeige, Art::Harnstoff},
    {u"Harnstoff - Hinweis bis x Tage nach PM anzeigen", sHarnstoffAnzeigen, Art::Zahl, 100},
    {u"Harnstoff - Hinweis Grenzwert unten (in ppm)", sHarnstoffMinimal, Art::Zahl, 1000},
    {u"Harnstoff - Hinweis Grenzwert oben (in ppm)", sHarnstoffMaximal, Art::Zahl, 1000},
    {u"Zellzahl - Hinweis bis x Tage nach PM anzeigen", sZellzahlAnzeigen, Art::Zahl, 100},
    {u"Zellzahl - Hinweis Grenzwert(in 1000)", sZellzahlMaximal, Art::Zahl, 100},
    {u"Status \"trocken\" automatisch setzen", sStatusTrockenSetzen, Art::NeinJa},
    {u"Anfüttern - Hinweis anzeigen", sTerminAnfuetternAnzeigen, Art::NeinJa},
    {u"Anfüttern x Tage vor voraussichtlicher Kalbung beginnen", sTerminAnfuettern, Art::Zahl, 100},
    {u"Anfüttern - Hinweis x Tage vor dem Termin anzeigen", sTerminAnfuetternVorher, Art::Zahl,
        100},
};

// Separates settings accessed as bool from those accessed as int; reading and storing must decide
// this alike, so both ask here.
bool istFlag(Art art)
{
    return art == Art::JaNein || art == Art::NeinJa;
}

} // namespace

TframeSettingTermine::TframeSettingTermine(QWidget *owner)
    : TframeSettingBase(owner)
    , TerminProgStart(new QCheckBox(QStringLiteral("Termine bei Programmstart anzeigen"), this))
    , TerminCompStart(
          new QCheckBox(QStringLiteral("Termine bei Start des Computers anzeigen"), this))
    , TerminListe(new QComboBox(this))
    , TerminWerte(new THVPropGrid(this))
{
    TerminWerte->setTitleValues(QStringLiteral("Parameter"));
    TerminWerte->setTitleData(QStringLiteral("Werte"));
    TerminWerte->horizontalHeader()->setStretchLastSection(true);
    // Makes the title column as wide as this text in the grid's font plus 10 pixels. The text
    // repeats a title from kZeilen and has to be changed along with it.
    const int breite = QFontMetrics(TerminWerte->font())
                           .horizontalAdvance(QStringLiteral(
                               "Anfüttern x Tage vor voraussichtlicher Kalbung beginnen"))
        + 10;
    TerminWerte->setColumnWidth(0, breite);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Terminliste:"), TerminListe);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TerminProgStart);
    layout->addWidget(TerminCompStart);
    layout->addLayout(form);
    layout->addWidget(TerminWerte, 1);
}

void TframeSettingTermine::SettingsRead()
{
    TerminCompStart->setChecked(Einstellungen->TerminCompStartAnzeigen());
    TerminProgStart->setChecked(Einstellungen->GetValueBool(sTerminProgStartAnzeigen));
    // Emptied first, so that reading again does not add the names twice; the index can be set only
    // once the entries exist.
    TerminListe->clear();
    TerminListe->addItems(Einstellungen->TerminListen());
    TerminListe->setCurrentIndex(Einstellungen->TerminListe());

    // Clearing and refilling happen as one update; leaving before endUpdate would keep the update
    // open.
    TerminWerte->beginUpdate();
    THVProperties &p = TerminWerte->properties();
    p.clear();
    for (const Zeile &z : kZeilen) {
        const QString titel = QString::fromUtf16(z.titel);
        // Every value enters the grid as text. Flags become 1 or 0, which are also the values
        // behind the Ja and Nein choices.
        const QString wert = istFlag(z.art)
            ? (Einstellungen->GetValueBool(z.wert) ? QStringLiteral("1") : QStringLiteral("0"))
            : QString::number(Einstellungen->GetValueInt(z.wert));
        switch (z.art) {
        case Art::Zahl:
            NeueZahlZeile(p, titel, wert, z.max);
            break;
        case Art::JaNein:
            NeueAuswahlZeile(p, titel, wert, JaNein());
            break;
        case Art::NeinJa:
            NeueAuswahlZeile(p, titel, wert,
                {{QStringLiteral("Nein"), QStringLiteral("0")},
                    {QStringLiteral("Ja"), QStringLiteral("1")}});
            break;
        // The unit is stored as the number of the choice: 0 for ppm, 1 for mg / dl.
        case Art::Harnstoff:
            NeueAuswahlZeile(p, titel, wert,
                {{QStringLiteral("ppm"), QStringLiteral("0")},
                    {QStringLiteral("mg / dl"), QStringLiteral("1")}});
            break;
        }
    }
    TerminWerte->endUpdate();
}

void TframeSettingTermine::SettingsStore()
{
    Einstellungen->SetTerminCompStartAnzeigen(TerminCompStart->isChecked());
    Einstellungen->SetValueBool(sTerminProgStartAnzeigen, TerminProgStart->isChecked());
    Einstellungen->SetTerminListe(TerminListe->currentIndex());
    const THVProperties &p = TerminWerte->properties();
    // Row i belongs to kZeilen[i]. The double bound guards both sides: with fewer grid rows the
    // remaining settings keep their values, and surplus rows are ignored.
    for (int i = 0; i < p.count() && i < int(std::size(kZeilen)); ++i) {
        const int zahl = GanzeZahl(p.item(i).value());
        // For flags any number other than 0 counts as true.
        if (istFlag(kZeilen[i].art))
            Einstellungen->SetValueBool(kZeilen[i].wert, zahl != 0);
        else
            Einstellungen->SetValueInt(kZeilen[i].wert, zahl);
    }
}
