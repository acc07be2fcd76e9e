/*
 * Shows the pending insemination reports of one station in a grid and reports the ticked ones by
 * mail, to a file or on the printer. Laden fills m_zeilen and the grid from the database, and the
 * other methods find a report by its row, so both must stay in the same order. Two transactions
 * divide the work: m_taMeldung carries the list and deletions, m_taExport the export. MeldenClick
 * collects the ticked IDs, exportiere writes them out, and the commit follows only once the chosen
 * route has succeeded. After the commit or rollback Laden reads the list anew.
 */
#include "FBesamungsmeldung.h"

#include "BesMeldungLayouts.h"
#include "BesMeldungMail.h"
#include "HITFensterHilfen.h"
#include "InetVerbindung.h"

#include <common/HVDebug.h>
#include <common/ProgVersion.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/Database.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// An empty result ends MeldenClick before the export, so no report is touched.
std::function<QString(QWidget *, const QString &)> TfrmBesamungsmeldung::DateiWaehlen
    = [](QWidget *owner, const QString &vorschlag) {
          // Qt's dialog asks before overwriting; a file name needs an existing folder.
          return QFileDialog::getSaveFileName(owner, u"Besamungsmeldung speichern"_s, vorschlag,
              u"Textdateien (*.txt);;Alle Dateien (*)"_s);
      };

