/*
 * Lists completed appointments for a chosen period and lets the user remove them from the list.
 * The dialog loads its period and two boxes from the settings, turns them into the SQL for
 * P_GET_ERLEDIGTE_TERMINE and names the list window to open. That window's two delete actions both
 * end in loesche, which works in its own transaction and reloads the list after the commit. Fixed
 * and per-animal entries share the list but live in different tables, so each row is reduced to an
 * Eintrag, an id plus the flag that selects the table.
 */
#include "FErledigteTermine.h"

#include "herd/DialogHilfen.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 11110;

// A date for the procedure's text argument: ISO (the procedure casts it), empty for none.
QString argument(const QDate &datum)
{
    return datum.isValid() ? datum.toString(Qt::ISODate) : QString();
}

} // namespace

TfrmErledigteTermine::TfrmErledigteTermine(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = QStringLiteral("frmErledigteTermine"),
            .titel = QStringLiteral("Erledigte Termine"),
            .hilfe = kHilfe,
            .transaktion = QStringLiteral("TAErledigteTermine")})
    , Tierbezogene(new QCheckBox(QStringLiteral("Tierbezogene"), this))
    , Feste(new QCheckBox(QStringLiteral("Feste"), this))
{
    // The keys read here are the ones ParameterSpeichern writes; change both together.
    ZeitraumLaden(sErledigteTermineVon, sErledigteTermineBis, std::nullopt, std::nullopt);
    Tierbezogene->setChecked(Einstellungen->GetValueBool(sErledigteTermineTierbezogene));
    Feste->setChecked(Einstellungen->GetValueBool(sErledigteTermineFeste));
    auto *gruppe = new QGroupBox(QStringLiteral("Termine"), this);
    auto *arten = new QHBoxLayout(gruppe);
    arten->addWidget(Tierbezogene);
    arten->addWidget(Feste);
    arten->addStretch();
    auto *parameter = new QVBoxLayout;
    parameter->addWidget(gruppe);

    Designs->IsTierListe = true;
    Designs->StandardDesigns = Einstellungen->GetValueString(sErledigteTermineStandardDesigns);
    Designs->InternArt = QStringLiteral("ERLEDIGTETERMINE");
    // These names must match the column names of the SELECT in SqlSetzen, where TIER is renamed to
    // TIERID. The list window looks up ID and TIERID by name as well.
    Designs->Felder = QStringLiteral("ID;TIERID;KNR;NAME;NUMMER;DATUM;ERLEDIGT;TEXT;BEMERKUNG");
    Designs->SetStandardFelder({{u"ID"_s, u"ID"_s}, {u"TIERID"_s, u"Tier-ID"_s},
        {u"KNR"_s, u"KNR"_s}, {u"NAME"_s, u"Name"_s}, {u"NUMMER"_s, u"Nummer"_s},
        {u"DATUM"_s, u"Datum"_s}, {u"TEXT"_s, u"Text"_s}, {u"ERLEDIGT"_s, u"Erledigt"_s},
        {u"BEMERKUNG"_s, u"Bemerkung"_s}});
    Designs->OnGetFormClass = [](TInternListeKlasse &klasse) {
        klasse = [](QWidget *owner) { return new TfrmListeErledigteTermine(owner); };
    };
    Aufbauen(parameter);
}

void TfrmErledigteTermine::ParameterSpeichern()
{
    ZeitraumSpeichern(sErledigteTermineVon, sErledigteTermineBis);
    Einstellungen->SetValueBool(sErledigteTermineTierbezogene, Tierbezogene->isChecked());
    Einstellungen->SetValueBool(sErledigteTermineFeste, Feste->isChecked());
    Einstellungen->SetValueString(sErledigteTermineStandardDesigns, Designs->StandardDesigns);
}

