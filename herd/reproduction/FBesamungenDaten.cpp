// What the insemination dialog reads and writes.
#include "FBesamungen.h"

#include "FBesamungenPrivate.h"
#include "herd/BemerkungsWahl.h"
#include "herd/Sicherungspunkt.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"
#include "herd/bulls/FPortionWahl.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/HVDateEditPruefung.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Error.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The length is passed along, so the conversion does not depend on a terminating zero behind the
// characters.
QString stationsCode(TBesamungsstation station)
{
    return QString::fromLatin1(
        BesamungsstationCode(station).data(), qsizetype(BesamungsstationCode(station).size()));
}

void faerben(QWidget *w, bool aktiv)
{
    w->setEnabled(aktiv);
}

} // namespace

// All numbers go into one update: if one of them fails, the update is rolled back and the error
// passed on. An empty list opens no update at all.
void ScheinNummernSpeichern(const QList<TScheinNummer> &nummern)
{
    if (nummern.isEmpty() || !Einstellungen)
        return;
    Einstellungen->StartUpdate();
    try {
        for (const TScheinNummer &n : nummern)
            Einstellungen->SetBesamungsscheinNummer(n.station, n.nummer);
    } catch (...) {
        Einstellungen->RollbackUpdate();
        throw;
    }
    Einstellungen->EndeUpdate();
}

// Only a pointer is kept, so the transaction must outlive the dialog's use of it. speichern also
// compares this pointer to decide whether it commits itself or leaves that to the caller.
void TfrmBesamungen::SetzeTransaktion(db::Transaction &transaktion)
{
    d->ta = &transaktion;
}

// A setting of nothing but spaces counts as no station.
bool TfrmBesamungen::eigenAn() const
{
    return Einstellungen && !Einstellungen->GetEigenbesamungStationen().trimmed().isEmpty();
}

// baEdit with id -1 is not new in this sense although it inserts a row, so it gets neither a
// portion booking nor a report.
bool TfrmBesamungen::neu() const
{
    return d->art != baEdit;
}

// Decides whether a portion is required, booked and reported. An existing insemination with a
// portion has the radio button checked too, but returns false here, so saving a correction does
// not book the portion a second time.
bool TfrmBesamungen::eigen() const
{
    return eigenAn() && ui->eigen->isChecked() && neu();
}

