/*
 * Lets the user choose a period, a station and a sort order, and lists the reports already sent.
 * The parameter dialog turns the choice into two statements in SqlSetzen and hands them to
 * Designs, which also learns there which list window to create. That window adds three actions to
 * the popup menu: deleting one entry, deleting all, and preparing a report for sending again.
 * Deleting and resending work on T_BESAMUNGSMELDUNG by the ID column of the list, so the query has
 * to keep delivering it.
 */
#include "FGesendeteBesamungsmeldungen.h"

#include "GesendeteListe.h"

#include <common/Besamungsstation.h>
#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/lists/FInternListeWahl.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kHilfe = 11120;
// Shared by both delete actions; it removes a single report, chosen by the ID parameter.
const QString kLoeschen = QStringLiteral("DELETE FROM T_BESAMUNGSMELDUNG\nWHERE ID = :ID");

// Passes the length along because a string_view need not end in a null character.
QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// One guarded action of the list window: no exception leaves the slot.
void aktion(QAction *a, QObject *ziel, const std::function<void()> &f)
{
    // With ziel as the receiver the connection ends when that object is destroyed, so f cannot run
    // on a window that is gone. The lambda keeps its own copy of f.
    QObject::connect(a, &QAction::triggered, ziel, [f] {
        try {
            f();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });
}

} // namespace

TfrmGesendeteBesamungsmeldungen::TfrmGesendeteBesamungsmeldungen(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = QStringLiteral("frmGesendeteBesamungsmeldungen"),
            .titel = QStringLiteral("Gesendete Besamungsmeldungen"),
            .hilfe = kHilfe,
            .transaktion = QStringLiteral("TAGesendeteMeldungen")})
    , Station(new QComboBox(this))
    , Sortierung(new QComboBox(this))
{
    // The span handed over runs from one month before the program date up to that date, for
    // example 15 February to 15 March. A day the shorter month lacks falls on its last day.
    ZeitraumLaden(sGesendeteBesamungsmeldungenVon, sGesendeteBesamungsmeldungenBis,
        ProgrammDatum().addMonths(-1), ProgrammDatum());
    Station->addItem(QStringLiteral("Alle Stationen"), QString());
    const QString codes = Einstellungen->GetEigenbesamungStationen();
    // The name is what the user sees; the code stored as item data is what SqlSetzen puts into the
    // filter.
    for (const auto &eintrag : BesamungsstationenListe(codes.toLatin1().toStdString(), false))
        Station->addItem(latin1(eintrag.name), latin1(BesamungsstationCode(eintrag.station)));
    Station->setCurrentIndex(0);
    // SqlSetzen goes by the position: index 1 has to remain the order by sending date.
    Sortierung->addItems({QStringLiteral("Besamung"), QStringLiteral("gesendet")});
    Sortierung->setCurrentIndex(0);

    auto *parameter = new QGridLayout;
    parameter->addWidget(new QLabel(QStringLiteral("Besamungsstation"), this), 0, 0);
    parameter->addWidget(Station, 0, 1);
    parameter->addWidget(new QLabel(QStringLiteral("Sortierung nach"), this), 1, 0);
    parameter->addWidget(Sortierung, 1, 1);
    parameter->setColumnStretch(2, 1);

    Designs->IsTierListe = false;
    Designs->StandardDesigns
        = Einstellungen->GetValueString(sGesendeteBesamungsmeldungenStandardDesigns);
    Designs->InternArt = QStringLiteral("GESENDETEBESAMUNGSMELDUNGEN");
    // These names, the table kFelder and the columns selected in SqlSetzen describe the same 13
    // fields; a change to one has to be made in all three.
    Designs->Felder = QStringLiteral("GESENDET;STATION_DISPLAY;BESAMUNGSSCHEIN;DATUM;BESNR;STIER;"
                                     "HBNR;KNR;NAME;NUMMER;ID;TIERID;WERTE");
    // Static because the two callbacks below use the table after the constructor has returned.
    static const std::pair<const char *, const char *> kFelder[]
        = {{"GESENDET", "Gesendet"}, {"STATION_DISPLAY", "Station"},
            {"BESAMUNGSSCHEIN", "Besamungsschein-Nr"}, {"DATUM", "Datum"}, {"BESNR", "Bes-Nr"},
            {"STIER", "Stier"}, {"HBNR", "HB-Nr"}, {"KNR", "KNR"}, {"NAME", "Name"},
            {"NUMMER", "Nummer"}, {"ID", "ID"}, {"TIERID", "Tier-ID"}, {"WERTE", "Werte"}};
    Designs->OnInsertFelderBildschirm = [this](int listeId) {
        for (const auto &[feld, titel] : kFelder)
            Designs->InsertListeAddFeldBildschirm(
                listeId, QString::fromLatin1(feld), QString::fromUtf8(titel), 50);
    };
    Designs->OnInsertFelderDruck = [this](int listeId) {
        for (const auto &[feld, titel] : kFelder)
            Designs->InsertListeAddFeldDruck(
                listeId, QString::fromLatin1(feld), QString::fromUtf8(titel), 0, 50);
    };
    // Hands out a factory instead of a window, so each call creates a new list for the owner
    // given.
    Designs->OnGetFormClass = [](TInternListeKlasse &klasse) {
        klasse = [](QWidget *owner) { return new TfrmListeGesendeteBesamungsmeldungen(owner); };
    };
    Aufbauen(parameter);
}

