/*
 * Turns a chosen period and a set of report kinds into the SQL behind the list chooser, and
 * supplies the list window in which the shown entries can be deleted. The dialog's constructor
 * restores the settings and describes the list to Designs; ParameterSpeichern() writes the same
 * settings back, and SqlSetzen() builds both queries from Argumente(). Loading and saving walk
 * through Arten(), which ties a check box to its setting. The list window comes from the factory
 * stored in Designs->OnGetFormClass.
 */
#include "FGesendeteHITMeldungen.h"

#include "GesendeteListe.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/lists/FInternListeWahl.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenTools.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 11100;
// Bound to one ID. The single delete and the delete-all action hand this same statement to their
// helpers, so a change here affects both.
const QString kLoeschen = QStringLiteral("DELETE FROM T_HIT_GESENDET WHERE ID = :ID");

} // namespace

TfrmGesendeteHITMeldungen::TfrmGesendeteHITMeldungen(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = QStringLiteral("frmGesendeteHITMeldungen"),
            .titel = QStringLiteral("Gesendete HIT Meldungen"),
            .hilfe = kHilfe,
            .transaktion = QStringLiteral("TAGesendeteMeldungen")})
    , Geburt(new QCheckBox(QStringLiteral("Geburt"), this))
    , Zugang(new QCheckBox(QStringLiteral("Zugang"), this))
    , Abgang(new QCheckBox(QStringLiteral("Abgang"), this))
    , Ausfuhr(new QCheckBox(QStringLiteral("Ausfuhr"), this))
    , Tod(new QCheckBox(QStringLiteral("Tod"), this))
    , Importmarkierung(new QCheckBox(QStringLiteral("Importmarkierung"), this))
    , OhrmarkenNachbestellung(new QCheckBox(QStringLiteral("Ohrmarken-Nachbestellung"), this))
{
    // The dates passed along run from one month before the program date to the program date.
    // addMonths() stays inside the shorter month: 31.03.2023 gives 28.02.2023.
    ZeitraumLaden(sGesendeteHITMeldungenVon, sGesendeteHITMeldungenBis,
        ProgrammDatum().addMonths(-1), ProgrammDatum());
    auto *gruppe = new QGroupBox(QStringLiteral("Meldungen"), this);
    auto *arten = new QGridLayout(gruppe);
    int i = 0;
    for (const auto &[box, setting] : Arten()) {
        box->setChecked(Einstellungen->GetValueBool(setting));
        // Fills the grid column by column, four boxes high: indexes 0 to 3 (Geburt to Ausfuhr) go
        // to column 0, and index 4 (Tod) starts column 1 at row 0.
        arten->addWidget(box, i % 4, i / 4);
        ++i;
    }
    auto *parameter = new QVBoxLayout;
    parameter->addWidget(gruppe);

    Designs->IsTierListe = false;
    Designs->StandardDesigns = Einstellungen->GetValueString(sGesendeteHITMeldungenStandardDesigns);
    Designs->InternArt = QStringLiteral("GESENDETEHITMELDUNGEN");
    // These nine names must match the columns selected in SqlSetzen(), including the alias TIERID.
    // The captions set below cover the same nine in display order.
    Designs->Felder
        = QStringLiteral("ID;GESENDET;MELDUNG;TIER;BETRIEB;SCHWERE;ERGEBNIS;WERTE;TIERID");
    Designs->SetStandardFelder({{u"GESENDET"_s, u"Gesendet"_s}, {u"MELDUNG"_s, u"Meldung"_s},
        {u"TIER"_s, u"Tier"_s}, {u"BETRIEB"_s, u"Betrieb"_s}, {u"SCHWERE"_s, u"Schwere"_s},
        {u"ERGEBNIS"_s, u"Ergebnis"_s}, {u"WERTE"_s, u"Werte"_s}, {u"TIERID"_s, u"Tier-ID"_s},
        {u"ID"_s, u"ID"_s}});
    Designs->OnGetFormClass = [](TInternListeKlasse &klasse) {
        klasse = [](QWidget *owner) { return new TfrmListeGesendeteHITMeldungen(owner); };
    };
    Aufbauen(parameter);
}

std::vector<std::pair<QCheckBox *, TSettingsValue>> TfrmGesendeteHITMeldungen::Arten() const
{
    // The order decides the place of the boxes in the dialog, not the order of the SQL arguments.
    // A new kind needs an entry here to be loaded and saved, and its own flag in Argumente().
    return {{Geburt, sGesendeteHITMeldungenGeburt}, {Zugang, sGesendeteHITMeldungenZugang},
        {Abgang, sGesendeteHITMeldungenAbgang}, {Ausfuhr, sGesendeteHITMeldungenAusfuhr},
        {Tod, sGesendeteHITMeldungenTod},
        {Importmarkierung, sGesendeteHITMeldungenImportmarkierung},
        {OhrmarkenNachbestellung, sGesendeteHITMeldungenOhrmarkenNachbestellung}};
}