// The order matters: the transaction, animal and art come first, then the data set, lactation and
// station, because neueZeile needs all of them. The portion and the radio buttons follow, and
// updateEigenbesamung comes last since it reads them.
void TfrmBesamungen::Init(
    int tier, const QDate &gebDat, int kalbung, TBesamungenArt art, int id, int nr)
{
    if (!d->ta)
        d->ta = &DM->TAStammdaten();
    Ui &u = *ui;
    u.datum->setFocus();
    d->tier = tier;
    d->geburt = gebDat;
    d->kalbung = kalbung;
    d->art = art;
    u.naechste->setVisible(art == baNeuTier);

    d->qBesamung = std::make_unique<db::DataSet>(*d->ta);
    db::DataSet &q = *d->qBesamung;
    q.setTable({.table = QStringLiteral("T_BESAMUNGEN"),
        .columns = {QStringLiteral("TIER"), QStringLiteral("DATUM"), QStringLiteral("NR"),
            QStringLiteral("STIER"), QStringLiteral("NUMMER"), QStringLiteral("BEMERKUNG"),
            QStringLiteral("BESAMUNGSSCHEIN_NR"), QStringLiteral("BES_NR_BY"),
            QStringLiteral("EJAKULAT_NR"), QStringLiteral("DOPPELBESAMUNG"),
            QStringLiteral("PRUEFBULLE")},
        .where = QStringLiteral("ID = :ID"),
        .generator = QStringLiteral("G_BESAMUNGEN")});
    // No row has the id -1, so the set opens empty and is ready for the row neueZeile appends.
    q.setParam(QStringLiteral("ID"), art == baEdit ? id : -1);
    // The checks hang on the post itself. If testBesamung throws, the row is not written.
    q.beforePost = [this](db::DataSet &ds) { testBesamung(ds); };
    q.open();

    d->laktation = LaktationsBereich(*d->ta, tier, kalbung);
    // Only a starting value: as soon as a portion is shown, portionAnzeigen replaces it with the
    // station of that portion.
    d->station = Einstellungen
        ? ErsteEigenbesamungStation(Einstellungen->GetEigenbesamungStationen())
        : bsCRV;
    d->qStiere = std::make_unique<db::DataSet>(*d->ta);
    d->qStiere->setSql(
        {.select = QStringLiteral(
             "SELECT * FROM V_STIER_WAHL ORDER BY STIER NULLS LAST, NUMMER NULLS LAST")});
    bemerkungenLaden();

    // The controls are of different classes without a common type used here, so the lambda is
    // generic and needs only the two setters.
    const auto binde = [&q](auto *control, const char *feld) {
        control->setDataSet(&q);
        control->setDataField(QString::fromLatin1(feld));
    };
    binde(u.datum, "DATUM");
    binde(u.nr, "NR");
    binde(u.stier, "STIER");
    binde(u.hbNr, "NUMMER");
    binde(u.bemerkung, "BEMERKUNG");
    binde(u.scheinNr, "BESAMUNGSSCHEIN_NR");
    binde(u.besNrBy, "BES_NR_BY");
    binde(u.ejakulatNr, "EJAKULAT_NR");
    binde(u.doppel, "DOPPELBESAMUNG");
    binde(u.pruefbulle, "PRUEFBULLE");

    // With nr = 3 the row gets number 3 and no number is worked out; with nr = 0 neueZeile
    // determines it.
    if (art == baEdit && id < 0) {
        // Without a number of its own (an empty list) the row takes the next one.
        neueZeile(nr < 1);
        if (nr >= 1)
            q.setValue(QStringLiteral("NR"), nr);
    } else if (art != baEdit) {
        neueZeile(true);
    }

    d->aktPortion = -1;
    u.artPanel->setVisible(eigenAn());
    u.eigenPanel->setVisible(eigenAn());
    // Whether an insemination is own or bought in can be chosen only for a new one; for a stored
    // one it follows from its booked portion.
    u.fremd->setEnabled(neu());
    u.eigen->setEnabled(neu());
    if (!eigenAn()) {
        u.fremd->setChecked(true);
    } else if (neu()) {
        u.eigen->setChecked(true);
        u.teilung->setCurrentIndex(0);
    } else {
        // A row in T_CONTAINER_VERWENDUNG marks the insemination as own. If the id was not found,
        // the parameter is null, matches nothing, and the insemination is shown as bought in.
        db::Query v(*d->ta,
            QStringLiteral("SELECT PORTIONSTEILUNG, PORTION FROM T_CONTAINER_VERWENDUNG\n"
                           "WHERE BESAMUNG = :ID"));
        v.setParam(QStringLiteral("ID"),
            q.isEmpty() ? db::Value{} : q.field(QStringLiteral("ID")).value());
        v.execute();
        if (v.next()) {
            u.eigen->setChecked(true);
            u.teilung->setCurrentIndex(PortionsteilungIndex(v.field(0).asString()));
            d->aktPortion = v.field(1).asInt(-1);
        } else {
            u.fremd->setChecked(true);
        }
        v.close();
        // Also called with aktPortion at -1, which finds no portion and clears the label.
        portionAnzeigen();
    }
    updateEigenbesamung();
}

// Leaves the set in Insert state with the animal and both flags set. The number is optional
// because Init may have been given one.
void TfrmBesamungen::neueZeile(bool mitNummer)
{
    db::DataSet &q = *d->qBesamung;
    q.append();
    q.setValue(QStringLiteral("TIER"), d->tier);
    q.setValue(QStringLiteral("DOPPELBESAMUNG"), QStringLiteral("F"));
    q.setValue(QStringLiteral("PRUEFBULLE"), QStringLiteral("F"));
    if (!mitNummer)
        return;
    // The next number and the station's own number are both derived from the inseminations in the
    // lactation, so d->laktation and d->station must be set before.
    const TBesamungsStand stand = BesamungsStand(*d->ta, d->tier, d->laktation);
    const int nr = NeueBesamungNr(stand);
    q.setValue(QStringLiteral("NR"), nr);
    if (eigenAn())
        q.setValue(QStringLiteral("BES_NR_BY"), BesNrBy(d->station, nr, stand.anzahl));
}

