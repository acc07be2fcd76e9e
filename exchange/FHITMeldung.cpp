/*
 * Guides the user through the queued animal reports in T_HITMELDUNGEN on three pages: choose which
 * to send and their kind, correct the details, then send them and watch the log. Leaving a page
 * saves it, and the next page is read afresh from the database through m_ta; the only choice kept
 * just in memory is m_nichtSenden, the ids not to be sent. Sending turns the rows into
 * m_eintraege, an ordered queue of logons, queries and reports, which starteLauf hands to a
 * THITThread. The thread reports back through event callbacks that record each result and take the
 * row out of the queue, and laufEnde closes the run and tells the user what went wrong.
 */
#include "FHITMeldung.h"

#include "FHITAnmeld.h"
#include "FHITDialog.h"
#include "HITBefehle.h"
#include "HITFensterHilfen.h"
#include "HITMeldung.h"
#include "HITProps.h"
#include "HITProtokoll.h"
#include "HITThread.h"
#include "InetVerbindung.h"

#include <common/HVDebug.h>
#include <controls/HVDateTools.h>
#include <controls/HVPropGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/Error.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Help context shared by the window itself and its Hilfe button, so both open the same page.
constexpr int kHilfe = 4000;
// Item role that holds the T_HITMELDUNGEN id of a row. Items without it are headings, spacers or
// placeholders, and the code that saves or deletes skips them by that sign. In column 0 of
// SendeListe the same role holds the status number instead.
constexpr int kIdRolle = Qt::UserRole + 1;

// Built from pointer and length, because a string_view need not end in a null character.
QString anzeigeName(int meldung)
{
    const std::string_view n = hit::entitaet(meldung).anzeige;
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// The kind's name as a key: the branches on ABGANG, GEBURT, ZUGANG and so on compare against this
// text, while anzeigeName is only for display.
QString wireName(int meldung)
{
    const std::string_view n = hit::entitaet(meldung).name;
    return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

// A missing and an invalid date both give an empty text. That matters for Zeile::datum, which is a
// plain QDate and is null when the column was NULL.
QString datumText(const std::optional<QDate> &d)
{
    return d && d->isValid() ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The text of a report in the lists of pages 2 and 3.
QString zeilenText(const TfrmHITMeldung::Zeile &z)
{
    // Two kinds put the number on a second line. Code that needs the text on one line has to
    // replace the break, as QueueVorbereiten does, and the send list has to fit its row heights to
    // it.
    const QString art = wireName(z.meldung);
    const QString trenner
        = art == u"IMPMARK" || art == u"LOMNACHB" ? QStringLiteral("\n") : QStringLiteral(" ");
    // With an animal its current number is shown, otherwise the ear tag stored in the report. If
    // that is empty too, trimmed() takes the dangling separator away.
    return QString(anzeigeName(z.meldung) + trenner + (z.tier ? z.nummer : z.lom)).trimmed();
}

// The status pictures of the send list: accepted, note, question, refused, aborted.
QIcon statusBild(int status)
{
    static const QColor farben[] = {QColor(0, 160, 0), QColor(120, 200, 0), QColor(240, 160, 0),
        QColor(220, 0, 0), QColor(120, 0, 0)};
    QPixmap bild(16, 16);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    // The status is used directly as an index into the five colours, so the range is checked
    // first; 5 or -1, for example, gives the grey disc.
    p.setBrush(status >= 0 && status <= 4 ? farben[status] : QColor(90, 90, 90));
    p.setPen(Qt::black);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(bild);
}

// Keeps SQL NULL apart from a date, so that MeldungsWerte can tell "no date of its own" and fall
// back to the report's date.
std::optional<QDate> datumFeld(const db::Field &f)
{
    return f.isNull() ? std::nullopt : f.asDate();
}

} // namespace

// Builds the three pages, connects the actions and then fills page 1. The transaction m_ta is
// opened for the window's whole life and carries its reads and edits; the recording of sent
// reports uses separate short transactions.
TfrmHITMeldung::TfrmHITMeldung(QWidget *owner)
    : QDialog(owner)
    , Seiten(new QStackedWidget(this))
    , Seite1Grid(new QTableWidget(this))
    , Seite2Liste(new QListWidget(this))
    , DetailsGrid(new THVPropGrid(this))
    , SendeListe(new QTableWidget(this))
    , Protokoll(new QListWidget(this))
    , Verbindung(new QComboBox(this))
    , AutoVerbinden(new QCheckBox(QStringLiteral("automatisch mit dem Internet verbinden"), this))
    , AutoTrennen(new QCheckBox(QStringLiteral("automatisch die Internetverbindung trennen"), this))
    , Zurueck(new QPushButton(QStringLiteral("< Zurück"), this))
    , Weiter(new QPushButton(QStringLiteral("Weiter >"), this))
    , Melden(new QPushButton(QStringLiteral("Melden"), this))
    , NeueMeldungKnopf(new QPushButton(QStringLiteral("Neue\nMeldung"), this))
    , Schliessen(new QPushButton(QStringLiteral("Schließen"), this))
    , Hilfe(new QPushButton(QStringLiteral("Hilfe"), this))
    , m_ta(std::make_unique<db::Transaction>(
          DM->Datenbank(), db::TransactionOptions{}, QStringLiteral("TAHITMeldung")))
    , m_protokoll(QStringLiteral("HIT Protokoll"), Protokoll)
{
    setObjectName(QStringLiteral("frmHITMeldung"));
    setWindowTitle(QStringLiteral("HIT Meldung"));
    SetzeHilfeKontext(this, kHilfe);

    // Page 1
    auto *seite1 = new QWidget(this);
    auto *l1 = new QVBoxLayout(seite1);
    l1->addWidget(new QLabel(
        QStringLiteral("Wählen Sie zur jeweiligen Meldung die passende Meldungsart:"), seite1));
    Seite1Grid->setObjectName(QStringLiteral("Seite1Grid"));
    Seite1Grid->setColumnCount(7);
    Seite1Grid->setHorizontalHeaderLabels({QStringLiteral("Melden"), QStringLiteral("Name"),
        QStringLiteral("Nummer"), QStringLiteral("Geb. Dat."), QStringLiteral("Meldung"),
        QStringLiteral("Betrieb"), QStringLiteral("ID")});
    // Farm number and id are kept in hidden columns. The saving code does not read the id from
    // there but from the kIdRolle data of column 0.
    Seite1Grid->setColumnHidden(5, true);
    Seite1Grid->setColumnHidden(6, true);
    Seite1Grid->verticalHeader()->hide();
    Seite1Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Seite1Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Seite1Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Seite1Grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    Seite1Grid->setColumnWidth(0, 60);
    Seite1Grid->setColumnWidth(1, 110);
    Seite1Grid->setColumnWidth(2, 140);
    Seite1Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    l1->addWidget(Seite1Grid);
    Seiten->addWidget(seite1);

    // Page 2
    auto *seite2 = new QWidget(this);
    auto *l2 = new QHBoxLayout(seite2);
    auto *links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Meldungen:"), seite2));
    Seite2Liste->setObjectName(QStringLiteral("Seite2Liste"));
    Seite2Liste->setContextMenuPolicy(Qt::CustomContextMenu);
    links->addWidget(Seite2Liste);
    auto *rechts = new QVBoxLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Details:"), seite2));
    DetailsGrid->setObjectName(QStringLiteral("DetailsGrid"));
    DetailsGrid->setTitleValues(QStringLiteral("Felder"));
    DetailsGrid->setTitleData(QStringLiteral("Daten"));
    DetailsGrid->setColumnWidth(0, 170);
    rechts->addWidget(DetailsGrid);
    l2->addLayout(links, 2);
    l2->addLayout(rechts, 3);
    Seiten->addWidget(seite2);

    // Page 3
    auto *seite3 = new QWidget(this);
    auto *l3 = new QHBoxLayout(seite3);
    auto *sendeSpalte = new QVBoxLayout;
    sendeSpalte->addWidget(new QLabel(QStringLiteral("Meldungen"), seite3));
    SendeListe->setObjectName(QStringLiteral("SendeListe"));
    SendeListe->setColumnCount(2);
    SendeListe->horizontalHeader()->hide();
    SendeListe->verticalHeader()->hide();
    SendeListe->setColumnWidth(0, 24);
    SendeListe->horizontalHeader()->setStretchLastSection(true);
    SendeListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SendeListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    sendeSpalte->addWidget(SendeListe);
    auto *gruppe = new QGroupBox(QStringLiteral("Verbindung"), seite3);
    auto *lg = new QVBoxLayout(gruppe);
    lg->addWidget(Verbindung);
    lg->addWidget(AutoVerbinden);
    lg->addWidget(AutoTrennen);
    sendeSpalte->addWidget(gruppe);
    auto *protokollSpalte = new QVBoxLayout;
    protokollSpalte->addWidget(new QLabel(QStringLiteral("Protokoll:"), seite3));
    Protokoll->setObjectName(QStringLiteral("Protokoll"));
    protokollSpalte->addWidget(Protokoll);
    l3->addLayout(sendeSpalte, 2);
    l3->addLayout(protokollSpalte, 3);
    Seiten->addWidget(seite3);

    m_hitVerbindung = std::make_unique<TInetVerbindung>(this);
    m_hitVerbindung->OnProtokoll = m_protokoll.Event();
    // The answer is set to false before the work starts, so if QueueVorbereiten ends by an
    // exception the connection is not told to go on.
    m_hitVerbindung->OnPrepare = [this](bool &weiter) {
        weiter = false;
        aktion([&] { weiter = QueueVorbereiten(); });
    };
    // Sending begins here and not in MeldenClick, since the internet connection has to be up
    // before the client thread starts.
    m_hitVerbindung->OnStart = [this] { aktion([&] { starteLauf(); }); };
    HITVerbindungZeigen(*m_hitVerbindung, this, Verbindung, AutoVerbinden, AutoTrennen);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Hilfe);
    knoepfe->addWidget(NeueMeldungKnopf);
    knoepfe->addStretch();
    knoepfe->addWidget(Zurueck);
    knoepfe->addWidget(Weiter);
    knoepfe->addWidget(Melden);
    knoepfe->addWidget(Schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Seiten, 1);
    layout->addLayout(knoepfe);
    resize(820, 520);

    auto *neu = new QMenu(this);
    // The numbers are the report kinds as stored in T_HITMELDUNGEN.MELDUNG. Pages 1 and 2 use the
    // same ones, for example 3, 4 and 13 for the three ways an animal leaves.
    const std::pair<const char *, int> arten[]
        = {{"Geburt", 8}, {"Zugang", 14}, {"Importmarkierung", 10}, {"Abgang", 3}, {"Ausfuhr", 4},
            {"Tod", 13}, {"Ohrmarken-Nachbestellung", 11}};
    // The kind is copied into each lambda, because the loop variable no longer exists when the
    // user opens the menu.
    for (const auto &[text, art] : arten)
        connect(neu->addAction(QString::fromUtf8(text)), &QAction::triggered, this,
            [this, art = art] { aktion([&] { NeueMeldung(art); }); });
    connect(neu->addAction(QStringLiteral("Ohrmarken-Nachbestellung, Tier wählen")),
        &QAction::triggered, this, [this] { aktion([&] { NachbestellungMitTier(); }); });
    NeueMeldungKnopf->setMenu(neu);

    connect(Weiter, &QPushButton::clicked, this,
        [this] { aktion([&] { SeiteWechseln(Seite() + 1); }); });
    connect(Zurueck, &QPushButton::clicked, this,
        [this] { aktion([&] { SeiteWechseln(Seite() - 1); }); });
    // One button serves both modes. The mode is looked at on the click, so SetTestModus may be
    // called after construction.
    connect(Melden, &QPushButton::clicked, this, [this] {
        aktion([&] {
            if (m_testModus)
                TestenClick();
            else
                MeldenClick();
        });
    });
    // close() on a visible dialog ends in reject(), so this button also saves the page and waits
    // for a run in progress.
    connect(Schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(Hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfe); });
    // The menu works on the current row of page 1 or the report shown on page 2, not on the
    // clicked position, which only places the menu.
    auto loeschMenue = [this](QWidget *w) {
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &pos) {
            QMenu menue;
            connect(menue.addAction(QStringLiteral("Meldung löschen")), &QAction::triggered, this,
                [this] { aktion([&] { MeldungLoeschen(); }); });
            menue.exec(w->mapToGlobal(pos));
        });
    };
    loeschMenue(Seite1Grid);
    loeschMenue(Seite2Liste);
    // Changing the selection saves the report being left. While seite2Fuellen rebuilds the list
    // m_updateSeite2 keeps this out, since the row numbers then no longer fit the details on show.
    connect(Seite2Liste, &QListWidget::currentRowChanged, this, [this](int zeile) {
        if (m_updateSeite2 || zeile == m_seite2Aktuell)
            return;
        aktion([&] {
            // If the details are refused, the selection goes back to the report they belong to.
            // Signals are blocked so that this correction does not count as another change of row.
            if (!DetailsSpeichern()) {
                const QSignalBlocker block(Seite2Liste);
                Seite2Liste->setCurrentRow(m_seite2Aktuell);
                return;
            }
            seite2Zeigen(zeile);
        });
    });

    m_details = std::make_unique<THITProps>(DM->Datenbank());
    m_details->SetGrid(DetailsGrid);
    // Comes last because filling a page needs the transaction, the widgets and their settings from
    // above.
    seiteBetreten(0);
}