namespace {

constexpr int kHilfe = 14300;

// Column numbers of the grid. The order has to match the header labels and widths set in the
// constructor.
enum Spalte { spMelden, spDatum, spStier, spHbnr, spBesNr, spKnr, spName, spOhrmarke };

// Only T counts as yes; any other text, an empty one included, reads as nein.
QString jaNein(const QString &wert)
{
    return wert == u"T" ? u"ja"_s : u"nein"_s;
}

// F gives nein and 1 the first half; whatever else arrives is shown as the second half.
QString portionsteilung(const QString &wert)
{
    if (wert == u"F")
        return u"nein"_s;
    return wert == u"1" ? u"1. Hälfte"_s : u"2. Hälfte"_s;
}

// A missing number becomes an empty text, so it stays distinct from a stored 0, which shows as 0.
QString zahl(const std::optional<int> &wert)
{
    return wert ? QString::number(*wert) : QString();
}

// Builds a read-only cell: the flags leave out editing and ticking, so only the first column
// carries a check box. The item has no owner until Laden hands it to setItem, after which the
// table deletes it.
QTableWidgetItem *zelle(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Members are initialised in the order of their declaration: Meldungen has to exist before
// KeineMeldungen, which is created as a child of its viewport.
TfrmBesamungsmeldung::TfrmBesamungsmeldung(QWidget *owner)
    : QDialog(owner)
    , Besamungsstation(new QComboBox(this))
    , Meldungen(new QTableWidget(this))
    , KeineMeldungen(new QLabel(u"< Keine Meldungen vorhanden >"_s, Meldungen->viewport()))
    , BesamungsscheinNr(new QLabel(this))
    , Doppelbesamung(new QLabel(this))
    , EjakulatNr(new QLabel(this))
    , Pruefbulle(new QLabel(this))
    , Portionsteilung(new QLabel(this))
    , Verbindung(new QComboBox(this))
    , Verbinden(new QCheckBox(u"automatisch verbinden"_s, this))
    , Trennen(new QCheckBox(u"automatisch trennen"_s, this))
    , MeldungEMail(new QRadioButton(u"per e-Mail versenden"_s, this))
    , MeldungSpeichern(new QRadioButton(u"in Datei speichern"_s, this))
    , MeldungDrucken(new QRadioButton(u"Drucken"_s, this))
    , Hilfe(new QPushButton(u"Hilfe"_s, this))
    , Schliessen(new QPushButton(u"Schließen"_s, this))
    , MeldenKnopf(new QPushButton(u"Melden"_s, this))
    , actZumTierGehen(new QAction(u"zum Tier gehen"_s, this))
    , actMeldungLoeschen(new QAction(u"Meldung löschen"_s, this))
    , m_taMeldung(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.lockTimeoutSeconds = db::kSperrWartezeit}, u"TAMeldung"_s))
    , m_taExport(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.lockTimeoutSeconds = db::kSperrWartezeit}, u"TAExport"_s))
{
    setObjectName(u"frmBesamungsmeldung"_s);
    setWindowTitle(u"Besamungsmeldung"_s);
    SetzeHilfeKontext(this, kHilfe);

    auto *meldungenGruppe = new QGroupBox(u"Meldungen  Besamungsstation"_s, this);
    auto *lm = new QVBoxLayout(meldungenGruppe);
    Besamungsstation->setObjectName(u"Besamungsstation"_s);
    lm->addWidget(Besamungsstation);
    Meldungen->setObjectName(u"Meldungen"_s);
    Meldungen->setColumnCount(8);
    Meldungen->setHorizontalHeaderLabels({u"Melden"_s, u"Datum"_s, u"Stier"_s, u"HB. Nr."_s,
        u"Bes. Nr."_s, u"KNR"_s, u"Name"_s, u"Ohrmarke"_s});
    Meldungen->verticalHeader()->hide();
    Meldungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    Meldungen->setSelectionMode(QAbstractItemView::SingleSelection);
    Meldungen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Meldungen->horizontalHeader()->setStretchLastSection(true);
    // Seven widths for eight columns: the last one, Ohrmarke, takes the remaining space through
    // setStretchLastSection.
    const int breiten[] = {55, 80, 110, 115, 60, 60, 110};
    for (int i = 0; i < 7; ++i)
        Meldungen->setColumnWidth(i, breiten[i]);
    Meldungen->setContextMenuPolicy(Qt::ActionsContextMenu);
    Meldungen->addAction(actZumTierGehen);
    auto *trenner = new QAction(this);
    trenner->setSeparator(true);
    Meldungen->addAction(trenner);
    Meldungen->addAction(actMeldungLoeschen);
    KeineMeldungen->setAlignment(Qt::AlignCenter);
    // The label lies in the viewport outside any layout, so nothing resizes it by itself;
    // eventFilter follows the viewport's size instead.
    Meldungen->viewport()->installEventFilter(this);
    KeineMeldungen->setEnabled(false);
    lm->addWidget(Meldungen, 1);

    auto *detailsGruppe = new QGroupBox(u"Meldungsdetails"_s, this);
    auto *ld = new QFormLayout(detailsGruppe);
    ld->addRow(u"Besamungsschein Nr."_s, BesamungsscheinNr);
    ld->addRow(u"Doppelbesamung"_s, Doppelbesamung);
    ld->addRow(u"Ejakulat Nr."_s, EjakulatNr);
    ld->addRow(u"Prüfbulle"_s, Pruefbulle);
    ld->addRow(u"Portionsteilung"_s, Portionsteilung);

    auto *verbindungGruppe = new QGroupBox(u"Internetverbindung"_s, this);
    auto *lv = new QVBoxLayout(verbindungGruppe);
    lv->addWidget(Verbindung);
    lv->addWidget(Verbinden);
    lv->addWidget(Trennen);

    auto *artGruppe = new QGroupBox(u"Meldungsart"_s, this);
    auto *la = new QVBoxLayout(artGruppe);
    la->addWidget(MeldungEMail);
    la->addWidget(MeldungSpeichern);
    la->addWidget(MeldungDrucken);

    auto *rechts = new QVBoxLayout;
    rechts->addWidget(detailsGruppe);
    rechts->addWidget(verbindungGruppe);
    rechts->addWidget(artGruppe);
    rechts->addStretch();
    auto *oben = new QHBoxLayout;
    oben->addWidget(meldungenGruppe, 1);
    oben->addLayout(rechts);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(Schliessen);
    knoepfe->addWidget(MeldenKnopf);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben, 1);
    layout->addLayout(knoepfe);
    resize(1000, 520);

    // The stations of own insemination in the settings' order.
    const std::vector<BesamungsstationEintrag> stationen = BesamungsstationenListe(
        Einstellungen->GetEigenbesamungStationen().toLatin1().toStdString(), false);
    // Each entry keeps its station number as item data, which StationWaehlen turns back into the
    // enum.
    for (const BesamungsstationEintrag &s : stationen)
        Besamungsstation->addItem(
            QString::fromLatin1(s.name.data(), qsizetype(s.name.size())), int(s.station));
    {
        // The entries of the connection choice; the object itself is not needed here.
        TInetVerbindung verbindung(this);
        HITVerbindungZeigen(verbindung, this, Verbindung, Verbinden, Trennen);
    }
    // Restores the last route from the number MeldenClick stored: 1 for the file, 2 for the
    // printer, anything else for mail. If 2 was stored and the first station is an ADIS station,
    // Laden moves the choice on to mail.
    switch (Einstellungen->GetValueInt(sEigenbesamungMeldungsart)) {
    case 1:
        MeldungSpeichern->setChecked(true);
        break;
    case 2:
        MeldungDrucken->setChecked(true);
        break;
    default:
        MeldungEMail->setChecked(true);
        break;
    }

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // StationWaehlen can set the index without being called again.
    connect(Besamungsstation, &QComboBox::activated, this,
        [this](int index) { aktion([&] { StationWaehlen(index); }); });
    // Row -1 arrives here when no cell is current; details checks the row itself.
    connect(
        Meldungen, &QTableWidget::currentCellChanged, this, [this](int zeile) { details(zeile); });
    connect(MeldenKnopf, &QPushButton::clicked, this, [this] { aktion([&] { MeldenClick(); }); });
    connect(Schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(Hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfe); });
    connect(
        actZumTierGehen, &QAction::triggered, this, [this] { aktion([&] { ZumTierGehen(); }); });
    connect(actMeldungLoeschen, &QAction::triggered, this,
        [this] { aktion([&] { MeldungLoeschen(); }); });

    // Without configured stations the box is locked and the list is loaded for the initial value
    // of m_aktStation, bsBauer. Otherwise the first station is chosen by a direct call, because
    // setting the index sends no activated signal.
    if (stationen.empty()) {
        Besamungsstation->setEnabled(false);
        aktion([&] { Laden(); });
    } else {
        Besamungsstation->setCurrentIndex(0);
        aktion([&] { StationWaehlen(0); });
    }
}