// Called again after "n. Bes.", so that a remark just stored is offered for the next insemination.
void TfrmBesamungen::bemerkungenLaden()
{
    ui->bemerkungen->laden(*d->ta,
        QStringLiteral("SELECT BEMERKUNG FROM T_BESAMUNGEN\n"
                       "WHERE BEMERKUNG IS NOT NULL ORDER BY BEMERKUNG"));
}

void TfrmBesamungen::stierlisteLaden()
{
    Ui &u = *ui;
    db::DataSet &s = *d->qStiere;
    // For a new own insemination the bull comes from the portion. Closing the list also switches
    // off the key handling for the bull field in eventFilter.
    if (eigen()) {
        s.close();
        u.stiere->setEnabled(false);
        u.stiereGruppe->setEnabled(false);
        u.stiereGruppe->setTitle(QStringLiteral("vorhandene Stiere"));
        return;
    }
    // The list may still be open from an earlier call; closing it first makes open read it again.
    s.close();
    s.open();
    u.stiere->setDataSet(s);
    u.stiere->setEnabled(true);
    u.stiereGruppe->setEnabled(true);
    u.stiereGruppe->setTitle(QStringLiteral("%1 Stiere gefunden").arg(s.rowCount()));
}

void TfrmBesamungen::updateEigenbesamung()
{
    Ui &u = *ui;
    // True only for a new own insemination: the portion can be chosen, and the bull and herd-book
    // number are locked because they come from it.
    const bool portionFelder = eigen();
    for (QWidget *w : {static_cast<QWidget *>(u.portion), static_cast<QWidget *>(u.portionWahl),
             static_cast<QWidget *>(u.teilung)})
        faerben(w, portionFelder);
    faerben(u.stier, !portionFelder);
    faerben(u.hbNr, !portionFelder);
    // Wider than portionFelder: on a stored insemination the ejaculate number, double insemination
    // and test bull stay open to correction while its portion stays fixed. On a new bought-in one
    // both are false.
    const bool eigenFelder = (eigenAn() && u.eigen->isChecked()) || !neu();
    for (QWidget *w : {static_cast<QWidget *>(u.besNrBy), static_cast<QWidget *>(u.besNrInfo),
             static_cast<QWidget *>(u.doppel), static_cast<QWidget *>(u.ejakulatNr),
             static_cast<QWidget *>(u.pruefbulle)})
        faerben(w, eigenFelder);
    // Has the last word over the state portionAnzeigen gives this field, which is why that method
    // is called before this one.
    faerben(u.scheinNr, eigenFelder && d->aktPortion > 0);
    stierlisteLaden();
}

void TfrmBesamungen::SetzeEigenbesamung(bool eigenbesamung)
{
    (eigenbesamung ? ui->eigen : ui->fremd)->setChecked(true);
    updateEigenbesamung();
}

void TfrmBesamungen::PortionWaehlen()
{
    TfrmPortionWahl wahl(this);
    // Cancelling leaves the insemination and its portion as they were. Even an accepted dialog may
    // return no portion, so that is checked as well.
    wahl.Init(neu());
    wahl.GeheZuPortion(d->aktPortion);
    if (wahl.exec() != QDialog::Accepted)
        return;
    if (const std::optional<TPortion> p = wahl.Portion())
        UebernehmePortion(*p);
}

void TfrmBesamungen::UebernehmePortion(const TPortion &p)
{
    db::DataSet &q = *d->qBesamung;
    // Only from Browse: a new row must stay in Insert, because speichern recognises a new
    // insemination by that state.
    if (q.state() == db::DataSetState::Browse)
        q.edit();
    // Empty texts are stored as null and not as empty strings.
    const auto text = [](const QString &t) { return t.isEmpty() ? db::Value{} : db::Value{t}; };
    q.setValue(QStringLiteral("STIER"), text(p.name));
    q.setValue(QStringLiteral("NUMMER"), text(p.hbnr));
    q.setValue(
        QStringLiteral("EJAKULAT_NR"), p.ejakulatNr ? db::Value{*p.ejakulatNr} : db::Value{});
    // Judged by the program date, not by the date entered for the insemination.
    q.setValue(QStringLiteral("PRUEFBULLE"),
        IstPruefbulle(p.pruefbulleBis, ProgrammDatum()) ? QStringLiteral("T")
                                                        : QStringLiteral("F"));
    // Set before the two calls below: portionAnzeigen looks the portion up by this id, and
    // updateEigenbesamung opens the certificate number only for an id above 0.
    d->aktPortion = p.id;
    portionAnzeigen();
    updateEigenbesamung();
}