void TfrmErledigteTermine::SqlSetzen()
{
    // Either end may be empty and then reaches the procedure as ''. For 1 to 31 May 2024 the text
    // becomes '2024-05-01','2024-06-01'.
    const auto [a, b] = Zeitraum();
    // The end is inclusive: the procedure gets the day after it. The arguments are made from
    // date values and the two boxes only.
    const QString datum
        = QStringLiteral("'%1','%2'").arg(argument(a), argument(b.isValid() ? b.addDays(1) : b));
    auto flag = [](const QCheckBox *box) {
        return box->isChecked() ? QStringLiteral("'T'") : QStringLiteral("'F'");
    };
    const QString ordnung
        = QStringLiteral(" ORDER BY ERLEDIGT NULLS LAST, NUMMER NULLS LAST, TEXT NULLS LAST");
    // %1 carries both dates with their comma, so the procedure receives four arguments from three
    // placeholders.
    Designs->SQL = QStringLiteral("SELECT ID, TIER TIERID, KNR, NAME, NUMMER, DATUM, TEXT, "
                                  "ERLEDIGT, BEMERKUNG FROM P_GET_ERLEDIGTE_TERMINE(%1,%2,%3)")
                       .arg(datum, flag(Tierbezogene), flag(Feste))
        + ordnung;
    // Here ID is the animal, not the appointment. The fixed box is ignored and 'F' is passed,
    // because fixed entries have no animal to return. The shared ordering uses columns that this
    // SELECT does not output.
    Designs->SQL_SW = QStringLiteral("SELECT TIER ID, NAME, NUMMER FROM "
                                     "P_GET_ERLEDIGTE_TERMINE(%1,%2,'F')")
                          .arg(datum, flag(Tierbezogene))
        + ordnung;
    Designs->TitelExt = ZeitraumTitel();
}

TfrmListeErledigteTermine::TfrmListeErledigteTermine(QWidget *parent)
    : TfrmListeNormal(parent)
{
    setObjectName(QStringLiteral("frmListeErledigteTermine"));
    SetzeHilfeKontext(this, kHilfe);
    QAction *einer
        = NeueAktion(QStringLiteral("actEintragLoeschen"), QStringLiteral("Eintrag löschen"));
    QAction *alle
        = NeueAktion(QStringLiteral("actAlleLoeschen"), QStringLiteral("Alle Einträge löschen"));
    ListePopup()->addSeparator();
    ListePopup()->addAction(einer);
    ListePopup()->addAction(alle);
    connect(einer, &QAction::triggered, this, [this] { Sicher([this] { EintragLoeschen(); }); });
    connect(alle, &QAction::triggered, this, [this] { Sicher([this] { AlleLoeschen(); }); });
}

void TfrmListeErledigteTermine::UpdateAktionen()
{
    TfrmListeNormal::UpdateAktionen();
    // Both actions depend on there being rows, not on a selected one; EintragLoeschen tests the
    // current row itself.
    const bool zeilen = QDaten().isOpen() && !QDaten().isEmpty();
    Aktion(QStringLiteral("actEintragLoeschen"))->setEnabled(zeilen);
    Aktion(QStringLiteral("actAlleLoeschen"))->setEnabled(zeilen);
}

// Reads by row index, so the current row of the list does not move. A row without an animal counts
// as fixed, and so does every row when the TIERID column is absent. The id means T_TERMINE.ID for
// a fixed entry and T_TERMINE_ERLEDIGEN.ID otherwise, so it must not be used without the flag.
TfrmListeErledigteTermine::Eintrag TfrmListeErledigteTermine::eintrag(int row) const
{
    const db::DataSet &daten = QDaten();
    const int id = daten.fieldIndex(QStringLiteral("ID"));
    const int tier = daten.fieldIndex(QStringLiteral("TIERID"));
    return {db::Field(QString(), daten.value(row, id)).asInt(-1),
        tier < 0 || db::Field(QString(), daten.value(row, tier)).isNull()};
}