// A destructor must not let an exception out, as that would end the program, so a failure is only
// logged. If the rollback throws, the commit after it is skipped.
TfrmBesamungsmeldung::~TfrmBesamungsmeldung()
{
    try {
        // Marks of an export that did not go out are undone; the list holds only reads.
        if (m_taExport->isActive())
            m_taExport->rollback();
        if (m_taMeldung->isActive())
            m_taMeldung->commit();
    } catch (const std::exception &e) {
        DebugMsgAlways(
            std::string("Besamungsmeldung: closing the transactions failed: ") + e.what());
    }
}

// Only watches: the event goes on to the base class, so the table still handles its own resize.
bool TfrmBesamungsmeldung::eventFilter(QObject *objekt, QEvent *ereignis)
{
    // The empty text covers the grid's whole area.
    if (objekt == Meldungen->viewport() && ereignis->type() == QEvent::Resize)
        KeineMeldungen->resize(Meldungen->viewport()->size());
    return QDialog::eventFilter(objekt, ereignis);
}

bool TfrmBesamungsmeldung::aktion(const std::function<void()> &f)
{
    return FensterAktion(f);
}

// An index outside the box, such as -1, changes nothing. The station has to be set before Laden,
// which uses it for the query and for the ADIS check.
void TfrmBesamungsmeldung::StationWaehlen(int index)
{
    if (index < 0 || index >= Besamungsstation->count())
        return;
    Besamungsstation->setCurrentIndex(index);
    m_aktStation = TBesamungsstation(Besamungsstation->itemData(index).toInt());
    Laden();
}