void TfrmBesamungen::portionAnzeigen()
{
    Ui &u = *ui;
    db::Query q(*d->ta,
        QStringLiteral("SELECT L.DATUM, B.NAME, B.HBNR, P.STATION FROM T_CONTAINER_PORTION P\n"
                       "JOIN T_BULLEN_STAMM B ON P.BULLE = B.ID JOIN T_CONTAINER_LIEFERUNG L\n"
                       "ON L.ID = P.LIEFERUNG WHERE P.ID = :ID"));
    q.setParam(QStringLiteral("ID"), d->aktPortion);
    q.execute();
    // Reached for -1 as well as for an id that does not exist. Without a portion there is no
    // certificate number to enter.
    if (!q.next()) {
        u.portion->clear();
        u.scheinNr->setEnabled(false);
        return;
    }
    QString text = QStringLiteral("Lieferung: %1, Bulle: %2, %3")
                       .arg(GermanFormat::date(q.field(0).asDate().value_or(QDate())),
                           q.field(1).asString().trimmed(), q.field(2).asString().trimmed());
    TBesamungsstation station = bsCRV;
    const std::string code = q.field(3).asString().trimmed().toLatin1().toStdString();
    q.close();
    // An unknown code leaves d->station as it was and is marked in the text, while the rest of the
    // portion is still shown.
    if (BesamungsstationIndex(code, station)) {
        const std::string_view name = BesamungsstationName(station);
        text += QStringLiteral(", ") + QString::fromLatin1(name.data(), qsizetype(name.size()));
        d->station = station;
    } else {
        text += QStringLiteral(", Fehler!");
    }
    u.portion->setText(text);
    u.scheinNr->setEnabled(true);
    // A stored insemination keeps its certificate number; only a new one gets a proposal, and this
    // must come after d->station has been switched to the portion's station.
    if (neu())
        setzeScheinNummer();
}

void TfrmBesamungen::setzeScheinNummer()
{
    db::DataSet &q = *d->qBesamung;
    const int besNrBy = q.field(QStringLiteral("BES_NR_BY")).asInt(0);
    // MAX over no rows gives null, so this stays empty for an animal without certificate numbers
    // and is not mistaken for a number 0.
    std::optional<int> tierHoechste;
    {
        db::Query m(*d->ta,
            QStringLiteral("SELECT MAX(BESAMUNGSSCHEIN_NR) FROM T_BESAMUNGEN WHERE TIER = :TIER "
                           "AND BESAMUNGSSCHEIN_NR IS NOT NULL"));
        m.setParam(QStringLiteral("TIER"), d->tier);
        tierHoechste = db::Field(QString(), m.scalar()).toInt();
    }
    // The stored counter belongs to one station, so choosing a portion of another station leads to
    // another proposal. Without settings it counts as 0.
    const int gespeichert
        = Einstellungen ? Einstellungen->GetBesamungsscheinNummer(stationsCode(d->station)) : 0;
    const TScheinVorschlag v
        = ScheinNummerVorschlag(d->station, besNrBy, gespeichert, tierHoechste);
    if (q.state() == db::DataSetState::Browse)
        q.edit();
    q.setValue(QStringLiteral("BESAMUNGSSCHEIN_NR"), v.nummer);
    // The number is already in the field when the warning appears, so the user checks and corrects
    // it there.
    if (v.unsicher) {
        ZeigeWarnung(QStringLiteral("Überprüfen Sie die Besamungsschein-Nummer.\n"
                                    "Sie konnte nicht sicher ermittelt werden."));
    }
}

void TfrmBesamungen::stierUebernehmen()
{
    db::DataSet &s = *d->qStiere;
    // The bull field is disabled while the portion determines the bull, and then the list must not
    // overwrite it.
    if (!s.isOpen() || s.isEmpty() || !ui->stier->isEnabled())
        return;
    db::DataSet &q = *d->qBesamung;
    if (q.state() == db::DataSetState::Browse)
        q.edit();
    q.setValue(QStringLiteral("STIER"), s.field(QStringLiteral("STIER")).value());
    q.setValue(QStringLiteral("NUMMER"), s.field(QStringLiteral("NUMMER")).value());
}