TfrmHITMeldung::~TfrmHITMeldung()
{
    // Tells laufEnde to show no message boxes while the window is being taken down.
    m_warteAufThread = true;
    // The callbacks of the thread use this window and its members, so the run has to be over
    // before anything is destroyed.
    warteAufThread();
    try {
        if (m_ta->isActive())
            m_ta->commit();
    } catch (const std::exception &e) {
        // A failed commit is logged here, because an exception must not leave a destructor. After
        // a normal close reject() has already committed and there is nothing left to do.
        DebugMsgAlways(std::string("HIT Meldung: commit on close failed: ") + e.what());
    }
}

// Common wrapper for what the user starts. Callers such as reject() and OnPrepare read results set
// inside f right after the call, so f has to be run before this returns.
bool TfrmHITMeldung::aktion(const std::function<void()> &f)
{
    return FensterAktion(f);
}

// Counts from 0: 0 is the choice of reports, 1 the details, 2 the sending.
int TfrmHITMeldung::Seite() const
{
    return Seiten->currentIndex();
}

// Reads the whole queue joined with the animals' master data. With auchNachLom an ear tag alone is
// enough to find the animal, which page 1 uses for display. Without it only M.TIER counts, and
// that is the form used for editing and sending.
std::vector<TfrmHITMeldung::Zeile> TfrmHITMeldung::LadeMeldungen(bool auchNachLom) const
{
    // A report that names its animal is joined by the animal only; joining "by the animal or
    // by the ear tag" gave a report twice when another animal carries its ear tag.
    const QString join = auchNachLom
        ? QStringLiteral("(M.TIER = S.ID OR (M.TIER IS NULL AND M.LOM = S.NUMMER))")
        : QStringLiteral("M.TIER = S.ID");
    // The left join keeps reports that have no animal. The order by farm first is needed by
    // seite1Fuellen and QueueVorbereiten, which start a new group whenever the farm number changes
    // from one row to the next; the id at the end makes the order of equal rows fixed.
    db::Query q(*m_ta,
        QStringLiteral("SELECT M.ID, M.TIER, M.MELDUNG, M.BETRIEB, S.ID SID, S.NUMMER, S.NAME, "
                       "S.GEBDAT, M.LOM, M.DATUM, M.DATEN, S.MUTTERNR, S.RASSE, S.GESCHLECHT, "
                       "S.GEKAUFT, S.VERKAUFT FROM T_HITMELDUNGEN M LEFT JOIN T_STAMMDATEN S "
                       "ON %1 ORDER BY M.BETRIEB NULLS LAST, M.DATUM NULLS LAST, "
                       "S.NUMMER NULLS LAST, M.LOM NULLS LAST, M.MELDUNG NULLS LAST, M.ID")
            .arg(join));
    q.execute();
    std::vector<Zeile> zeilen;
    while (q.next()) {
        Zeile z;
        z.id = q.field(QStringLiteral("ID")).asInt(0);
        // The joined animal's id decides, so tier is set when an animal was really found. The
        // later code chooses by it between the animal's data and the report's own.
        if (!q.field(QStringLiteral("SID")).isNull())
            z.tier = q.field(QStringLiteral("SID")).asInt(0);
        z.meldung = q.field(QStringLiteral("MELDUNG")).asInt(0);
        z.betrieb = q.field(QStringLiteral("BETRIEB")).asString().trimmed();
        z.nummer = q.field(QStringLiteral("NUMMER")).asString();
        z.name = q.field(QStringLiteral("NAME")).asString();
        z.gebdat = datumFeld(q.field(QStringLiteral("GEBDAT")));
        z.lom = q.field(QStringLiteral("LOM")).asString();
        // NULL becomes a null QDate here, which datumText shows as empty.
        z.datum = q.field(QStringLiteral("DATUM")).asDate().value_or(QDate());
        z.daten = q.field(QStringLiteral("DATEN")).asString();
        z.mutternr = q.field(QStringLiteral("MUTTERNR")).asString();
        if (!q.field(QStringLiteral("RASSE")).isNull())
            z.rasse = q.field(QStringLiteral("RASSE")).asInt(0);
        z.geschlecht = q.field(QStringLiteral("GESCHLECHT")).asString();
        z.gekauft = datumFeld(q.field(QStringLiteral("GEKAUFT")));
        z.verkauft = datumFeld(q.field(QStringLiteral("VERKAUFT")));
        // Page 1 shows an animal found by the ear tag, but the report stays one without.
        if (auchNachLom && !q.field(QStringLiteral("TIER")).isNull() && !z.tier)
            z.tier = q.field(QStringLiteral("TIER")).asInt(0);
        zeilen.push_back(z);
    }
    return zeilen;
}