// Rebuilds everything shown in the order query, vector, grid, buttons, details. Ticks are not
// kept: a row the user had unticked comes back ticked.
void TfrmBesamungsmeldung::Laden()
{
    // This commit also makes a deletion by MeldungLoeschen permanent. The transaction started next
    // sees what m_taExport has committed in the meantime.
    if (m_taMeldung->isActive())
        m_taMeldung->commit();
    m_taMeldung->start();
    // Reports without a slip number come last: the numbers 7, none and 3 are listed as 3, 7, none.
    // Equal numbers are ordered by date and then by bull.
    db::Query q(*m_taMeldung,
        u"SELECT\nID, BESAMUNG,\nDATUM, STIER, HBNR, TIER, NR, BESAMUNGSSCHEIN_NR, BES_NR_BY, "
        "PORTIONSTEILUNG, EJAKULAT_NR, DOPPELBESAMUNG, PRUEFBULLE,\nNUMMER, NAME, KNR, "
        "KNRDISPLAY, NUMMER_NUM\nFROM P_GET_BES_MELDUNGEN(:STATION)\nORDER BY "
        "BESAMUNGSSCHEIN_NR NULLS LAST, DATUM NULLS LAST, STIER NULLS LAST"_s);
    q.setParam(u"STATION"_s, BesMeldungStationCode(m_aktStation));
    q.execute();
    // Cleared only after execute has succeeded: if the query is refused, the old vector and the
    // old grid still belong together.
    m_zeilen.clear();
    while (q.next()) {
        Zeile z;
        z.satz = BesMeldungSatzLesen(q);
        z.tier = q.field(u"TIER"_s).asInt(0);
        z.name = q.field(u"NAME"_s).asString();
        z.knrDisplay = q.field(u"KNRDISPLAY"_s).asString();
        m_zeilen.push_back(z);
    }
    q.close();

    // Going down to zero rows first removes the old items with their ticks. m_zeilen already holds
    // the new reports here, and details, which may be called through currentCellChanged, checks
    // its row against them.
    Meldungen->setRowCount(0);
    Meldungen->setRowCount(int(m_zeilen.size()));
    for (int i = 0; i < int(m_zeilen.size()); ++i) {
        const Zeile &z = m_zeilen[size_t(i)];
        auto *melden = new QTableWidgetItem;
        melden->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        melden->setCheckState(Qt::Checked);
        melden->setData(Qt::UserRole, z.satz.id);
        Meldungen->setItem(i, spMelden, melden);
        Meldungen->setItem(
            i, spDatum, zelle(z.satz.datum ? GermanFormat::date(*z.satz.datum) : QString()));
        Meldungen->setItem(i, spStier, zelle(z.satz.stier));
        Meldungen->setItem(i, spHbnr, zelle(z.satz.hbnr));
        Meldungen->setItem(i, spBesNr, zelle(zahl(z.satz.besNrBy)));
        Meldungen->setItem(i, spKnr, zelle(z.knrDisplay));
        Meldungen->setItem(i, spName, zelle(z.name));
        Meldungen->setItem(i, spOhrmarke, zelle(z.satz.nummer));
    }
    const bool leer = m_zeilen.empty();
    KeineMeldungen->setVisible(leer);
    KeineMeldungen->resize(Meldungen->viewport()->size());
    MeldenKnopf->setEnabled(!leer);
    actZumTierGehen->setEnabled(!leer);
    actMeldungLoeschen->setEnabled(!leer);
    if (!leer)
        Meldungen->setCurrentCell(0, spDatum);
    // The direct call also covers the empty list, where no cell becomes current and the labels
    // have to be cleared.
    details(leer ? -1 : 0);

    // An ADIS station is never printed.
    if (IstADISStation(m_aktStation)) {
        // The choice has to move before the button is disabled, otherwise printing would stay
        // selected and MeldenClick would still take that route. Going back to another station
        // enables printing again but leaves mail selected.
        if (MeldungDrucken->isChecked())
            MeldungEMail->setChecked(true);
        MeldungDrucken->setEnabled(false);
    } else {
        MeldungDrucken->setEnabled(true);
    }
}

// A row out of range clears the labels instead of leaving the values of the previous report.
void TfrmBesamungsmeldung::details(int zeile)
{
    if (zeile < 0 || zeile >= int(m_zeilen.size())) {
        for (QLabel *l :
            {BesamungsscheinNr, Doppelbesamung, EjakulatNr, Pruefbulle, Portionsteilung})
            l->clear();
        return;
    }
    const TBesMeldungSatz &s = m_zeilen[size_t(zeile)].satz;
    BesamungsscheinNr->setText(zahl(s.besamungsscheinNr));
    Doppelbesamung->setText(jaNein(s.doppelbesamung));
    EjakulatNr->setText(zahl(s.ejakulatNr));
    Pruefbulle->setText(jaNein(s.pruefbulle));
    Portionsteilung->setText(portionsteilung(s.portionsteilung));
}