// Runs before each post and stops it by throwing. The date is checked first, then the portion,
// then the bull; each refusal puts the focus on the field to correct.
void TfrmBesamungen::testBesamung(db::DataSet &q)
{
    const std::optional<QDate> datum = q.field(QStringLiteral("DATUM")).asDate();
    // The first three cases have no break and rely on FehlerUndAbbruch not returning; otherwise
    // the next case would run as well.
    switch (PruefeEreignisDatum(datum, ProgrammDatum(), d->geburt, d->laktation)) {
    case TDatumFehler::Leer:
        FehlerUndAbbruch(
            ui->datum, QStringLiteral("Sie müssen ein Datum für die Besamung eingeben"));
    case TDatumFehler::Zukunft:
        FehlerUndAbbruch(
            ui->datum, QStringLiteral("Das Besamungsdatum darf nicht in der Zukunft liegen"));
    case TDatumFehler::VorGeburt:
        FehlerUndAbbruch(
            ui->datum, QStringLiteral("Das Besamungsdatum darf nicht vor dem Geburtsdatum sein"));
    case TDatumFehler::AusserLaktation:
        // Not an error but a question, since a date outside the lactation can be intended. Any
        // answer but Yes stops the save.
        if (ZeigeFrage(QStringLiteral("Das Besamungsdatum ist nicht in der Laktation\n"
                                      "Soll diese trotzdem eingetragen werden?"),
                1)
            != ModalResult::Yes) {
            ui->datum->setFocus();
            throw SilentAbort();
        }
        break;
    case TDatumFehler::Keiner:
        break;
    }
    // Asked only on insert, as a stored insemination may no longer change its portion here.
    if (eigen() && q.state() == db::DataSetState::Insert && d->aktPortion <= 0) {
        FehlerUndAbbruch(ui->portionWahl,
            QStringLiteral("Wählen Sie die verwendete Portion für die Besamung aus"));
    }
    // Whether Ok or a key stores it: an insemination without its bull only when wanted.
    if (q.field(QStringLiteral("STIER")).asString().trimmed().isEmpty()
        && q.field(QStringLiteral("NUMMER")).asString().trimmed().isEmpty()
        && ZeigeFrage(QStringLiteral("Für die Besamung ist kein Stier eingegeben.\n"
                                     "Soll sie trotzdem gespeichert werden?"),
               1)
            != ModalResult::Yes) {
        // A disabled widget cannot take the focus, so it goes to the portion button when the bull
        // comes from the portion.
        QWidget *feld = ui->stier->isEnabled() ? static_cast<QWidget *>(ui->stier)
                                               : static_cast<QWidget *>(ui->portionWahl);
        feld->setFocus(Qt::OtherFocusReason);
        throw SilentAbort();
    }
}

// The entry as a new row again. The set is read anew (the row posted before is not stored);
// the first step after a lost connection reports the loss and the next runs on a new
// connection, so the read is tried twice. Throws when the server is still gone: the entry stays
// kept aside for the next save.
void TfrmBesamungen::eingabeAufstellen()
{
    db::DataSet &q = *d->qBesamung;
    q.close();
    q.setParam(QStringLiteral("ID"), -1);
    for (int versuch = 0;; ++versuch) {
        try {
            q.open();
            break;
        } catch (const db::Error &e) {
            // The first lost connection (versuch 0) leads to one more try; a second failure or any
            // other error is passed on.
            if (versuch > 0 || !e.isConnectionLost())
                throw;
        }
    }
    // neueZeile is not used here: it would work out a new number, while the kept values already
    // hold the animal and all that was entered.
    q.append();
    for (const auto &[feld, wert] : std::as_const(d->eingabe)) {
        // The key is left out, so the new row does not take over the id of the row that was
        // undone.
        if (feld != u"ID")
            q.setValue(feld, wert);
    }
    // Cleared only once all values are set. If something above throws, they are still there for
    // the next save.
    d->eingabe.clear();
}