// Builds the report as NAME=value lines. The queued row goes in first and the animal's master data
// then replace it, so a change in the master data reaches a report already waiting. A row with LOM
// "A" whose animal has the number "B" ends with the single line LOM=B.
QStringList TfrmHITMeldung::MeldungsWerte(const Zeile &z) const
{
    QStringList w;
    // Sets a name once: an existing line is replaced, otherwise one is appended. Only the part
    // before the first "=" is compared, so a value may contain "=" itself.
    auto setze = [&w](const QString &name, const QString &wert) {
        for (QString &zeile : w)
            if (zeile.section(u'=', 0, 0) == name) {
                zeile = name + u'=' + wert;
                return;
            }
        w << name + u'=' + wert;
    };
    setze(QStringLiteral("ID"), QString::number(z.id));
    setze(QStringLiteral("MELDUNG"), QString::number(z.meldung));
    setze(QStringLiteral("BETRIEB"), z.betrieb);
    setze(QStringLiteral("LOM"), z.lom);
    setze(QStringLiteral("DATUM"), datumText(z.datum));
    setze(QStringLiteral("DATEN"), z.daten);
    if (z.tier) {
        setze(QStringLiteral("NUMMER"), z.nummer);
        setze(QStringLiteral("GEBDAT"), datumText(z.gebdat));
        // An animal without a number does not wipe the ear tag the report already has.
        if (!z.nummer.isEmpty())
            setze(QStringLiteral("LOM"), z.nummer);
        const QString art = wireName(z.meldung);
        // The animal's own date for this kind of event: sold for the three kinds of leaving, born
        // for a birth, bought for an arrival. The other kinds have none.
        std::optional<QDate> datum;
        if (art == u"ABGANG" || art == u"AUSFUHR" || art == u"TOD")
            datum = z.verkauft;
        else if (art == u"GEBURT")
            datum = z.gebdat;
        else if (art == u"ZUGANG")
            datum = z.gekauft;
        // When the animal has no such date the report's date stays. An ABGANG whose animal has no
        // VERKAUFT, for example, goes out with the DATUM of the queue row.
        setze(QStringLiteral("DATUM"), datum ? datumText(datum) : datumText(z.datum));
        if (art == u"IMPMARK")
            setze(QStringLiteral("GEBDAT"), datumText(z.gebdat));
        // The master data hold the breed as an id, the report its short code. DetailsSpeichern
        // translates the other way.
        if (z.rasse) {
            db::Query r(*m_ta, QStringLiteral("SELECT RASSE_KURZ FROM T_RASSEN WHERE ID = :ID"));
            r.setParam(QStringLiteral("ID"), *z.rasse);
            setze(QStringLiteral("RASSE"), db::Field(QString(), r.scalar()).asString());
        }
        // "W" becomes 1 and any other entry 2; an empty one sends no sex at all. DetailsSpeichern
        // maps 1 back to W.
        if (!z.geschlecht.isEmpty())
            setze(QStringLiteral("GESCHLECHT"),
                z.geschlecht == u"W" ? QStringLiteral("1") : QStringLiteral("2"));
        if (!z.mutternr.isEmpty())
            setze(QStringLiteral("LOM_MUTTER"), z.mutternr);
    }
    return w;
}

// The command for one report, made from the merged values. The details page and the send queue
// both come through here, so what is shown for editing and what is sent are built the same way.
THITPBefehl TfrmHITMeldung::Befehl(const Zeile &zeile) const
{
    THITMeldung m;
    m.SetDatenNeu(MeldungsWerte(zeile));
    return m.Meldung();
}

// ---- pages ----

bool TfrmHITMeldung::seiteVerlassen()
{
    // Saves the page being left. Only the details page can refuse, when its input is not valid or
    // the database rejects it; the caller then has to stay where it is.
    switch (Seite()) {
    case 0:
        seite1Speichern();
        return true;
    case 1:
        return DetailsSpeichern();
    case 2:
        verbindungSpeichern();
        return true;
    default:
        return true;
    }
}

// Returns false when the page is out of range, already shown, or the current one cannot be saved.
// Saving comes before entering because the new page is filled from the database.
bool TfrmHITMeldung::SeiteWechseln(int seite)
{
    if (seite < 0 || seite > 2 || seite == Seite())
        return false;
    if (!seiteVerlassen())
        return false;
    seiteBetreten(seite);
    return true;
}

void TfrmHITMeldung::seiteBetreten(int seite)
{
    Seiten->setCurrentIndex(seite);
    // There is no way back during a run or after a real one, since the reports on the earlier
    // pages may already have been sent.
    Zurueck->setEnabled(seite > 0 && !m_testModus && !LaeuftThread() && !m_gelaufen);
    Weiter->setVisible(seite < 2);
    Weiter->setEnabled(seite < 2);
    Melden->setVisible(seite == 2);
    NeueMeldungKnopf->setVisible(seite == 1);
    NeueMeldungKnopf->setEnabled(seite == 1);
    switch (seite) {
    case 0:
        seite1Fuellen();
        Seite1Grid->setFocus();
        break;
    case 1:
        seite2Fuellen(-1);
        DetailsGrid->setFocus();
        break;
    case 2:
        seite3Fuellen();
        // Needs the list filled just before. For example, an empty list disables the button for
        // sending, but in test mode the list is empty on purpose and the button stays usable.
        Melden->setEnabled(m_testModus || (SendeListe->rowCount() > 0 && !m_gelaufen));
        Melden->setFocus();
        break;
    }
}