void TfrmGesendeteHITMeldungen::ParameterSpeichern()
{
    ZeitraumSpeichern(sGesendeteHITMeldungenVon, sGesendeteHITMeldungenBis);
    for (const auto &[box, setting] : Arten())
        Einstellungen->SetValueBool(setting, box->isChecked());
    Einstellungen->SetValueString(sGesendeteHITMeldungenStandardDesigns, Designs->StandardDesigns);
}

QString TfrmGesendeteHITMeldungen::Argumente() const
{
    // Joins two dates and seven flags by position. Importmarkierung stands before Abgang here,
    // unlike in Arten(); swapping flags would still give valid SQL but filter by the wrong kind.
    const auto [a, b] = Zeitraum();
    auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("'T'") : QStringLiteral("'F'");
    };
    // The end goes in as the following day, so a period up to 31.03. passes 01.04.; an invalid end
    // date is passed on as it is.
    return QStringList{DatumArgument(a), DatumArgument(b.isValid() ? b.addDays(1) : b),
        flag(Geburt), flag(Zugang), flag(Importmarkierung), flag(Abgang), flag(Ausfuhr), flag(Tod),
        flag(OhrmarkenNachbestellung)}
        .join(QStringLiteral(", "));
}

void TfrmGesendeteHITMeldungen::SqlSetzen()
{
    const QString argumente = Argumente();
    // The left join keeps reports whose ear tag matches no animal in T_STAMMDATEN; their TIERID is
    // then null.
    Designs->SQL = QStringLiteral(
        "SELECT H.ID, H.GESENDET, H.MELDUNG, H.TIER, H.BETRIEB, H.SCHWERE, H.ERGEBNIS, H.WERTE, "
        "S.ID TIERID FROM P_GET_HITGESENDET(%1) H LEFT JOIN T_STAMMDATEN S ON S.NUMMER_NUM = "
        "HVBO_ENCODELOM(H.TIER)")
                       .arg(argumente);
    // The inner join yields the animals behind the reports, so a report without a match in
    // T_STAMMDATEN drops out here although the list above shows it.
    Designs->SQL_SW = QStringLiteral(
        "SELECT S.ID, S.NAME, S.NUMMER FROM P_GET_HITGESENDET(%1) H JOIN T_STAMMDATEN S ON "
        "S.NUMMER_NUM = HVBO_ENCODELOM(H.TIER) WHERE S.ID IS NOT NULL")
                          .arg(argumente);
    Designs->TitelExt = ZeitraumTitel();
}

TfrmListeGesendeteHITMeldungen::TfrmListeGesendeteHITMeldungen(QWidget *parent)
    : TfrmListeNormal(parent)
{
    setObjectName(QStringLiteral("frmListeGesendeteHITMeldungen"));
    SetzeHilfeKontext(this, kHilfe);
    QAction *eintrag
        = NeueAktion(QStringLiteral("actEintragLoeschen"), QStringLiteral("Eintrag löschen"));
    QAction *alle
        = NeueAktion(QStringLiteral("actAlleLoeschen"), QStringLiteral("Alle Einträge löschen"));
    ListePopup()->addSeparator();
    ListePopup()->addAction(eintrag);
    ListePopup()->addAction(alle);
    // Qt does not support exceptions that leave a slot, so a failed deletion is caught here and
    // passed to the global handler.
    connect(eintrag, &QAction::triggered, this, [this] {
        try {
            EintragLoeschen();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });
    connect(alle, &QAction::triggered, this, [this] {
        try {
            AlleLoeschen();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });
}

void TfrmListeGesendeteHITMeldungen::UpdateAktionen()
{
    TfrmListeNormal::UpdateAktionen();
    // isOpen() is tested first so that isEmpty() is asked of an open dataset only. The action
    // names must equal those given to NeueAktion() in the constructor.
    const bool zeilen = QDaten().isOpen() && !QDaten().isEmpty();
    Aktion(QStringLiteral("actEintragLoeschen"))->setEnabled(zeilen);
    Aktion(QStringLiteral("actAlleLoeschen"))->setEnabled(zeilen);
}

void TfrmListeGesendeteHITMeldungen::EintragLoeschen()
{
    LoescheFokussiertenEintrag(*this, kLoeschen);
}

void TfrmListeGesendeteHITMeldungen::AlleLoeschen()
{
    LoescheAlleEintraege(*this, kLoeschen);
}