// A save that failed: a new insemination whose row is no longer in Insert/Edit (posted, then
// undone by the savepoint or taken by a lost connection) is set up again with the farmer's
// values, so that the next Ok writes it and its portion and report. A row the set kept for the
// next save (it looks a new row up first) stays as it is. Work a lost connection took is said
// to stay in the window, since it does.
void TfrmBesamungen::nachFehler(bool eingefuegt)
{
    db::DataSet &q = *d->qBesamung;
    // If the user answers No in nachPost, the row has been posted and undone and must be set up
    // again. If the set is still in Insert, the entry is intact and is left alone. A failed
    // correction of a stored row is not rebuilt.
    if (eingefuegt && q.state() != db::DataSetState::Insert
        && q.state() != db::DataSetState::Edit) {
        d->eingabe = d->werte;
        try {
            eingabeAufstellen();
        } catch (...) {
            // kept aside in d->eingabe: the next save sets it up first
        }
    }
    try {
        // Throws the exception the caller is handling once more, so this method may be called only
        // from inside a catch block; elsewhere the bare throw would end the program. The inner
        // catch above is finished by then and does not replace that exception.
        throw;
    } catch (const db::Error &e) {
        // Only lost work gets the new message. All other errors go on unchanged, including the
        // silent abort after a question.
        if (e.connectionFault() != db::Error::ConnectionFault::WorkLost)
            throw;
        db::Error::Status status;
        status.connectionFault = db::Error::ConnectionFault::Lost;
        throw db::Error(e.operation(),
            QStringLiteral("Die Verbindung zum Datenbank-Server war unterbrochen; die Besamung "
                           "ist nicht gespeichert."),
            std::move(status));
    }
}

void TfrmBesamungen::speichern()
{
    DatumsfelderPruefen(this);
    // Must come before the state check below: without the restored row the set would have nothing
    // to save and the entry would be passed over.
    if (!d->eingabe.isEmpty())
        eingabeAufstellen(); // an entry kept aside while the server was gone
    db::DataSet &q = *d->qBesamung;
    // Nothing was changed, so there is nothing to write; OkClick then simply closes the window.
    if (q.state() != db::DataSetState::Edit && q.state() != db::DataSetState::Insert)
        return;
    // Noted now because posting ends the Insert state, and the steps after the post still need to
    // know.
    const bool eingefuegt = q.state() == db::DataSetState::Insert;
    // The values as entered, to offer them again when the rows that go with them fail.
    d->werte.clear();
    // Taken before the post, while the set still holds exactly what was entered; nachFehler
    // restores the row from here.
    for (int i = 0; i < q.fieldCount(); ++i)
        d->werte.append({q.fieldName(i), q.field(q.fieldName(i)).value()});
    try {
        // The savepoint undoes the insemination with its rows; the entry stays to correct.
        Sicherungspunkt sp(*d->ta, QStringLiteral("BESAMUNG"));
        SafePost(q);
        // A new insemination found stored by an unanswered commit has its portion and its
        // report stored with it.
        if (eingefuegt && eigen() && !q.postFoundStored())
            nachPost(q.field(QStringLiteral("ID")).asInt(0));
        // Reached only when the insemination, the portion's use and the report are all written. On
        // an exception sp is destroyed before the catch block runs, so nachFehler already works on
        // the undone state.
        sp.freigeben();
    } catch (...) {
        nachFehler(eingefuegt);
    }
    QList<TScheinNummer> neue;
    const std::optional<int> schein = q.field(QStringLiteral("BESAMUNGSSCHEIN_NR")).toInt();
    // Evaluated after the post but stored only further down. A null certificate number gives no
    // entry, and ScheinNummerMerken decides by station and insemination number whether the counter
    // follows at all.
    if (eingefuegt && eigen() && schein
        && ScheinNummerMerken(d->station, q.field(QStringLiteral("BES_NR_BY")).asInt(0))) {
        neue.append({stationsCode(d->station), *schein});
    }
    if (d->ta == &DM->TAStammdaten()) {
        try {
            // A retaining commit keeps the transaction going, so the data sets stay usable for the
            // next insemination.
            d->ta->commitRetaining();
        } catch (...) {
            // Does not return, so after a failed commit neither the counter is advanced nor the
            // update callback called.
            nachFehler(eingefuegt);
        }
        // Only a committed insemination advances the station's counter.
        ScheinNummernSpeichern(neue);
    } else {
        d->ausstehend.append(neue);
    }
    // An empty std::function would throw when called. On a caller's transaction this runs before
    // the commit, so others may not see the row yet.
    if (OnBesamungUpdate)
        OnBesamungUpdate();
}