// Keeps the period and the standard designs for the next opening. Station and sort order are not
// stored; the constructor sets both to their first entry.
void TfrmGesendeteBesamungsmeldungen::ParameterSpeichern()
{
    ZeitraumSpeichern(sGesendeteBesamungsmeldungenVon, sGesendeteBesamungsmeldungenBis);
    Einstellungen->SetValueString(
        sGesendeteBesamungsmeldungenStandardDesigns, Designs->StandardDesigns);
}

// Builds the screen query and the short animal query from one common source, so both cover the
// same rows in the same order.
void TfrmGesendeteBesamungsmeldungen::SqlSetzen()
{
    const auto [a, b] = Zeitraum();
    // The code comes from the program's own station table; checked all the same, since it
    // is part of the statement text the list designs keep.
    static const QRegularExpression kCode(QStringLiteral("^[A-Z]+$"));
    const QString code = Station->currentData().toString();
    // Only a code made up entirely of capital letters gives a filter: ABC becomes WHERE STATION =
    // 'ABC'. Without a match the condition is left out and all stations are listed.
    const QString filter = kCode.match(code).hasMatch()
        ? QStringLiteral("WHERE STATION = '%1'").arg(code)
        : QString();
    const QString ordnung = Sortierung->currentIndex() == 1
        ? QStringLiteral(
            "ORDER BY GESENDET NULLS LAST, BESAMUNGSSCHEIN NULLS LAST, DATUM NULLS LAST")
        : QStringLiteral("ORDER BY DATUM NULLS LAST, BESAMUNGSSCHEIN NULLS LAST");
    // The procedure receives the day after the chosen end, so 31 March is passed as 1 April. An
    // invalid end date is passed on unchanged, without adding a day.
    const QString quelle = QStringLiteral("FROM P_GET_BESGESENDET(%1, %2) %3 %4")
                               .arg(DatumArgument(a), DatumArgument(b.isValid() ? b.addDays(1) : b),
                                   filter, ordnung);
    Designs->SQL = QStringLiteral("SELECT GESENDET, STATION_DISPLAY, BESAMUNGSSCHEIN,\n"
                                  "DATUM, BESNR, STIER, HBNR, KNR, NAME, NUMMER, ID, TIERID, "
                                  "WERTE\n")
        + quelle;
    // Here ID is the animal's number, whereas in the statement above ID is the number of the
    // report.
    Designs->SQL_SW = QStringLiteral("SELECT TIERID ID, NAME, NUMMER\n") + quelle;
    Designs->TitelExt = ZeitraumTitel();
}