void TfrmHITMeldung::seite1Fuellen()
{
    // Headings and the placeholder stretch over five columns. Their spans are dropped first so
    // that none lies over the cells of a report when the rows are built anew.
    Seite1Grid->clearSpans();
    Seite1Grid->setRowCount(0);
    const std::vector<Zeile> zeilen = LadeMeldungen(true);
    QString letzterBetrieb;
    bool erste = true;
    for (const Zeile &z : zeilen) {
        const QString betrieb = z.betrieb;
        // The flag is needed besides the comparison: if the first group has no farm number, it
        // equals the empty start value and would get no heading.
        if (erste || betrieb != letzterBetrieb) {
            // Puts a blank row before each further heading. Two rows, a heading and one report,
            // are the least that can stand above it.
            if (Seite1Grid->rowCount() >= 2)
                Seite1Grid->insertRow(Seite1Grid->rowCount());
            const int r = Seite1Grid->rowCount();
            Seite1Grid->insertRow(r);
            auto *kopf = new QTableWidgetItem(
                betrieb.isEmpty() ? QStringLiteral("(ohne Betriebsnummer)") : betrieb);
            QFont f = kopf->font();
            f.setBold(true);
            kopf->setFont(f);
            Seite1Grid->setItem(r, 0, kopf);
            Seite1Grid->setSpan(r, 0, 1, 5);
            letzterBetrieb = betrieb;
            erste = false;
        }
        const int r = Seite1Grid->rowCount();
        Seite1Grid->insertRow(r);
        auto *melden = new QTableWidgetItem;
        melden->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Reports are ticked unless the user took them out before, so the choice survives moving
        // between pages and refilling the grid.
        melden->setCheckState(m_nichtSenden.count(z.id) ? Qt::Unchecked : Qt::Checked);
        melden->setData(kIdRolle, z.id);
        Seite1Grid->setItem(r, 0, melden);
        QString name = z.tier ? z.name : QString();
        // Without an animal the name can only come from the report's own DATEN, where it is stored
        // as TIERNAME.
        if (!z.tier) {
            THITMeldung m;
            m.SetDaten(z.daten);
            name = m.GetDatenWert(QStringLiteral("TIERNAME"));
        }
        Seite1Grid->setItem(r, 1, new QTableWidgetItem(name));
        Seite1Grid->setItem(r, 2, new QTableWidgetItem(z.tier ? z.nummer : z.lom));
        // For a birth (8) without an animal the report's date is the date of birth. For the other
        // kinds it means something else, so the column stays empty.
        Seite1Grid->setItem(r, 3,
            new QTableWidgetItem(z.tier ? datumText(z.gebdat)
                    : z.meldung == 8    ? datumText(z.datum)
                                        : QString()));
        Seite1Grid->setItem(r, 5, new QTableWidgetItem(z.betrieb));
        Seite1Grid->setItem(r, 6, new QTableWidgetItem(QString::number(z.id)));
        // A kind may only be exchanged within its group: leaving (3, 4, 13) or arriving (14, 10).
        // Other kinds, such as a birth, leave the list empty and are shown as plain text.
        std::vector<std::pair<QString, int>> wahl;
        if (z.meldung == 3 || z.meldung == 4 || z.meldung == 13)
            wahl = {{QStringLiteral("Abgang"), 3}, {QStringLiteral("Ausfuhr"), 4},
                {QStringLiteral("Tod"), 13}};
        else if (z.meldung == 14 || z.meldung == 10)
            wahl = {{QStringLiteral("Zugang"), 14}, {QStringLiteral("Importmarkierung"), 10}};
        if (wahl.empty()) {
            Seite1Grid->setItem(r, 4, new QTableWidgetItem(anzeigeName(z.meldung)));
        } else {
            auto *w = new QWidget(Seite1Grid);
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(4, 0, 4, 0);
            auto *gruppe = new QButtonGroup(w);
            for (const auto &[text, art] : wahl) {
                auto *rb = new QRadioButton(text, w);
                rb->setChecked(art == z.meldung);
                // The kind number is also the button's id, so idClicked delivers the value to
                // store without a lookup.
                gruppe->addButton(rb, art);
                l->addWidget(rb);
            }
            l->addStretch();
            // The choice is kept on the cell widget until seite1Speichern reads it. It starts with
            // the present kind, so an untouched row leads to no change.
            w->setProperty("hitArt", z.meldung);
            connect(gruppe, &QButtonGroup::idClicked, w,
                [w](int art) { w->setProperty("hitArt", art); });
            Seite1Grid->setCellWidget(r, 4, w);
        }
    }
    if (zeilen.empty()) {
        Seite1Grid->insertRow(0);
        // This item has no id, so saving and deleting treat the row as no report.
        auto *leer
            = new QTableWidgetItem(QStringLiteral("< Keine vorbereiteten Meldungen vorhanden >"));
        leer->setFlags(Qt::ItemIsEnabled);
        Seite1Grid->setItem(0, 0, leer);
        Seite1Grid->setSpan(0, 0, 1, 5);
    }
}

// Takes the ticks into m_nichtSenden and writes changed kinds to the database. It has to run
// before the grid is refilled, as both exist only in the widgets until then.
void TfrmHITMeldung::seite1Speichern()
{
    for (int r = 0; r < Seite1Grid->rowCount(); ++r) {
        const QTableWidgetItem *melden = Seite1Grid->item(r, 0);
        // Headings, blank rows and the placeholder carry no id and are passed over.
        if (!melden || !melden->data(kIdRolle).isValid())
            continue;
        const int id = melden->data(kIdRolle).toInt();
        if (melden->checkState() == Qt::Checked)
            m_nichtSenden.erase(id);
        else
            m_nichtSenden.insert(id);
        if (const QWidget *w = Seite1Grid->cellWidget(r, 4)) {
            // The second condition leaves a row alone when its kind is unchanged, so rows are not
            // locked or rewritten just because the user looked at the page.
            db::Query u(*m_ta,
                QStringLiteral("UPDATE T_HITMELDUNGEN SET MELDUNG = :MELDUNG "
                               "WHERE ID = :ID AND MELDUNG <> :MELDUNG"));
            u.setParam(QStringLiteral("MELDUNG"), w->property("hitArt").toInt());
            u.setParam(QStringLiteral("ID"), id);
            u.execute();
        }
    }
    // Makes the changes visible to other connections but keeps the transaction open for the next
    // page.
    m_ta->commitRetaining();
}

// Rebuilds the list from the reports chosen on page 1 and shows the one with fokusId. If no row
// has that id, as with -1, the first one is shown.
void TfrmHITMeldung::seite2Fuellen(int fokusId)
{
    // clear() and setCurrentRow() both change the current row. Without the flag the selection
    // handler would try to save the old details into the new list.
    m_updateSeite2 = true;
    Seite2Liste->clear();
    m_seite23.clear();
    for (Zeile &z : LadeMeldungen(false))
        if (!m_nichtSenden.count(z.id))
            m_seite23.push_back(z);
    int fokus = 0;
    for (size_t i = 0; i < m_seite23.size(); ++i) {
        // List rows and m_seite23 are filled in step, so a list row can be used as an index into
        // the vector.
        auto *item = new QListWidgetItem(zeilenText(m_seite23[i]), Seite2Liste);
        item->setData(kIdRolle, m_seite23[i].id);
        if (m_seite23[i].id == fokusId)
            fokus = int(i);
    }
    if (m_seite23.empty()) {
        auto *leer
            = new QListWidgetItem(QStringLiteral("< Keine Meldung vorhanden >"), Seite2Liste);
        leer->setFlags(Qt::NoItemFlags);
        // Says that no report is open, which makes DetailsSpeichern succeed without writing.
        m_seite2Aktuell = -1;
        m_details->Clear();
        DetailsGrid->setEnabled(false);
    } else {
        Seite2Liste->setCurrentRow(fokus);
        // Called directly because the selection signal is ignored while the flag is set.
        seite2Zeigen(fokus);
    }
    m_updateSeite2 = false;
}

void TfrmHITMeldung::seite2Zeigen(int zeile)
{
    // Remembered before the range check, so that DetailsSpeichern later saves into the row whose
    // values the grid shows. For a row out of range it finds the grid disabled and does nothing.
    m_seite2Aktuell = zeile;
    if (zeile < 0 || zeile >= int(m_seite23.size())) {
        m_details->Clear();
        DetailsGrid->setEnabled(false);
        return;
    }
    m_details->SetMeldung(Befehl(m_seite23[size_t(zeile)]));
    DetailsGrid->setEnabled(true);
}