// Runs inside the savepoint of speichern and only for a new own insemination. The stock is checked
// before anything is written.
void TfrmBesamungen::nachPost(int besamungId)
{
    // More than the portion still holds is asked for, default No, as in the container window:
    // a whole portion where half is left must not book the stock below zero unnoticed. No
    // leaves the entry to correct (the caller's savepoint undoes the insemination).
    const QString teilung = PortionsteilungCode(ui->teilung->currentIndex());
    // Code "F" uses a whole portion, any other code half of one.
    const double verbrauch = teilung == u"F" ? 1.0 : 0.5;
    db::Query bestand(
        *d->ta, QStringLiteral("SELECT ANZAHL_VORHANDEN FROM V_CONTAINER_INHALT WHERE ID = :ID"));
    bestand.setParam(QStringLiteral("ID"), d->aktPortion);
    bestand.execute();
    if (bestand.next()) {
        const double vorhanden = bestand.field(0).asDouble(0.0);
        // With 0.5 left and a whole portion wanted, 1.0 > 0.5 brings up the question; with half a
        // portion wanted, 0.5 equals the stock and is booked without asking. The small margin
        // keeps rounding in the stock figure from causing a false question.
        if (verbrauch > vorhanden + 1e-9
            && ZeigeFrage(
                   QStringLiteral("Es sind nur noch %1 Portionen vorhanden, gebucht werden "
                                  "%2.\nWollen Sie trotzdem speichern?")
                       .arg(GermanFormat::number(vorhanden, 1), GermanFormat::number(verbrauch, 1)),
                   1)
                != ModalResult::Yes) {
            ui->teilung->setFocus();
            throw SilentAbort();
        }
    }
    bestand.close();
    db::Query verwendung(*d->ta,
        QStringLiteral("INSERT INTO T_CONTAINER_VERWENDUNG (ART, BESAMUNG, DATUM, "
                       "PORTIONSTEILUNG, PORTION) VALUES ('B', :BESAMUNG, :DATUM, "
                       ":PORTIONSTEILUNG, :PORTION)"));
    verwendung.setParam(QStringLiteral("BESAMUNG"), besamungId);
    // The date is copied from the insemination just posted, so both rows carry the same one.
    verwendung.setParam(
        QStringLiteral("DATUM"), d->qBesamung->field(QStringLiteral("DATUM")).value());
    verwendung.setParam(QStringLiteral("PORTIONSTEILUNG"), teilung);
    verwendung.setParam(QStringLiteral("PORTION"), d->aktPortion);
    verwendung.execute();
    // Written in the same savepoint as the use of the portion, so an insemination never keeps one
    // without the other.
    db::Query meldung(*d->ta,
        QStringLiteral("INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, GESENDET, WERTE) "
                       "VALUES (:BESAMUNG, :TIER, NULL, '')"));
    meldung.setParam(QStringLiteral("BESAMUNG"), besamungId);
    meldung.setParam(QStringLiteral("TIER"), d->tier);
    meldung.execute();
}

void TfrmBesamungen::OkClick()
{
    // Throws when the save fails or is declined; accept is then skipped and the window stays open
    // with the entry.
    speichern();
    accept();
}

// Stores the current insemination and then prepares an empty one in the same window. If speichern
// throws, nothing below runs and the entry remains.
void TfrmBesamungen::NaechsteBesamungClick()
{
    speichern();
    bemerkungenLaden();
    d->art = baNeu;
    // Each insemination needs its own choice of portion; with the old id left here, testBesamung
    // would let the next one through on the previous portion.
    d->aktPortion = -1;
    ui->portion->clear();
    // d->station still holds the station of the last portion, and the proposed number follows it
    // until another portion is chosen.
    neueZeile(true);
    if (eigenAn())
        ui->eigen->setChecked(true);
    ui->teilung->setCurrentIndex(0);
    updateEigenbesamung();
    ui->datum->setFocus();
}

// Ok, cancel and closing the window all end here. An unsaved row, such as the empty one left by
// "n. Bes.", is discarded; a row already posted is not affected.
void TfrmBesamungen::done(int result)
{
    if (d->qBesamung && d->qBesamung->isOpen())
        d->qBesamung->cancel();
    QDialog::done(result);
}