void TfrmListeErledigteTermine::loesche(const QList<Eintrag> &eintraege, bool laufendeBehalten)
{
    setEnabled(false);
    // Enables the window again on every way out, also when a statement throws.
    const auto wieder = qScopeGuard([this] { setEnabled(true); });
    // All or nothing: one transaction for the whole walk.
    db::Transaction ta(DM->Datenbank(), {}, QStringLiteral("TAErledigteLoeschen"));
    // A series with occurrences after the one marked done still runs.
    const QString laeuft = QStringLiteral(
        "EXISTS (SELECT 1 FROM T_TERMINE_WIEDERHOLEN W WHERE W.TERMIN_ID = T.ID AND "
        "W.INTERVALL > 0 AND (W.BIS IS NULL OR W.BIS > COALESCE(T.ERLEDIGT_TERMIN, T.ERLEDIGT)))");
    // With laufendeBehalten a series that still runs survives this DELETE. Done for 1 June and
    // ending 30 June, it stays; ending 1 June, it is deleted. An empty BIS means it runs without
    // end.
    db::Query feste(ta,
        laufendeBehalten
            ? QStringLiteral("DELETE FROM T_TERMINE T WHERE T.ID = :ID AND NOT ") + laeuft
            : QStringLiteral("DELETE FROM T_TERMINE WHERE ID = :ID"));
    // The counterpart of the DELETE above: the same condition without NOT, so a fixed appointment
    // is either hidden or deleted, not both.
    db::Query festeAus(ta,
        QStringLiteral("UPDATE T_TERMINE T SET AUSGEBLENDET = 'T' WHERE T.ID = :ID AND ")
            + laeuft);
    // The row of a per-animal entry is the occurrence's done state: it only leaves the list.
    db::Query tiere(
        ta, QStringLiteral("UPDATE T_TERMINE_ERLEDIGEN SET AUSGEBLENDET = 'T' WHERE ID = :ID"));
    for (const bool fest : {true, false}) {
        for (const Eintrag &e : eintraege) {
            if (e.fest != fest)
                continue;
            // Both statements run for each fixed id, and their conditions decide in the database
            // which one takes effect. No earlier query is needed to tell the two cases apart.
            if (fest && laufendeBehalten) {
                festeAus.setParam(QStringLiteral("ID"), e.id);
                festeAus.execute();
            }
            db::Query &q = fest ? feste : tiere;
            q.setParam(QStringLiteral("ID"), e.id);
            q.execute();
        }
    }
    ta.commit();
    // Runs after the commit, so that the reload can see the changes.
    UpdateListe();
}

void TfrmListeErledigteTermine::EintragLoeschen()
{
    if (!QDaten().isOpen() || QDaten().isEmpty() || QDaten().currentRow() < 0)
        return;
    const Eintrag e = eintrag(QDaten().currentRow());
    // A fixed appointment is removed as a whole, also from the administration: ask first.
    if (e.fest
        && ZeigeFrage(QStringLiteral("Dies ist ein fester Termin: er wird ganz gelöscht, auch "
                                     "aus der Termin Verwaltung.\nWollen Sie ihn wirklich "
                                     "löschen?"),
               1)
            != ModalResult::Yes)
        return;
    // False deletes the whole appointment even if its series still runs, which is what the
    // question announced. A per-animal entry is only hidden, so it gets no question.
    loesche({e}, false);
}

void TfrmListeErledigteTermine::AlleLoeschen()
{
    if (!QDaten().isOpen() || QDaten().isEmpty())
        return;
    if (ZeigeFrage(QStringLiteral("Sollen wirklich alle Einträge gelöscht werden?"), 1)
        != ModalResult::Yes)
        return;
    // Collects all rows before anything is changed; loesche then works on this copy and not on the
    // open list.
    QList<Eintrag> eintraege;
    for (int r = 0; r < QDaten().rowCount(); ++r)
        eintraege << eintrag(r);
    // True spares running series: clearing the list hides them but keeps their future occurrences.
    loesche(eintraege, true);
}