// Reads the tick from the grid, the only place it is kept. A row without an item counts as not
// ticked.
bool TfrmBesamungsmeldung::Melden(int zeile) const
{
    const QTableWidgetItem *item = Meldungen->item(zeile, spMelden);
    return item && item->checkState() == Qt::Checked;
}

void TfrmBesamungsmeldung::SetzeMelden(int zeile, bool melden)
{
    if (QTableWidgetItem *item = Meldungen->item(zeile, spMelden))
        item->setCheckState(melden ? Qt::Checked : Qt::Unchecked);
}

// Takes the tick from grid row i and the ID from m_zeilen[i]. With three rows and the second
// unticked, the result holds the IDs of rows 0 and 2.
TLongWordList TfrmBesamungsmeldung::angehakt() const
{
    TLongWordList ids;
    for (int i = 0; i < int(m_zeilen.size()); ++i)
        if (Melden(i))
            ids.Add(quint32(m_zeilen[size_t(i)].satz.id));
    return ids;
}

// Writes the reports to a file, or prints them when the name is --, and on success leaves the
// marks uncommitted in m_taExport. The caller has to commit or roll back, because only it knows
// whether the reports went out.
void TfrmBesamungsmeldung::exportiere(const QString &dateiname, const TLongWordList &ids)
{
    if (dateiname != u"--") {
        // The folder is made before the export begins, so a failure here leaves no marks. mkpath
        // also succeeds when the folder already exists.
        const QString ordner = QFileInfo(dateiname).absolutePath();
        if (!QDir().mkpath(ordner))
            throw BesMeldungFehler(u"Der Ordner\n\n%1\n\nkann nicht angelegt werden."_s
                                       .arg(QDir::toNativeSeparators(ordner))
                                       .toStdString());
    }
    // Marks still open from an earlier attempt would otherwise be committed together with the new
    // ones.
    if (m_taExport->isActive())
        m_taExport->rollback();
    try {
        BesMeldungExport(m_aktStation, dateiname, ids, *m_taExport);
    } catch (...) {
        // Nothing went out: the marks of this attempt are undone at once.
        if (m_taExport->isActive())
            m_taExport->rollback();
        throw;
    }
}

// Stores the chosen route even if nothing is ticked or the file dialog is cancelled, so the next
// opening starts with it.
void TfrmBesamungsmeldung::MeldenClick()
{
    const int art = MeldungSpeichern->isChecked() ? 1 : MeldungDrucken->isChecked() ? 2 : 0;
    Einstellungen->SetValueInt(sEigenbesamungMeldungsart, art);
    const TLongWordList ids = angehakt();
    if (ids.Count() == 0) {
        ZeigeInfo(u"Es ist keine Meldung zum Melden angehakt."_s);
        return;
    }
    switch (art) {
    case 1: {
        const QString datei = DateiWaehlen(
            this, Einstellungen->Datenverzeichnis() + BesMeldungDateiname(m_aktStation));
        if (datei.isEmpty())
            return;
        // The commit waits until exportiere has returned, and the reload follows the commit. An
        // exception from exportiere skips both, and the list keeps its ticks.
        exportiere(datei, ids);
        m_taExport->commit();
        Laden();
        break;
    }
    case 2:
        exportiere(u"--"_s, ids);
        m_taExport->commit();
        Laden();
        break;
    default:
        perMail(ids);
        break;
    }
}

// For an ADIS station the number comes as finished text; for the others it is padded to nine
// digits, so 12345 becomes 000012345.
QString TfrmBesamungsmeldung::mailText() const
{
    const QString nummer = IstADISStation(m_aktStation)
        ? TBesMeldungADIS::LkvNummer(m_aktStation)
        : QString::number(BesMeldungStationZahl(m_aktStation, u"Betriebsnummer"_s))
              .rightJustified(9, u'0');
    // All values go into a single arg call, so a percent sign followed by a digit in the farm's
    // name or address is not taken for another placeholder.
    return u"Besamungsmeldungen\n==================\n\nBetrieb:\n%1\n%2\n%3 %4\n\n"
           "Betriebsnummer: %5\n\n\n-- \nGesendet mit HV Bovaro %6"_s.arg(
               Einstellungen->GetValueString(sBetriebName),
               Einstellungen->GetValueString(sBetriebAdresse),
               Einstellungen->GetValueString(sBetriebPLZ),
               Einstellungen->GetValueString(sBetriebOrt), nummer,
               QString::fromStdString(GetProgVersionKurz()));
}