TfrmListeGesendeteBesamungsmeldungen::TfrmListeGesendeteBesamungsmeldungen(QWidget *parent)
    : TfrmListeNormal(parent)
{
    setObjectName(QStringLiteral("frmListeGesendeteBesamungsmeldungen"));
    SetzeHilfeKontext(this, kHilfe);
    // UpdateAktionen finds the actions by these object names, so the texts have to be the same in
    // both places.
    QAction *eintrag
        = NeueAktion(QStringLiteral("actEintragLoeschen"), QStringLiteral("Eintrag löschen"));
    QAction *alle = NeueAktion(
        QStringLiteral("actAlleEintraegeLoeschen"), QStringLiteral("Alle Einträge löschen"));
    QAction *erneut = NeueAktion(
        QStringLiteral("actMeldungErneutSenden"), QStringLiteral("Meldung erneut senden"));
    ListePopup()->addSeparator();
    ListePopup()->addAction(eintrag);
    ListePopup()->addAction(alle);
    ListePopup()->addSeparator();
    ListePopup()->addAction(erneut);
    aktion(eintrag, this, [this] { EintragLoeschen(); });
    aktion(alle, this, [this] { AlleEintraegeLoeschen(); });
    aktion(erneut, this, [this] { MeldungErneutSenden(); });
}

// The base class goes first; then the three own actions are enabled only while the list is open
// and has rows.
void TfrmListeGesendeteBesamungsmeldungen::UpdateAktionen()
{
    TfrmListeNormal::UpdateAktionen();
    const bool zeilen = QDaten().isOpen() && !QDaten().isEmpty();
    for (const char *name :
        {"actEintragLoeschen", "actAlleEintraegeLoeschen", "actMeldungErneutSenden"})
        Aktion(QString::fromLatin1(name))->setEnabled(zeilen);
}

void TfrmListeGesendeteBesamungsmeldungen::EintragLoeschen()
{
    LoescheFokussiertenEintrag(*this, kLoeschen);
}

void TfrmListeGesendeteBesamungsmeldungen::AlleEintraegeLoeschen()
{
    LoescheAlleEintraege(*this, kLoeschen);
}

// Leaves the sent report as it is and inserts a second one for the same insemination and animal
// with GESENDET set to NULL, which makes it pending. The original therefore stays in this list.
void TfrmListeGesendeteBesamungsmeldungen::MeldungErneutSenden()
{
    if (!QDaten().isOpen() || QDaten().isEmpty() || QDaten().currentRow() < 0)
        return;
    const int id = QDaten().field(QStringLiteral("ID")).asInt(-1);
    db::Transaction ta(DM->Datenbank(), {}, QStringLiteral("TABesErneutSenden"));
    db::Query lesen(
        ta, QStringLiteral("SELECT BESAMUNG, TIER FROM T_BESAMUNGSMELDUNG WHERE ID = :ID"));
    lesen.setParam(QStringLiteral("ID"), id);
    lesen.execute();
    // Covers two cases with one message: the report has been deleted since the list was read, or
    // it no longer refers to an insemination.
    if (!lesen.next() || lesen.field(QStringLiteral("BESAMUNG")).isNull()) {
        ZeigeMeldung(QStringLiteral("Diese Meldung kann nicht erneut gesendet werden,\rda die "
                                    "dazugehörige Besamung nicht mehr vorhanden ist.\rGeben Sie "
                                    "statt dessen eine manuelle Meldung ein."),
            MsgDlgType::Information, MsgDlgBtn::OK);
        return;
    }
    // Both values are copied before the query is closed and go into the new row unchanged.
    const db::Value besamung = lesen.field(QStringLiteral("BESAMUNG")).value();
    const db::Value tier = lesen.field(QStringLiteral("TIER")).value();
    lesen.close();
    db::Query neu(ta,
        QStringLiteral("INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, GESENDET, "
                       "WERTE)\rVALUES (:BESAMUNG, :TIER, NULL, '')"));
    neu.setParam(QStringLiteral("BESAMUNG"), besamung);
    neu.setParam(QStringLiteral("TIER"), tier);
    neu.execute();
    // Refresh and message come after the commit, so if the insert or the commit throws, success is
    // not announced; the exception is handled in aktion.
    ta.commit();
    UpdateListe();
    ZeigeMeldung(QStringLiteral("Die Meldung wurde erneut vorbereitet."), MsgDlgType::Information,
        MsgDlgBtn::OK);
}