// Writes the edited details back and returns false when the user has to correct them. Page change,
// row change, new report and closing all ask here first and stop on false. With no report open
// there is nothing to save and the answer is true.
bool TfrmHITMeldung::DetailsSpeichern()
{
    if (m_seite2Aktuell < 0 || m_seite2Aktuell >= int(m_seite23.size())
        || !DetailsGrid->isEnabled())
        return true;
    if (!m_details->Valid())
        return false;
    // A reference, so that the reload at the end updates the entry in m_seite23 itself.
    Zeile &z = m_seite23[size_t(m_seite2Aktuell)];
    THITMeldung m;
    m.SetMeldung(m_details->Meldung());
    // An empty or unreadable date is stored as NULL.
    const auto datum = [&m](const char *name) -> db::Value {
        const auto d = DatumAusText(m.GetDatenWert(QString::fromLatin1(name)));
        return d ? db::Value(*d) : db::Value();
    };
    const QString art = wireName(z.meldung);
    // Without an animal the report row is the only place for the data, so ear tag, birth date,
    // sex, breed and dam are stored in it as well.
    if (!z.tier) {
        db::Query u(*m_ta,
            QStringLiteral("UPDATE T_HITMELDUNGEN SET DATUM = :DATUM, BETRIEB = :BETRIEB, "
                           "LOM = :LOM, DATEN = :DATEN WHERE ID = :ID"));
        u.setParam(QStringLiteral("DATUM"), datum("DATUM"));
        u.setParam(QStringLiteral("BETRIEB"), m.GetDatenWert(QStringLiteral("BETRIEB")));
        u.setParam(QStringLiteral("LOM"), m.GetDatenWert(QStringLiteral("LOM")));
        u.setParam(QStringLiteral("DATEN"),
            m.GetOptDaten(QStringLiteral("BESTELLGRUND;BESTELLZAHL;ET;GEBDAT;GESCHLECHT;LAND_GEB;"
                                         "LAND_URS;LAND_ZIEL;LOM_A;LOM_MUTTER;MEHRLING;RASSE;"
                                         "TIERNAME;TOD_ART;VERBLEIB;VERLAUF")));
        u.setParam(QStringLiteral("ID"), z.id);
        u.execute();
    } else {
        // The animal's master data follow the report.
        const auto rasseId = [&]() -> db::Value {
            db::Query r(*m_ta, QStringLiteral("SELECT ID FROM T_RASSEN WHERE RASSE_KURZ = :R"));
            r.setParam(QStringLiteral("R"), m.GetDatenWert(QStringLiteral("RASSE")));
            return r.scalar();
        };
        // Reverse of MeldungsWerte: 1 becomes W, any other value M.
        const QString geschlecht = m.GetDatenWert(QStringLiteral("GESCHLECHT")) == u"1"
            ? QStringLiteral("W")
            : QStringLiteral("M");
        // Each kind updates only the columns its report is about. A kind without a statement, such
        // as the ear tag order, leaves the animal untouched.
        QString sql;
        if (art == u"ABGANG" || art == u"AUSFUHR" || art == u"TOD")
            sql = QStringLiteral("UPDATE T_STAMMDATEN SET NUMMER = :NUMMER, VERKAUFT = :VERKAUFT "
                                 "WHERE ID = :ID");
        else if (art == u"GEBURT")
            sql = QStringLiteral("UPDATE T_STAMMDATEN SET NUMMER = :NUMMER, GEBDAT = :GEBDAT, "
                                 "MUTTERNR = :MUTTERNR, RASSE = :RASSE, GESCHLECHT = :GESCHLECHT "
                                 "WHERE ID = :ID");
        else if (art == u"IMPMARK")
            sql = QStringLiteral("UPDATE T_STAMMDATEN SET NUMMER = :NUMMER, GEBDAT = :GEBDAT, "
                                 "RASSE = :RASSE, GESCHLECHT = :GESCHLECHT WHERE ID = :ID");
        else if (art == u"ZUGANG")
            sql = QStringLiteral(
                "UPDATE T_STAMMDATEN SET NUMMER = :NUMMER, GEKAUFT = :GEKAUFT WHERE ID = :ID");
        if (!sql.isEmpty()) {
            try {
                // Settles earlier work first, so that the rollback in the error branch takes back
                // nothing but this update.
                m_ta->commitRetaining();
                db::Query u(*m_ta, sql);
                u.setParam(QStringLiteral("ID"), *z.tier);
                u.setParam(QStringLiteral("NUMMER"), m.GetDatenWert(QStringLiteral("LOM")));
                // The statements have different parameters, so each value is bound only where its
                // placeholder occurs in the chosen text.
                if (sql.contains(u":VERKAUFT"))
                    u.setParam(QStringLiteral("VERKAUFT"), datum("DATUM"));
                if (sql.contains(u":GEKAUFT"))
                    u.setParam(QStringLiteral("GEKAUFT"), datum("DATUM"));
                // In a birth report the event date is the birth date; in an import marking it is a
                // field of its own.
                if (sql.contains(u":GEBDAT"))
                    u.setParam(QStringLiteral("GEBDAT"),
                        art == u"GEBURT" ? datum("DATUM") : datum("GEBDAT"));
                if (sql.contains(u":MUTTERNR"))
                    u.setParam(
                        QStringLiteral("MUTTERNR"), m.GetDatenWert(QStringLiteral("LOM_MUTTER")));
                if (sql.contains(u":RASSE"))
                    u.setParam(QStringLiteral("RASSE"), rasseId());
                if (sql.contains(u":GESCHLECHT"))
                    u.setParam(QStringLiteral("GESCHLECHT"), geschlecht);
                u.execute();
                m_ta->commitRetaining();
            } catch (const db::Error &e) {
                // Refused (e.g. the ear tag is another animal's): the user reads why and the
                // edit stays for correction; neither the animal nor the report changes.
                DebugMsgAlways(std::string("HIT Meldung: master data not updated: ") + e.what());
                // Leaves the transaction open and usable, so the user can correct the entry and
                // save again.
                m_ta->rollbackRetaining();
                ZeigeFehler(GlobalExceptionHandler::text(std::current_exception()));
                return false;
            }
        }
        // LOM is not written here: for a report with an animal MeldungsWerte takes the ear tag
        // from the animal's number, which was just updated.
        db::Query u(*m_ta,
            QStringLiteral("UPDATE T_HITMELDUNGEN SET DATUM = :DATUM, BETRIEB = :BETRIEB, "
                           "DATEN = :DATEN WHERE ID = :ID"));
        u.setParam(QStringLiteral("DATUM"), datum("DATUM"));
        u.setParam(QStringLiteral("BETRIEB"), m.GetDatenWert(QStringLiteral("BETRIEB")));
        // Shorter than the list for reports without an animal: birth date, sex, breed and dam are
        // missing because they belong to the master data and are read from there.
        u.setParam(QStringLiteral("DATEN"),
            m.GetOptDaten(QStringLiteral("BESTELLGRUND;BESTELLZAHL;ET;LAND_GEB;LAND_URS;"
                                         "LAND_ZIEL;LOM_A;MEHRLING;TIERNAME;TOD_ART;VERBLEIB;"
                                         "VERLAUF")));
        u.setParam(QStringLiteral("ID"), z.id);
        u.execute();
    }
    m_ta->commitRetaining();
    // The row as stored now.
    for (const Zeile &neu : LadeMeldungen(false))
        if (neu.id == z.id)
            z = neu;
    // The ear tag may have changed, and it is part of the text in the list.
    if (QListWidgetItem *item = Seite2Liste->item(m_seite2Aktuell))
        item->setText(zeilenText(z));
    return true;
}

// Queues a report of the given kind and opens it for editing. The details on show are saved first,
// because the list is rebuilt afterwards; if they are refused, no report is created.
void TfrmHITMeldung::NeueMeldung(int art)
{
    if (!DetailsSpeichern())
        return;
    // The new id is returned by the insert itself, so the right row can be selected even if
    // another workstation adds one at the same moment.
    db::Query q(*m_ta,
        QStringLiteral("INSERT INTO T_HITMELDUNGEN (MELDUNG, DATUM, BETRIEB) "
                       "VALUES (:MELDUNG, :DATUM, :BETRIEB) RETURNING ID"));
    q.setParam(QStringLiteral("MELDUNG"), art);
    q.setParam(QStringLiteral("DATUM"), ProgrammDatum());
    const QStringList &betriebe = Einstellungen->Betriebsnummern();
    // The first farm of the settings is a proposal the user can change in the details. Without a
    // configured farm the column stays NULL.
    q.setParam(QStringLiteral("BETRIEB"),
        betriebe.isEmpty() ? db::Value() : db::Value(betriebe.first().trimmed()));
    q.execute();
    const int id = q.next() ? q.field(0).asInt(0) : 0;
    q.close();
    m_ta->commitRetaining();
    seite2Fuellen(id);
    DetailsGrid->setFocus();
}