// Exports first and sends afterwards, since the file is the attachment. The marks stay open in
// m_taExport while the mail is on its way; without a successful dispatch they are rolled back and
// the reports come back in the list.
void TfrmBesamungsmeldung::perMail(const TLongWordList &ids)
{
    HITVerbindungSpeichern(Verbindung, Verbinden, Trennen);
    const QString name = BesMeldungDateiname(m_aktStation);
    const QString pfad = Einstellungen->Datenverzeichnis() + u"Bes-Meldungen/"_s + name;
    // Built before the export, so an exception here leaves no open marks behind.
    const QString text = mailText();
    exportiere(pfad, ids);
    const auto station = [this](const char16_t *wert) {
        return BesMeldungStationText(m_aktStation, QString::fromUtf16(wert));
    };
    ZeigeMeldung(u"Die Besamungsmeldungen wurden in die Datei\n\n%1\n\ngespeichert und werden "
                 "nun per e-Mail an die Adresse\n\n%2\n\nversandt."_s.arg(
                     QDir::toNativeSeparators(pfad), station(u"EMail-To")),
        MsgDlgType::Information, MsgDlgBtn::OK);

    // Stays false if no mail function is set, so the error message is followed by the rollback
    // below.
    bool gesendet = false;
    if (BesMeldungMailSenden) {
        TBesMeldungMail mail;
        mail.owner = this;
        mail.station = BesMeldungStationCode(m_aktStation);
        mail.text = text.split(u'\n');
        mail.anhang = pfad;
        mail.anhangName = name;
        mail.von = station(u"EMail-From");
        mail.an = station(u"EMail-To");
        mail.betreff = u"Besamungsmeldungen, Station "_s + BesMeldungStationName(m_aktStation);
        mail.server = station(u"EMail-Host");
        mail.benutzer = station(u"EMail-Username");
        mail.passwort = station(u"EMail-Password");
        mail.benutzerAbfragen = station(u"EMail-PromtUser").trimmed() == u"1";
        gesendet = BesMeldungMailSenden(mail);
    } else {
        ZeigeFehler(u"Der Versand per e-Mail ist in dieser Version nicht verfügbar.\n"
                    "Die Meldungen werden nicht als gemeldet behandelt; die Datei bleibt im "
                    "Ordner erhalten."_s);
    }
    if (gesendet)
        m_taExport->commit();
    else if (m_taExport->isActive())
        m_taExport->rollback();
    Laden();
}

// Deletes the current row, not the ticked ones. The delete runs in m_taMeldung and is committed at
// the start of the Laden that follows.
void TfrmBesamungsmeldung::MeldungLoeschen()
{
    const int zeile = Meldungen->currentRow();
    if (zeile < 0 || zeile >= int(m_zeilen.size()))
        return;
    if (ZeigeFrage(u"Wollen Sie die Besamungsmeldung wirklich löschen?"_s, 1) != ModalResult::Yes)
        return;
    db::Query q(*m_taMeldung, u"DELETE FROM T_BESAMUNGSMELDUNG WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, m_zeilen[size_t(zeile)].satz.id);
    q.execute();
    Laden();
}

// Does nothing without a valid row or while no ZeigeStammdaten function is set. The statement
// passed along covers the animals of unsent reports from all stations, not just the one shown, and
// its join on T_BESAMUNGEN leaves out reports whose insemination is gone.
void TfrmBesamungsmeldung::ZumTierGehen()
{
    const int zeile = Meldungen->currentRow();
    if (zeile < 0 || zeile >= int(m_zeilen.size()) || !Oeffner().ZeigeStammdaten)
        return;
    Oeffner().ZeigeStammdaten(this, m_zeilen[size_t(zeile)].tier, saEdit,
        u"SELECT S.ID, S.NAME, S.NUMMER FROM T_BESAMUNGSMELDUNG M\n"
        "JOIN T_BESAMUNGEN B ON M.BESAMUNG = B.ID\n"
        "JOIN V_STAMMDATEN_EX S ON M.TIER = S.ID WHERE M.GESENDET IS NULL"_s);
    Laden();
}