// Creates an ear tag order for an animal from the master data.
void TfrmHITMeldung::NachbestellungMitTier()
{
    if (!DetailsSpeichern())
        return;
    // The animal is asked for before the report is created, so cancelling leaves no half-filled
    // row in the queue.
    const std::optional<TEinzelTier> tier = EinzelTierAuswahl(this, twStammdaten);
    if (!tier)
        return;
    NeueMeldung(11);
    db::Query q(*m_ta, QStringLiteral("SELECT NUMMER FROM T_STAMMDATEN WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), tier->tierId);
    const QString nummer = db::Field(QString(), q.scalar()).asString();
    if (DetailsGrid->properties().count() > 0) {
        // The number is entered in the grid like an edit by the user. This method does not write
        // it to the queue row; that happens with the next DetailsSpeichern.
        DetailsGrid->properties().item(0).setValue(nummer);
        DetailsGrid->properties().item(0).changed();
    }
}

// Deletes the selected report of page 1 or 2 after asking. On page 3 it does nothing.
void TfrmHITMeldung::MeldungLoeschen()
{
    int id = -1;
    if (Seite() == 0) {
        const int r = Seite1Grid->currentRow();
        const QTableWidgetItem *melden = r >= 0 ? Seite1Grid->item(r, 0) : nullptr;
        if (!melden || !melden->data(kIdRolle).isValid()) {
            ZeigeInfo(QStringLiteral("Wählen Sie eine Meldung aus."));
            return;
        }
        id = melden->data(kIdRolle).toInt();
    } else if (Seite() == 1) {
        if (m_seite23.empty() || m_seite2Aktuell < 0)
            return;
        id = m_seite23[size_t(m_seite2Aktuell)].id;
    } else {
        return;
    }
    if (ZeigeFrage(QStringLiteral("Wollen Sie diese Meldung löschen?"), 1) != ModalResult::Yes)
        return;
    // The grid is rebuilt after the delete, so ticks and kinds changed on the other rows have to
    // be stored before that.
    if (Seite() == 0)
        seite1Speichern();
    db::Query d(*m_ta, QStringLiteral("DELETE FROM T_HITMELDUNGEN WHERE ID = :ID"));
    d.setParam(QStringLiteral("ID"), id);
    d.execute();
    // With one id exactly one row must go. Another count, for instance 0 because another
    // workstation deleted it, is reported and the list is left as it is.
    if (d.rowsAffected() != 1) {
        ZeigeFehler(QStringLiteral("Interner Fehler - Meldung löschen"));
        return;
    }
    m_ta->commitRetaining();
    m_nichtSenden.erase(id);
    if (Seite() == 0)
        seite1Fuellen();
    else
        seite2Fuellen(-1);
}

// Lists what will be sent. The rows are read again because the details page may have changed them.
// The test sends no reports, so its list stays empty.
void TfrmHITMeldung::seite3Fuellen()
{
    SendeListe->setRowCount(0);
    if (m_testModus)
        return;
    m_seite23.clear();
    for (Zeile &z : LadeMeldungen(false))
        if (!m_nichtSenden.count(z.id))
            m_seite23.push_back(z);
    for (const Zeile &z : m_seite23) {
        const int r = SendeListe->rowCount();
        SendeListe->insertRow(r);
        // An empty item is put here because statusIcon sets its picture without checking that the
        // item exists.
        SendeListe->setItem(r, 0, new QTableWidgetItem);
        auto *text = new QTableWidgetItem(zeilenText(z));
        // The id by which statusIcon finds the row again when the thread reports a result.
        text->setData(kIdRolle, z.id);
        SendeListe->setItem(r, 1, text);
    }
    SendeListe->resizeRowsToContents();
}

// Has to run before a connection is started: starteLauf takes the connection data from the
// settings, not from the widgets, and laufEnde reads there whether to disconnect.
void TfrmHITMeldung::verbindungSpeichern()
{
    HITVerbindungSpeichern(Verbindung, AutoVerbinden, AutoTrennen);
}

// ---- sending ----

bool TfrmHITMeldung::QueueVorbereiten()
{
    // A queue already built is kept. This lets the preparation and starteLauf both ask for it
    // without a second PIN prompt, and keeps the queue made by TestenClick from being replaced by
    // real reports.
    if (m_prepared)
        return true;
    m_eintraege.clear();
    // The commands are all built first, so that the question about characters comes before any PIN
    // is asked for.
    std::vector<std::pair<Zeile, THITPBefehl>> meldungen;
    for (const Zeile &z : LadeMeldungen(false))
        if (!m_nichtSenden.count(z.id))
            meldungen.emplace_back(z, Befehl(z));

    // Values the line cannot carry unchanged are named before anything is asked or sent.
    QStringList geaendert;
    // Each value concerned gets one line of the message, so the line break zeilenText may contain
    // is turned into a space.
    for (const auto &[z, befehl] : meldungen)
        for (const QString &wert : HITNichtAsciiWerte(befehl))
            geaendert << zeilenText(z).replace(u'\n', u' ') + QStringLiteral(" - ") + wert;
    if (!geaendert.isEmpty()
        && ZeigeFrage(QStringLiteral("Diese Angaben enthalten Zeichen, die HI-Tier nicht kennt. "
                                     "Sie werden als \"?\" gesendet:\n\n")
                   + geaendert.join(u'\n')
                   + QStringLiteral("\n\nSollen die Meldungen trotzdem "
                                    "gesendet werden?"),
               1)
            != ModalResult::Yes)
        return false;

    QString letzterBetrieb;
    bool erster = true;
    for (const auto &[z, befehl] : meldungen) {
        // The farm number the report goes out with (a report queued without one takes the
        // first of the settings).
        const QString betrieb = HITText(hit::wertVon(befehl, hit::feldIndex("BNR15"))).trimmed();
        // Reports of one farm in a row share a session. For farms A, A, B the queue is: logon A,
        // query A, two reports, logoff A, logon B, query B, one report, logoff B. Only neighbours
        // are joined, so a farm that turns up again later gets a second session.
        if (erster || betrieb != letzterBetrieb) {
            QString bnr = betrieb;
            QString pin;
            // Cancelling the logon gives up the whole run. m_prepared is still false, so the
            // entries collected so far are thrown away at the next attempt.
            if (!HITAnmeldung(this, bnr, pin, QString(), QString(), true))
                return false;
            // The former farm is logged off here, before letzterBetrieb is overwritten. The last
            // one is logged off after the loop.
            if (!erster)
                m_eintraege.push_back(
                    {true, BefehlAnAbmelden(1, HITWert(letzterBetrieb), HITPin()), {}, {}, -1});
            // Logons, logoffs and queries carry -1 instead of a row id, and the callbacks ignore
            // negative ids when they look for a row.
            m_eintraege.push_back(
                {true, BefehlAnAbmelden(2, HITWert(betrieb), HITPin(HITWert(pin))), {}, {}, -1});
            m_eintraege.push_back({false, {}, AnfrageVorgaenge(HITWert(betrieb)),
                QStringLiteral("Fehlerhafte Vorgänge"), -1});
            letzterBetrieb = betrieb;
            erster = false;
        }
        // The row id travels with the command, so the answer can be matched to the list and to
        // T_HITMELDUNGEN.
        m_eintraege.push_back({true, befehl, {}, {}, z.id});
    }
    if (!erster)
        m_eintraege.push_back(
            {true, BefehlAnAbmelden(1, HITWert(letzterBetrieb), HITPin()), {}, {}, -1});
    m_prepared = true;
    return true;
}

// Starts sending, once per window: after a real run m_gelaufen blocks it, so reports already
// accepted are not sent again from the same list.
void TfrmHITMeldung::MeldenClick()
{
    if (LaeuftThread() || m_gelaufen)
        return;
    verbindungSpeichern();
    // Forces the queue to be built from the rows as they are now.
    m_prepared = false;
    m_protokoll.Start();
    m_hitVerbindung->Start();
}

// Turns the window into a connection test that starts on page 3 and offers no way back.
void TfrmHITMeldung::SetTestModus()
{
    // Set before the page is entered, since seiteBetreten and seite3Fuellen act on it.
    m_testModus = true;
    seiteBetreten(2);
    Zurueck->setEnabled(false);
    Melden->setEnabled(true);
    Melden->setText(QStringLiteral("Testen"));
}

// Logs each configured farm on, asks for its open cases and logs it off again, without sending a
// report. Unlike sending it can be repeated.
void TfrmHITMeldung::TestenClick()
{
    if (LaeuftThread())
        return;
    verbindungSpeichern();
    m_eintraege.clear();
    db::Query q(*m_ta,
        QStringLiteral("SELECT NUMMER FROM T_BETRIEBSGRUPPEN WHERE NUMMER IS NOT "
                       "NULL ORDER BY NUMMER NULLS LAST"));
    q.execute();
    QStringList betriebe;
    // The query excludes only NULL, so numbers that are just blanks are dropped here.
    while (q.next())
        if (!q.field(0).asString().trimmed().isEmpty())
            betriebe << q.field(0).asString().trimmed();
    q.close();
    if (betriebe.isEmpty()) {
        ZeigeInfo(QStringLiteral("Sie müssen zuerst Ihre Betriebsgruppen konfigurieren,\n"
                                 "bevor Sie den Test starten können!"));
        return;
    }
    for (const QString &betrieb : betriebe) {
        QString bnr = betrieb;
        QString pin;
        // Cancelling one logon cancels the whole test, and the PINs already entered are dropped
        // with the queue.
        if (!HITAnmeldung(this, bnr, pin, QString(), QString(), true)) {
            m_eintraege.clear();
            return;
        }
        m_eintraege.push_back(
            {true, BefehlAnAbmelden(2, HITWert(betrieb), HITPin(HITWert(pin))), {}, {}, -1});
        m_eintraege.push_back({false, {}, AnfrageVorgaenge(HITWert(betrieb)),
            QStringLiteral("Fehlerhafte Vorgänge"), -1});
        m_eintraege.push_back({true, BefehlAnAbmelden(1, HITWert(betrieb), HITPin()), {}, {}, -1});
    }
    // Marks the queue as ready, so that QueueVorbereiten does not build one from the waiting
    // reports.
    m_prepared = true;
    m_protokoll.Start();
    m_hitVerbindung->Start();
}

// Hands the queue to a new client thread, connects its events and starts it. The run ends in
// laufEnde.
void TfrmHITMeldung::starteLauf()
{
    if (!m_prepared && !QueueVorbereiten())
        return;
    // A finished thread of an earlier test is still there. It may be deleted because MeldenClick
    // and TestenClick refuse to start while a run is in progress.
    if (m_thread) {
        delete m_thread;
        m_thread = nullptr;
    }
    auto *thread = new THITThread(this);
    m_thread = thread;
    thread->setVerbindung(HITVerbindungAusEinstellungen());
    // The thread gets the entries in the order of the queue, which keeps each report between the
    // logon and logoff of its farm. Since the queue is emptied afterwards while m_prepared stays
    // true, a further run has to begin in MeldenClick or TestenClick.
    for (const Eintrag &e : m_eintraege) {
        if (e.istBefehl)
            thread->AddBefehl(e.befehl, e.datNr);
        else
            thread->AddAnfrage(e.anfrage, e.text);
    }
    // The PIN leaves the window's memory with the queue.
    m_eintraege.clear();
    // These callbacks change widgets and open dialogs, which Qt allows only in the GUI thread, so
    // the thread object has to call them there. They also use this window, hence the wait before
    // it is destroyed.
    THITThread::Ereignisse &ev = thread->ereignisse();
    ev.OnProtokoll = m_protokoll.Event();
    ev.OnMeldungStatus = [this](int datNr, int status) { statusIcon(datNr, status); };
    ev.OnMeldungProtokoll
        = [this](int datNr, const THITPBefehl &b, const THITPAntwort &a) { gesendet(datNr, b, a); };
    ev.OnMeldungLoschen = [this](int datNr) { meldungLoeschen(datNr); };
    ev.NochVorgemerkt = [this](int datNr) { return nochVorgemerkt(datNr); };
    ev.OnRetrieve = [this](const THITPAntwort &a) { vorgaengeAntwort(a); };
    // Translates the dialog's result into the user's choice. "Richtig" is offered only when
    // mitRichtig allows it, and any result not listed counts as discarding.
    ev.Nachfrage = [](const QString &text, bool mitRichtig) {
        const QList<THITKnopf> knoepfe = mitRichtig
            ? QList<THITKnopf>{hkRichtig, hkAendern, hkVerwerfen, hkTrennen}
            : QList<THITKnopf>{hkAendern, hkVerwerfen, hkTrennen};
        switch (ZeigeHITDialog(text, htBestaetigung, knoepfe)) {
        case ModalResult::Retry:
            return HITWahl::Richtig;
        case ModalResult::Ok:
            return HITWahl::Aendern;
        case ModalResult::Abort:
            return HITWahl::VerbindungTrennen;
        default:
            return HITWahl::Verwerfen;
        }
    };
    ev.Korrektur = [this](THITPBefehl &befehl) { return MeldungKorrigieren(this, befehl); };
    ev.Anmeldung = [this](const QString &betriebsNr, const QString &fehler) {
        return HITPinErneut(this, betriebsNr, fehler);
    };
    // No value means the user cancelled the PIN change.
    ev.PinAenderung = [this](const QString &betriebsNr) -> std::optional<HITPinAenderung> {
        TfrmHITPinChange form(this);
        form.BNR->setText(betriebsNr);
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return HITPinAenderung{
            HITPin(HITWert(form.Pin1->text())), HITPin(HITWert(form.Pin2->text()))};
    };
    // With this window as context the call is queued into its thread, so laufEnde may use widgets
    // and m_ta.
    connect(thread, &QThread::finished, this, [this] { laufEnde(); });
    Melden->setEnabled(false);
    Zurueck->setEnabled(false);
    // The results of an earlier test must not show up in the messages of this run.
    m_angenommen = 0;
    m_entfernt.clear();
    m_nichtEntfernt.clear();
    m_nichtVermerkt.clear();
    m_warteAufThread = false;
    // Set before start(), so LaeuftThread() is already true when the thread begins and no second
    // run can slip in.
    m_threadTerminated = false;
    // A test leaves this false and can therefore be repeated.
    m_gelaufen = !m_testModus;
    thread->start();
}

// Shows the result next to its report and moves the selection there, so the list follows the
// sending. Entries without a row, such as logons, have a negative number and are left out.
void TfrmHITMeldung::statusIcon(int datNr, int status)
{
    if (datNr < 0)
        return;
    for (int r = 0; r < SendeListe->rowCount(); ++r) {
        const QTableWidgetItem *text = SendeListe->item(r, 1);
        if (text && text->data(kIdRolle).toInt() == datNr) {
            SendeListe->setCurrentCell(r, 1);
            SendeListe->item(r, 0)->setIcon(statusBild(status));
            SendeListe->item(r, 0)->setData(kIdRolle, status);
            return;
        }
    }
}

// Records an accepted report in T_HIT_GESENDET and then takes it out of the queue. The two steps
// do not depend on each other: if recording fails, the row is still removed, because the service
// has the report and it must not go out again.
void TfrmHITMeldung::gesendet(int datNr, const THITPBefehl &befehl, const THITPAntwort &antwort)
{
    QStringList werte;
    for (size_t i = 0; i < befehl.Feld.size(); ++i) {
        const std::string_view feld = hit::feld(befehl.Feld[i]).name;
        // Secret fields are written as a mask, so no PIN reaches the database. A field for which
        // the command has no value is recorded as empty.
        const QString wert = hit::istGeheimFeld(befehl.Feld[i])
            ? QString::fromLatin1(HITPin::kMaske.data(), qsizetype(HITPin::kMaske.size()))
            : i < befehl.Daten.size() ? HITText(befehl.Daten[i])
                                      : QString();
        werte << QString::fromLatin1(feld.data(), qsizetype(feld.size())) + u'=' + wert;
    }
    QStringList ergebnis;
    for (const std::string &t : antwort.TextListe)
        ergebnis << HITText(t);
    // Counted before the database work, so that laufEnde knows about accepted reports even when
    // recording them fails.
    ++m_angenommen;
    const QString bezeichnung = anzeigeName(befehl.Meldung) + u' '
        + HITText(hit::wertVon(befehl, hit::feldIndex("LOM"))).trimmed();
    // What the service accepted is recorded whatever becomes of the queued row: in a short
    // transaction of its own, so a queue row another seat holds or deleted cannot undo it.
    try {
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            QStringLiteral("TAGesendet"));
        db::Query ins(ta,
            QStringLiteral("INSERT INTO T_HIT_GESENDET (ZEIT, MELDUNG, TIER, BETRIEB, WERTE, "
                           "SCHWERE, ERGEBNIS) VALUES (:ZEIT, :MELDUNG, :TIER, :BETRIEB, :WERTE, "
                           ":SCHWERE, :ERGEBNIS)"));
        ins.setParam(QStringLiteral("ZEIT"), QDateTime::currentDateTime());
        ins.setParam(QStringLiteral("MELDUNG"), wireName(befehl.Meldung));
        ins.setParam(
            QStringLiteral("TIER"), HITText(hit::wertVon(befehl, hit::feldIndex("LOM"))).left(30));
        ins.setParam(QStringLiteral("BETRIEB"),
            HITText(hit::wertVon(befehl, hit::feldIndex("BNR15"))).trimmed().left(15));
        // Texts are cut to a fixed length before they are bound; a list of 1200 characters is
        // stored with its first 1000.
        ins.setParam(QStringLiteral("WERTE"), werte.join(u';').left(1000));
        ins.setParam(QStringLiteral("SCHWERE"), int(antwort.Ergebnis.Schwere));
        ins.setParam(QStringLiteral("ERGEBNIS"), ergebnis.join(u';').left(1000));
        ins.execute();
        ta.commit();
    } catch (...) {
        // The failure does not stop the run. It is logged at once and collected for the message at
        // the end.
        m_nichtVermerkt << bezeichnung;
        m_protokoll.Add(QStringLiteral("Fehler beim Speichern der gesendeten Meldung: ")
                + GlobalExceptionHandler::text(std::current_exception()),
            paFehler);
    }
    if (datNr < 0 || m_entfernt.count(datNr))
        return;
    // Marked before the attempt, so one failure is reported once and meldungLoeschen does not try
    // the same row again.
    m_entfernt.insert(datNr);
    if (!ausSchlangeEntfernen(datNr)) {
        m_nichtEntfernt << bezeichnung;
        m_protokoll.Add(QStringLiteral("Die gesendete Meldung %1 konnte nicht aus der Liste der "
                                       "vorgemerkten Meldungen entfernt werden")
                            .arg(bezeichnung),
            paFehler);
    }
}

// Deletes one queue row in a transaction of its own and tells whether that worked. A row that is
// already gone counts as success, since the delete then simply affects nothing; a row locked by
// another workstation gives false after the waiting time.
bool TfrmHITMeldung::ausSchlangeEntfernen(int datNr)
{
    try {
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            QStringLiteral("TASchlange"));
        db::Query del(ta, QStringLiteral("DELETE FROM T_HITMELDUNGEN WHERE ID = :ID"));
        del.setParam(QStringLiteral("ID"), datNr);
        del.execute();
        ta.commit();
        return true;
    } catch (const std::exception &e) {
        DebugMsgAlways(std::string("HIT Meldung: queued report not deleted: ") + e.what());
        return false;
    }
}

// Tells whether a report is still waiting, so that one deleted at another workstation in the
// meantime is not sent. A new transaction is used because it sees what others have committed up to
// this moment.
bool TfrmHITMeldung::nochVorgemerkt(int datNr)
{
    try {
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TAVorgemerkt"));
        db::Query q(ta, QStringLiteral("SELECT COUNT(*) FROM T_HITMELDUNGEN WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), datNr);
        const bool da = db::Field(QString(), q.scalar()).asInt(0) > 0;
        ta.commit();
        return da;
    } catch (...) {
        // Unknown: sending it could report twice, so it waits for the next run.
        m_protokoll.Add(QStringLiteral("Die vorgemerkte Meldung konnte nicht gelesen werden: ")
                + GlobalExceptionHandler::text(std::current_exception()),
            paFehler);
        return false;
    }
}

// Removes a row at the thread's request. Rows gesendet has dealt with are skipped, including those
// it could not delete and has already reported.
void TfrmHITMeldung::meldungLoeschen(int datNr)
{
    // A report is handled where it is recorded as sent.
    if (datNr < 0 || m_entfernt.count(datNr))
        return;
    ausSchlangeEntfernen(datNr);
}

// Evaluates the answer to the query for open cases that follows each logon. If it has the expected
// form, the first text is the number of cases and the second the newest date; other answers are
// only written to the log.
void TfrmHITMeldung::vorgaengeAntwort(const THITPAntwort &a)
{
    const QString adresse = QString::fromLatin1(kHITWebAdresse);
    if ((a.Ergebnis.Schwere == -1 || a.Ergebnis.Schwere == -2)
        && a.Meldung == hit::entitaetIndex("VORGANG") && a.TextListe.size() > 1) {
        bool ok = false;
        int anzahl = HITText(a.TextListe[0]).trimmed().toInt(&ok);
        // An unreadable number is treated like a -1 from the server: the state is unknown, and the
        // user is asked to look for himself instead of being told there is nothing to do.
        if (!ok)
            anzahl = -1;
        // Only the part before the first "/" is shown: "x/y" gives "x".
        const QString datum = HITText(a.TextListe[1]).section(u'/', 0, 0).trimmed();
        if (anzahl == 0) {
            m_protokoll.Add(
                QStringLiteral("< Es liegen keine zu bearbeitenden VVVO-Vorgänge vor."), paServer);
        } else if (anzahl == -1) {
            m_protokoll.Add(QStringLiteral("< Es ist ein Fehler aufgetreten"), paFehler);
            m_protokoll.Add(QStringLiteral("< Sehen Sie bitte manuell unter ") + adresse
                    + QStringLiteral(" nach,"),
                paFehler);
            m_protokoll.Add(
                QStringLiteral("< ob zu bearbeitenden VVVO-Vorgänge vorliegen"), paFehler);
            ZeigeFehler(QStringLiteral("Es ist ein Fehler aufgetreten.\nSehen Sie bitte manuell "
                                       "unter ")
                + adresse + QStringLiteral(" nach,\nob zu bearbeitenden VVVO-Vorgänge vorliegen"));
        } else {
            m_protokoll.Add(
                QStringLiteral("< Es liegen %1 zu bearbeitenden VVVO-Vorgänge vor.").arg(anzahl),
                paServer);
            m_protokoll.Add(QStringLiteral("< Der neueste ist vom %1.").arg(datum), paServer);
            ZeigeWarnung(QStringLiteral("Es liegen %1 zu bearbeitende VVVO-Vorgänge vor.\n"
                                        "Der neueste ist vom %2.\nGehen Sie auf die Seite %3\n"
                                        "und beheben Sie diese Fehler.")
                             .arg(anzahl)
                             .arg(datum, adresse));
        }
        return;
    }
    if (a.Ergebnis.AntwortCode == 121)
        return;
    for (const std::string &t : a.TextListe) {
        const QString wert = HITText(t).trimmed();
        if (!wert.isEmpty())
            m_protokoll.Add(QStringLiteral("< ") + wert, paServer);
    }
}

// Ends a run in the GUI thread: disconnects, commits, logs the outcome and shows the collected
// problems.
void TfrmHITMeldung::laufEnde()
{
    // The flag is also true before the first run, so a late or second call changes nothing.
    if (m_threadTerminated)
        return;
    if (Einstellungen->GetValueBool(sDFUAutoTrennen))
        m_hitVerbindung->Trennen();
    try {
        if (m_ta->isActive())
            m_ta->commitRetaining();
    } catch (...) {
        // An error in the commit is shown but not passed on, as the rest still has to run:
        // otherwise the window would count as busy for good.
        GlobalExceptionHandler::handle(std::current_exception());
    }
    // Set after disconnecting and committing, because warteAufThread waits for this flag and the
    // window may close right afterwards.
    m_threadTerminated = true;
    const QString fehler = m_thread ? m_thread->LaufFehler() : QString();
    if (!fehler.isEmpty())
        m_protokoll.Add(QStringLiteral("Abgebrochen: ") + fehler, paFehler);
    else if (!m_warteAufThread)
        m_protokoll.Add(QStringLiteral("Fertig"), paVerbindung);
    if (m_testModus)
        Melden->setEnabled(true);
    // When the window is closing, message boxes would hold it up. What went wrong is then found
    // only in the log.
    if (!m_warteAufThread) {
        // A text in fehler means that m_thread exists, so it can be used here. Errors the thread
        // has already shown are not shown twice.
        if (!fehler.isEmpty() && !m_thread->LaufFehlerGemeldet()) {
            // The wording depends on whether at least one report was accepted: with none they are
            // all still waiting, otherwise only those not accepted.
            ZeigeFehler((m_angenommen == 0
                                ? QStringLiteral("Die Meldungen wurden nicht gesendet und bleiben "
                                                 "zum Senden vorgemerkt.\n\n")
                                : QStringLiteral("Die Übertragung wurde abgebrochen. Die "
                                                 "Meldungen, die der HIT-Server nicht angenommen "
                                                 "hat, bleiben zum Senden vorgemerkt.\n\n"))
                + fehler);
        }
        if (!m_nichtVermerkt.isEmpty())
            ZeigeFehler(QStringLiteral("Diese Meldungen hat der HIT-Server angenommen, sie "
                                       "konnten aber nicht als gesendet vermerkt werden:\n\n")
                + m_nichtVermerkt.join(u'\n'));
        // These rows would be sent a second time in the next run, so the user is asked to delete
        // them.
        if (!m_nichtEntfernt.isEmpty())
            ZeigeFehler(QStringLiteral("Diese Meldungen hat der HIT-Server angenommen, sie "
                                       "konnten aber nicht aus der Liste der vorgemerkten "
                                       "Meldungen entfernt werden (ein anderer Arbeitsplatz "
                                       "bearbeitet sie):\n\n")
                + m_nichtEntfernt.join(u'\n')
                + QStringLiteral("\n\nBitte löschen Sie sie, bevor Sie wieder melden."));
    }
    // Sent last, when the flags are set and the messages have been closed.
    Q_EMIT laufBeendet();
}

// Ends a run in progress and waits until laufEnde has cleared the running flag. Callers set
// m_warteAufThread first, so that no message box comes up meanwhile.
bool TfrmHITMeldung::warteAufThread()
{
    HITLaufBeenden(m_thread, m_protokoll, [this] { return LaeuftThread(); });
    return true;
}

// Closes in a fixed order: save the page, ask if a run is still going, wait for its end, commit,
// close. The first two steps can keep the window open.
void TfrmHITMeldung::reject()
{
    // Starts as true, so that only a clear refusal by the details page prevents closing.
    bool verlassen = true;
    aktion([&] { verlassen = seiteVerlassen(); });
    if (!verlassen)
        return;
    if (LaeuftThread()
        && ZeigeFrage(QStringLiteral("Die Meldungen sind noch nicht abgeschlossen.\nSoll dennoch "
                                     "abgebrochen werden?"),
               1)
            != ModalResult::Yes)
        return;
    m_warteAufThread = true;
    warteAufThread();
    aktion([&] {
        // Ends the transaction for good, unlike the retaining commits before. If it is still
        // active after an error, the destructor tries once more.
        if (m_ta->isActive())
            m_ta->commit();
    });
    QDialog::reject();
}

// Null before the first run. Afterwards the finished thread object stays available until the next
// run replaces it or the window is destroyed.
THITThread *TfrmHITMeldung::Thread() const
{
    return m_thread;
}
