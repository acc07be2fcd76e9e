/*
 * Fetches the animal registers of the chosen holdings in a worker thread, stores the rows in
 * T_HIT_BESTANDSREGISTER and then matches them with the animals of the program. ImportClick()
 * checks the input and starts the connection, whose events lead to vorbereiten() for the PINs and
 * to starteLauf() for the thread. Answers arrive in Antwort(), and the end of the thread leads to
 * laufEnde(), which runs Nachbearbeitung() only if unvollstaendig() finds nothing wanting. Rows
 * and matching share the transaction m_ta; m_betriebe and m_register belong together by position.
 */
#include "FHITImport.h"

#include "FHITAnmeld.h"
#include "HITBefehle.h"
#include "HITFensterHilfen.h"
#include "HITMeldung.h"
#include "HITThread.h"
#include "InetVerbindung.h"

#include <common/HVDebug.h>
#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHilfe = 5200;

// Answer field -> column of T_HIT_BESTANDSREGISTER.
constexpr std::pair<const char *, const char *> kFeldzuordnung[] = {
    {"LOM", "LOM"},
    {"LOM_X", "LOM_X"},
    {"GEB_DATR", "GEBDAT"},
    {"GESCHL_X", "GESCHLECHT"},
    {"RASSE", "RASSE"},
    {"BNR15", "BETRIEB"},
    {"LOM_MUT", "LOM_MUTTER"},
    {"LOM_MUTX", "LOM_MUTTER_X"},
    {"LOM_A", "LOM_MUTTER_A"},
    {"TIER_EINX", "TIER_EIN"},
    {"DAT_EIN", "TIER_EIN_DATUM"},
    {"BNR15_VB", "VORBESITZER"},
    {"TIER_AUSX", "TIER_AUS"},
    {"DAT_AUS", "TIER_AUS_DATUM"},
    {"BNR15_NB", "NACHBESITZER"},
};

// Linear search in the table; an empty result means the field has no column, and Antwort() skips
// it.
QString spalteZu(const QString &feld)
{
    for (const auto &[f, spalte] : kFeldzuordnung)
        if (feld == QLatin1String(f))
            return QString::fromLatin1(spalte);
    return {};
}

// The service writes day and month with one or two digits ("1.1.2003", "01.01.2003").
QDate registerDatum(const QString &text)
{
    // Accepts exactly three parts of at most two, at most two and exactly four characters:
    // "1.1.2003" becomes 1, 1, 2003. Anything else gives an invalid date, which lets wertFuer()
    // try another format.
    const QStringList teile = text.split(u'.');
    if (teile.size() != 3 || teile[0].size() > 2 || teile[1].size() > 2 || teile[2].size() != 4)
        return {};
    int zahlen[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The length test above sets no lower limit for day and month, so ".1.2003" gets this far
        // and is turned away here.
        if (teile[i].isEmpty())
            return {};
        // toInt() would also take a sign, as in "+1"; only plain digits may pass.
        for (const QChar c : teile[i])
            if (c < u'0' || c > u'9')
                return {};
        zahlen[i] = teile[i].toInt();
    }
    // QDate wants year, month, day. An impossible date such as 31.2.2003 yields an invalid QDate,
    // not an exception.
    return QDate(zahlen[2], zahlen[1], zahlen[0]);
}

// A register value as its column takes it; nullopt for no value.
std::optional<db::Value> wertFuer(const QString &spalte, const QString &text)
{
    // Empty text and "%--" both count as no value, so the column is left out of the INSERT. Values
    // that cannot be converted throw for ear tags and dates, which rejects the whole row.
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"%--")
        return std::nullopt;
    if (spalte == u"LOM" || spalte == u"LOM_MUTTER") {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw std::runtime_error(
                QStringLiteral("Die Ohrmarke \"%1\" ist keine Zahl.").arg(t).toStdString());
        return db::Value(n);
    }
    if (spalte == u"RASSE") {
        bool ok = false;
        const int n = t.toInt(&ok);
        // Unlike an ear tag, a breed that is not a number does not reject the row; it is treated
        // as missing.
        return ok ? std::optional<db::Value>(db::Value(n)) : std::nullopt;
    }
    if (spalte == u"GEBDAT" || spalte == u"TIER_EIN_DATUM" || spalte == u"TIER_AUS_DATUM") {
        // Tries the dotted form first, then the ISO form such as 2003-01-01; the row is rejected
        // only if both fail.
        QDate d = registerDatum(t);
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw std::runtime_error(QStringLiteral("\"%1\" ist kein Datum.").arg(t).toStdString());
        return db::Value(d);
    }
    if (spalte == u"GESCHLECHT") {
        // The service writes the sex as code or text.
        if (t == u"2" || t.startsWith(u'M', Qt::CaseInsensitive))
            return db::Value(QStringLiteral("M"));
        return db::Value(QStringLiteral("W"));
    }
    return db::Value(t);
}

} // namespace

TfrmHITImport::TfrmHITImport(QWidget *owner)
    : QDialog(owner)
    , von(new THVDateEdit(this))
    , bis(new THVDateEdit(this))
    , Betriebsnummern(new QTableWidget(this))
    , Verbindung(new QComboBox(this))
    , AutoVerbinden(new QCheckBox(QStringLiteral("automatisch mit dem Internet verbinden"), this))
    , AutoTrennen(new QCheckBox(QStringLiteral("automatisch die Internetverbindung trennen"), this))
    , SichererModus(new QCheckBox(QStringLiteral("keine Tiere löschen (Sicherer Modus)"), this))
    , Protokoll(new QListWidget(this))
    , Hilfe(new QPushButton(QStringLiteral("Hilfe"), this))
    , Schliessen(new QPushButton(QStringLiteral("Schließen"), this))
    , Importieren(new QPushButton(QStringLiteral("Importieren"), this))
    , m_ta(std::make_unique<db::Transaction>(
          DM->Datenbank(), db::TransactionOptions{}, QStringLiteral("TAHITImport")))
    , m_protokoll(QStringLiteral("HIT Import Protokoll"), Protokoll)
{
    setObjectName(QStringLiteral("frmHITImport"));
    setWindowTitle(QStringLiteral("HIT Import"));
    SetzeHilfeKontext(this, kHilfe);
    // Starts at 1 January of the year before the program date: in any month of 2024 that is
    // 01.01.2023. The end is the computer's current date.
    von->setDate(QDate(ProgrammDatum().year() - 1, 1, 1));
    bis->setDate(QDate::currentDate());
    // Every new form starts in the mode that adds without deleting; the user has to switch it off
    // on purpose.
    SichererModus->setChecked(true);

    auto *daten = new QGroupBox(QStringLiteral("Datenimport"), this);
    auto *ld = new QHBoxLayout(daten);
    ld->addWidget(new QLabel(QStringLiteral("Zeitraum:"), daten));
    ld->addWidget(von);
    ld->addWidget(new QLabel(QStringLiteral("bis"), daten));
    ld->addWidget(bis);
    ld->addStretch();

    Betriebsnummern->setObjectName(QStringLiteral("Betriebsnummern"));
    Betriebsnummern->setColumnCount(3);
    Betriebsnummern->setHorizontalHeaderLabels(
        {QStringLiteral("Import"), QStringLiteral("Bezeichnung"), QStringLiteral("Nummer")});
    Betriebsnummern->verticalHeader()->hide();
    Betriebsnummern->horizontalHeader()->setStretchLastSection(true);
    Betriebsnummern->setColumnWidth(1, 200);
    {
        // A separate read-only transaction in its own block, so filling the table leaves m_ta
        // untouched and nothing stays open afterwards.
        db::Transaction ta(DM->Datenbank(), db::TransactionOptions{.readOnly = true},
            QStringLiteral("TABetriebe"));
        db::Query q(ta,
            QStringLiteral("SELECT G.BEZEICHNUNG, G.NUMMER, HVBO_FORMATBNR(G.NUMMER) BNR "
                           "FROM T_BETRIEBSGRUPPEN G WHERE G.NUMMER IS NOT NULL\n"
                           "ORDER BY G.BEZEICHNUNG NULLS LAST"));
        q.execute();
        while (q.next()) {
            const int r = Betriebsnummern->rowCount();
            Betriebsnummern->insertRow(r);
            // Carries the check mark and, as user data, the trimmed raw number. ImportClick()
            // reads that number from column 0; the third column only shows the formatted one.
            auto *import = new QTableWidgetItem;
            import->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            import->setCheckState(Qt::Checked);
            import->setData(Qt::UserRole, q.field(1).asString().trimmed());
            Betriebsnummern->setItem(r, 0, import);
            for (int c = 1; c <= 2; ++c) {
                // Column 1 shows field 0 (the name) and column 2 shows field 2 (the formatted
                // number); field 1 is the raw number already stored above.
                auto *item = new QTableWidgetItem(q.field(c == 1 ? 0 : 2).asString());
                item->setFlags(Qt::ItemIsEnabled);
                Betriebsnummern->setItem(r, c, item);
            }
        }
        q.close();
        ta.commit();
    }

    auto *verbindung = new QGroupBox(QStringLiteral("Internetverbindung:"), this);
    auto *lv = new QVBoxLayout(verbindung);
    lv->addWidget(Verbindung);
    lv->addWidget(AutoVerbinden);
    lv->addWidget(AutoTrennen);
    m_hitVerbindung = std::make_unique<TInetVerbindung>(this);
    m_hitVerbindung->OnProtokoll = m_protokoll.Event();
    // Remembers success in m_prepared, so a second call within the same run does not ask for the
    // PINs again. A cancelled prompt or an exception sets weiter to false.
    m_hitVerbindung->OnPrepare = [this](bool &weiter) {
        try {
            weiter = m_prepared || vorbereiten(m_queue);
            m_prepared = weiter;
        } catch (...) {
            weiter = false;
            GlobalExceptionHandler::handle(std::current_exception());
        }
    };
    m_hitVerbindung->OnStart = Abgesichert([this] { starteLauf(); });
    HITVerbindungZeigen(*m_hitVerbindung, this, Verbindung, AutoVerbinden, AutoTrennen);

    auto *protokoll = new QGroupBox(QStringLiteral("Protokoll"), this);
    auto *lp = new QVBoxLayout(protokoll);
    Protokoll->setObjectName(QStringLiteral("Protokoll"));
    lp->addWidget(Protokoll);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(Hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(Schliessen);
    knoepfe->addWidget(Importieren);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(daten);
    layout->addWidget(new QLabel(QStringLiteral("zu importierende Betriebe"), this));
    layout->addWidget(Betriebsnummern);
    layout->addWidget(verbindung);
    layout->addWidget(SichererModus);
    layout->addWidget(protokoll, 1);
    layout->addLayout(knoepfe);
    resize(560, 640);

    connect(Hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfe); });
    connect(Schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(Importieren, &QPushButton::clicked, this, Abgesichert([this] { ImportClick(); }));
}

TfrmHITImport::~TfrmHITImport()
{
    // Set before waiting so that laufEnde() skips the matching and its result messages while the
    // form goes away.
    m_warteAufThread = true;
    warteAufThread();
}

// Asks for the PIN of each chosen holding and appends one entry per holding, in the order of
// m_betriebe: the command with number and PIN, and the register query for the period. Returns
// false at the first cancelled prompt. An empty date would become an empty text here, which is why
// ImportClick() insists on both dates.
bool TfrmHITImport::vorbereiten(
    std::vector<std::pair<THITPBefehl, std::pair<THITPQuery, QString>>> &queue)
{
    const std::string vonText
        = HITWert(von->date().value_or(QDate()).toString(QStringLiteral("dd.MM.yyyy")));
    const std::string bisText
        = HITWert(bis->date().value_or(QDate()).toString(QStringLiteral("dd.MM.yyyy")));
    for (const QString &betrieb : m_betriebe) {
        // A copy, because HITAnmeldung() writes the name back; the commands below are built from
        // the unchanged entry of the list.
        QString bnr = betrieb;
        QString pin;
        if (!HITAnmeldung(this, bnr, pin, QString(), QString(), true))
            return false;
        queue.push_back({BefehlAnAbmelden(2, HITWert(betrieb), HITPin(HITWert(pin))),
            {AnfrageBestandsregister(HITWert(betrieb), vonText, bisText),
                QStringLiteral("Bestandsregister")}});
    }
    return true;
}

void TfrmHITImport::ImportClick()
{
    if (LaeuftThread())
        return;
    // Saved before the start because starteLauf() takes the connection from the settings and
    // laufEnde() reads the automatic disconnect from there.
    HITVerbindungSpeichern(Verbindung, AutoVerbinden, AutoTrennen);
    m_betriebe.clear();
    // Rebuilds the list from the check marks. Its order fixes the order of the queries and later
    // the assignment of the registers.
    for (int r = 0; r < Betriebsnummern->rowCount(); ++r)
        if (Betriebsnummern->item(r, 0)->checkState() == Qt::Checked)
            m_betriebe << Betriebsnummern->item(r, 0)->data(Qt::UserRole).toString();
    if (m_betriebe.isEmpty()) {
        ZeigeInfo(QStringLiteral("Wählen Sie die Betriebsnummern aus, von denen\n"
                                 "das Bestandsregister geholt werden soll."));
        return;
    }
    if (!von->date() || !bis->date()) {
        ZeigeFehler(QStringLiteral("Geben Sie den Zeitraum des Imports an."));
        return;
    }
    // Without the safe mode the matching may delete animals, so the run goes on only after an
    // explicit Yes. Nachbearbeitung() asks once more when the number of animals is known.
    if (!SichererModus->isChecked()
        && ZeigeMeldung(
               QStringLiteral(
                   "Warnung:\n\nWenn Sie nicht alle Betriebsnummern ausgewählt haben,\noder "
                   "weitere Tiere erfasst haben, werden deren Daten\nohne Nachfrage gelöscht!\n"
                   "Ebenso werden Betriebsstätten-Informationen einzelner\nTiere neu erstellt."
                   "\n\nDieser Import eignet sich nur für die Ersterfassung,\nwenn noch keine "
                   "Daten im Programm sind!\nWählen Sie den sicheren Modus, wenn Sie nur Tiere\n"
                   "hinzufügen wollen\n\nWollen Sie dennoch fortsetzen?"),
               MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, 1)
            != ModalResult::Yes)
        return;

    // Clears what an earlier run prepared, so that new PINs are asked for and no old entry is sent
    // again.
    m_prepared = false;
    m_queue.clear();
    m_protokoll.Start();
    m_hitVerbindung->Start();
}

// Empties the register table, queues the commands in a new thread, connects its events and resets
// all counters of a run before starting it.
void TfrmHITImport::starteLauf()
{
    // Covers the case that the PINs were not asked for in OnPrepare; if the user cancels here, no
    // thread is started.
    if (!m_prepared && !vorbereiten(m_queue))
        return;
    m_prepared = true;
    std::vector<std::pair<THITPBefehl, std::pair<THITPQuery, QString>>> queue;
    // Moves the entries with the PINs out of the member into a local list, which is cleared once
    // the thread has them.
    queue.swap(m_queue);
    // A run works on its own rows: what an earlier run left (it broke off) goes first.
    {
        db::Query leeren(*m_ta, QStringLiteral("DELETE FROM T_HIT_BESTANDSREGISTER"));
        leeren.execute();
        // Committed before the thread starts, so a later rollback cannot bring back rows of the
        // earlier run.
        m_ta->commit();
    }
    if (m_thread)
        delete m_thread;
    auto *thread = new THITThread(this);
    m_thread = thread;
    thread->setVerbindung(HITVerbindungAusEinstellungen());
    // Three items per holding: the command with the PIN, the query and the closing command without
    // a PIN; two holdings make six. queue[i] and m_betriebe.at(i) must mean the same holding,
    // which rests on vorbereiten() adding one entry per holding.
    for (size_t i = 0; i < queue.size(); ++i) {
        thread->AddBefehl(queue[i].first, -1);
        thread->AddAnfrage(queue[i].second.first, queue[i].second.second);
        thread->AddBefehl(BefehlAnAbmelden(1, HITWert(m_betriebe.at(int(i))), HITPin()), -1);
    }
    queue.clear();
    THITThread::Ereignisse &ev = thread->ereignisse();
    ev.OnProtokoll = [this, log = m_protokoll.Event()](const QString &text, TProtokollArt art) {
        // The first six error texts are kept for the message at the end; the log receives every
        // line.
        if (art == paFehler && m_fehlerTexte.size() < 6)
            m_fehlerTexte << text;
        log(text, art);
    };
    // Catches errors row by row, so one bad row does not end the transfer. The raised counter
    // makes unvollstaendig() report the import, and the matching is not run.
    ev.OnRetrieve = [this](const THITPAntwort &a) {
        try {
            Antwort(a);
        } catch (const std::exception &e) {
            ++m_abgelehnteZeilen;
            // The sentence of the log points to debug.txt: the engine's text and the row go there.
            const qsizetype lom = m_letzteFeldzuordnung.indexOf(QStringLiteral("LOM"));
            // The row can be shorter than the field list, or the list can lack LOM; the ear tag is
            // then logged as "?".
            const std::string ohrmarke = lom >= 0 && size_t(lom) < a.TextListe.size()
                ? HITText(a.TextListe[size_t(lom)]).trimmed().toStdString()
                : std::string("?");
            DebugMsgAlways("HIT Import: Zeile des Bestandsregisters abgelehnt, Ohrmarke " + ohrmarke
                + ": " + e.what());
            m_protokoll.Add(QStringLiteral("Zeile des Bestandsregisters abgelehnt: ")
                    + GlobalExceptionHandler::text(std::current_exception()),
                paFehler);
        }
    };
    ev.Anmeldung = [this](const QString &betriebsNr, const QString &fehler) {
        return HITPinErneut(this, betriebsNr, fehler);
    };
    // With the form as context object the call is delivered in the form's thread, where widgets
    // may be touched.
    connect(thread, &QThread::finished, this, [this] { laufEnde(); });
    m_register.clear();
    m_anfrageFehler = false;
    m_registerZeilen = 0;
    m_gespeichert = 0;
    m_abgelehnteZeilen = 0;
    m_fehlerTexte.clear();
    Importieren->setEnabled(false);
    m_warteAufThread = false;
    // laufEnde() does nothing while this is true, so it has to be cleared before the start.
    m_threadTerminated = false;
    thread->start();
}

// Sorts an answer into up to two steps: note problems and close the current register, then either
// store a register row or write the texts to the log. Field list and message text are remembered
// between calls, since a row may come without them.
void TfrmHITImport::Antwort(const THITPAntwort &a)
{
    // A register counts only when its answer ends with an accepted last line and held no
    // refusal or broken line; the answers come in the order of the holdings.
    if (a.Ergebnis.Schwere >= swNachfrage || a.Ergebnis.Schwere == swUebertragung)
        m_anfrageFehler = true;
    // The flags describe the register that just ended and are then reset for the next holding. An
    // accepted end after 0 rows and no error is entered as Leer, after 12 rows as Ganz.
    if (a.Ergebnis.Schwere >= 0 && a.AntwortKenner == akEnde) {
        // An accepted register that names no animal (a wrong period, a holding without stays)
        // says nothing about the herd.
        m_register << (m_anfrageFehler  ? Register::Fehler
                : m_registerZeilen == 0 ? Register::Leer
                                        : Register::Ganz);
        m_anfrageFehler = false;
        m_registerZeilen = 0;
    }
    if (a.Ergebnis.Schwere == -1 || a.Ergebnis.Schwere == -2) {
        if (!a.MeldungText.empty())
            m_letzterMeldungText = HITText(a.MeldungText).trimmed();
        // A new field list replaces the old one as a whole; its numbers are turned into names
        // whose positions match those in TextListe.
        if (!a.Feld.empty()) {
            m_letzteFeldzuordnung.clear();
            for (int f : a.Feld) {
                const std::string_view n = hit::feld(f).name;
                m_letzteFeldzuordnung << QString::fromLatin1(n.data(), qsizetype(n.size()));
            }
        }
        // Rows of other messages are not stored.
        if (m_letzterMeldungText != u"#BESTREG")
            return;
        // Counted before the conversion, so a register whose rows are all rejected is not taken
        // for an empty one; those rows show up in m_abgelehnteZeilen.
        ++m_registerZeilen;
        QStringList spalten;
        QStringList parameter;
        std::vector<db::Value> werte;
        // Keeps columns, placeholders and values in step. A field that occurs twice overwrites its
        // first value, because an INSERT may not name a column twice.
        auto setze = [&](const QString &spalte, const db::Value &wert) {
            const int i = int(spalten.indexOf(spalte));
            if (i >= 0) {
                werte[size_t(i)] = wert;
                return;
            }
            spalten << spalte;
            parameter << u':' + spalte;
            werte.push_back(wert);
        };
        for (size_t i = 0; i < a.TextListe.size(); ++i) {
            // Texts beyond the known fields have no name and are ignored.
            if (int(i) >= m_letzteFeldzuordnung.size())
                break;
            const QString spalte = spalteZu(m_letzteFeldzuordnung.at(int(i)));
            if (spalte.isEmpty())
                continue;
            const std::optional<db::Value> wert = wertFuer(spalte, HITText(a.TextListe[i]));
            if (wert)
                setze(spalte, *wert);
        }
        // Columns left out take the table's defaults (LOM 0, GEBDAT 01.01.1900, "W", "?", 0).
        if (spalten.isEmpty())
            return;
        // The column names come from kFeldzuordnung and the values are bound as parameters. A row
        // with LOM and RASSE gives "(LOM, RASSE) VALUES (:LOM, :RASSE)".
        db::Query ins(*m_ta,
            QStringLiteral("INSERT INTO T_HIT_BESTANDSREGISTER (%1) VALUES (%2)")
                .arg(spalten.join(QStringLiteral(", ")), parameter.join(QStringLiteral(", "))));
        for (int i = 0; i < spalten.size(); ++i)
            ins.setParam(spalten.at(i), werte[size_t(i)]);
        ins.execute();
        ++m_gespeichert;
        // Tested before counting: from 0 the counter stands at 50 after 50 rows, so the 51st row
        // triggers the commit, then the 101st. commitRetaining() saves the rows and keeps the
        // transaction usable.
        if (m_commitAnz > 49) {
            m_ta->commitRetaining();
            m_commitAnz = 0;
        }
        ++m_commitAnz;
        return;
    }
    if (a.Meldung < 17)
        m_protokoll.Add(QStringLiteral("< Ergebnis der Datenabfrage"), paServer);
    // Answers that are not register rows go to the log text by text, without the empty ones.
    for (const std::string &t : a.TextListe) {
        const QString wert = HITText(t).trimmed();
        if (!wert.isEmpty())
            m_protokoll.Add(QStringLiteral("<      ") + wert, paServer);
    }
}

// Removes duplicate rows, asks before animals are deleted and then runs the matching procedure.
// Returns false only if the user declines; database errors leave as exceptions, and laufEnde()
// rolls back.
bool TfrmHITImport::Nachbearbeitung()
{
    m_protokoll.Add(
        QStringLiteral("Starte die Nachbearbeitung der empfangenen Daten"), paVerbindung);
    m_protokoll.Add(QStringLiteral("- Duplikate entfernen"), paVerbindung);
    Protokoll->repaint();
    if (m_ta->isActive())
        m_ta->commit();
    // Two rows are duplicates when all eight columns agree. LOM_MUTTER, RASSE and the others are
    // not compared.
    db::Query gruppen(*m_ta,
        QStringLiteral("SELECT LOM, BETRIEB, TIER_EIN, TIER_EIN_DATUM, VORBESITZER,\n"
                       "    TIER_AUS, TIER_AUS_DATUM, NACHBESITZER\n"
                       "    FROM T_HIT_BESTANDSREGISTER R\n"
                       "    GROUP BY LOM, BETRIEB, TIER_EIN, TIER_EIN_DATUM, VORBESITZER,\n"
                       "    TIER_AUS, TIER_AUS_DATUM, NACHBESITZER\n"
                       "    HAVING COUNT(ID) > 1"));
    gruppen.execute();
    // All groups are read and the cursor closed before the first row is deleted, so the deletions
    // and commits below do not disturb the reading.
    std::vector<std::vector<db::Value>> doppelt;
    while (gruppen.next()) {
        std::vector<db::Value> g;
        for (int c = 0; c < 8; ++c)
            g.push_back(gruppen.value(c));
        doppelt.push_back(std::move(g));
    }
    gruppen.close();
    static const char *const kSpalten[] = {"LOM", "BETRIEB", "TIER_EIN", "TIER_EIN_DATUM",
        "VORBESITZER", "TIER_AUS", "TIER_AUS_DATUM", "NACHBESITZER"};
    QStringList bedingungen;
    // GROUP BY puts null values into one group, but "=" never matches null. With it, duplicates
    // without a departure date, for instance, would be found as a group and then not be deleted.
    for (const char *s : kSpalten)
        bedingungen << QStringLiteral("%1 IS NOT DISTINCT FROM :%1").arg(QLatin1String(s));
    db::Query detail(*m_ta,
        QStringLiteral("SELECT ID FROM T_HIT_BESTANDSREGISTER WHERE ")
            + bedingungen.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY ID"));
    db::Query entfernen(*m_ta,
        QStringLiteral("delete from t_hit_bestandsregister\n"
                       "  where id = :ID;"));
    int anzahl = 0;
    for (const std::vector<db::Value> &g : doppelt) {
        for (int c = 0; c < 8; ++c)
            detail.setParam(QString::fromLatin1(kSpalten[c]), g[size_t(c)]);
        detail.execute();
        std::vector<int> ids;
        while (detail.next())
            ids.push_back(detail.field(0).asInt(0));
        detail.close();
        // Starts at the second ID, so the row with the lowest one stays: of 7, 9 and 12 the rows 9
        // and 12 go.
        for (size_t i = 1; i < ids.size(); ++i) {
            entfernen.setParam(QStringLiteral("ID"), ids[i]);
            entfernen.execute();
        }
        ++anzahl;
        // Commits after groups 11, 21, 31 and so on, which keeps the amount of uncommitted
        // deletions small.
        if (anzahl == 11 || (anzahl > 11 && (anzahl - 11) % 10 == 0))
            m_ta->commitRetaining();
    }
    m_ta->commit();
    if (!SichererModus->isChecked()) {
        // The procedure deletes every animal the register does not name (none when it names
        // no animal at all): the user sees how many before it happens.
        db::Query zahl(*m_ta,
            QStringLiteral("SELECT COUNT(*) FROM T_STAMMDATEN S WHERE EXISTS (SELECT 1 FROM "
                           "T_HIT_BESTANDSREGISTER R WHERE R.LOM > 0) AND (S.NUMMER_NUM IS NULL "
                           "OR NOT EXISTS (SELECT 1 FROM T_HIT_BESTANDSREGISTER R "
                           "WHERE R.LOM = S.NUMMER_NUM))"));
        // Counts animals without a number as well as those whose number is not in the register.
        // The result is 0 if no register row has an ear tag above 0.
        const int anzahl = db::Field(QString(), zahl.scalar()).asInt(0);
        // Ends the transaction before the question, so it does not stay open while the user
        // thinks.
        m_ta->commit();
        // With nothing to delete the question is left out. Any answer but Yes stops before the
        // procedure runs; only the register table has been changed by then.
        if (anzahl > 0
            && ZeigeMeldung(QStringLiteral("Warnung:\n\nDas Bestandsregister nennt %1 des "
                                           "Programms nicht. Der Abgleich löscht sie mit allen "
                                           "ihren Daten.\n\nWollen Sie diese Tiere jetzt "
                                           "löschen?")
                                .arg(anzahl == 1 ? QStringLiteral("1 Tier")
                                                 : QStringLiteral("%1 Tiere").arg(anzahl)),
                   MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, 1)
                != ModalResult::Yes) {
            m_protokoll.Add(
                QStringLiteral("Abgleich abgebrochen, es wurden keine Tiere geändert"), paFehler);
            return false;
        }
    }
    m_protokoll.Add(QStringLiteral("- Daten abgleichen"), paVerbindung);
    Protokoll->repaint();
    db::Query proc(*m_ta, QStringLiteral("EXECUTE PROCEDURE P_DO_ERST_HIT(:SAVE)"));
    // Passes "T" for the safe mode and "F" otherwise. The check box is read again here, not
    // remembered from the start of the run.
    proc.setParam(QStringLiteral("SAVE"),
        SichererModus->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    proc.execute();
    m_ta->commit();
    return true;
}

// Ends a run: disconnects if set, saves the received rows, runs the matching if allowed and
// reports one result.
void TfrmHITImport::laufEnde()
{
    // Lets a run be finished once only; starteLauf() clears the flag for the next one.
    if (m_threadTerminated)
        return;
    if (Einstellungen->GetValueBool(sDFUAutoTrennen))
        m_hitVerbindung->Trennen();
    // Post-processing on a register that did not arrive whole would delete the animals behind
    // the missing rows: it runs only when every chosen holding's register came complete.
    const QString fehlt = m_warteAufThread ? QString() : unvollstaendig();
    bool fertig = false;
    bool abgelehnt = false;
    try {
        // Saves the last rows that no batch commit has covered. They stay stored even if the
        // register is incomplete or the matching fails later.
        if (m_ta->isActive())
            m_ta->commit();
        if (!m_warteAufThread && fehlt.isEmpty()) {
            fertig = Nachbearbeitung();
            abgelehnt = !fertig;
        }
    } catch (...) {
        // Undoes what the failed step left uncommitted. fertig and abgelehnt stay false, so no
        // second message follows the one from the handler.
        if (m_ta->isActive())
            m_ta->rollback();
        m_protokoll.Add(QStringLiteral("Fehler bei der Nachbearbeitung"), paFehler);
        GlobalExceptionHandler::handle(std::current_exception());
    }
    m_threadTerminated = true;
    Importieren->setEnabled(true);
    // At most one of the three results is shown: finished, declined by the user, or incomplete.
    // When the form is closing none applies, since the matching was skipped and fehlt is empty.
    if (!m_warteAufThread && fertig) {
        m_protokoll.Add(QStringLiteral("Fertig"), paVerbindung);
        ZeigeInfo(QStringLiteral("Der Import ist abgeschlossen"));
    } else if (abgelehnt) {
        ZeigeInfo(QStringLiteral("Der Abgleich wurde abgebrochen. Es wurden keine Tiere "
                                 "angelegt, geändert oder gelöscht."));
    } else if (!fehlt.isEmpty()) {
        m_protokoll.Add(
            QStringLiteral("Import nicht vollständig, keine Nachbearbeitung"), paFehler);
        ZeigeFehler(fehlt);
    }
    // Sent after the messages have been closed and the button is enabled again, so a receiver
    // finds the run completely finished.
    Q_EMIT laufBeendet();
}

// Returns an empty text when every chosen holding has a complete register and no row was rejected;
// otherwise the full message for the user.
QString TfrmHITImport::unvollstaendig() const
{
    QStringList fehlend;
    QStringList leer;
    // Compares by position. With three holdings and the results Ganz and Leer, the second goes to
    // leer and the third, which has no result, to fehlend.
    for (int i = 0; i < m_betriebe.size(); ++i) {
        if (i < m_register.size() && m_register.at(i) == Register::Leer)
            leer << m_betriebe.at(i);
        else if (i >= m_register.size() || m_register.at(i) != Register::Ganz)
            fehlend << m_betriebe.at(i);
    }
    // A single rejected row is enough to block the matching, because its animal would look as if
    // the register did not name it.
    if (fehlend.isEmpty() && leer.isEmpty() && m_abgelehnteZeilen == 0)
        return {};
    QString text = QStringLiteral("Der Import ist nicht vollständig.\n");
    if (!fehlend.isEmpty())
        text += QStringLiteral("\nDas Bestandsregister ist nicht vollständig angekommen für: ")
            + fehlend.join(QStringLiteral(", ")) + u'\n';
    if (!leer.isEmpty())
        text += QStringLiteral("\nDas Bestandsregister nennt kein Tier: ")
            + leer.join(QStringLiteral(", "))
            + QStringLiteral("\nBitte prüfen Sie den Zeitraum und die Betriebsnummer.\n");
    if (m_abgelehnteZeilen > 0)
        text += QStringLiteral("\n%1 Zeile(n) des Bestandsregisters wurden abgelehnt.\n")
                    .arg(m_abgelehnteZeilen);
    if (!m_fehlerTexte.isEmpty())
        text += u'\n' + m_fehlerTexte.join(u'\n') + u'\n';
    // The stored rows are kept for inspection only until the next run, as starteLauf() empties the
    // table first.
    text += m_gespeichert == 0
        ? QStringLiteral("\nEs wurden keine Zeilen des Bestandsregisters gespeichert.")
        : QStringLiteral("\n%1 empfangene Zeile(n) des Bestandsregisters sind gespeichert; "
                         "der nächste Import ersetzt sie.")
              .arg(m_gespeichert);
    text += QStringLiteral(" Es wurden keine Tiere angelegt, geändert oder gelöscht. Die "
                           "Einzelheiten stehen im Protokoll.");
    return text;
}

bool TfrmHITImport::warteAufThread()
{
    // Hands over a test for the running thread rather than its present state, so the helper can
    // ask again while it waits.
    HITLaufBeenden(m_thread, m_protokoll, [this] { return LaeuftThread(); });
    return true;
}

// QDialog leads Escape and closing the window here. The flag comes first so that laufEnde() skips
// the matching, and the form closes only after the thread has been dealt with.
void TfrmHITImport::reject()
{
    m_warteAufThread = true;
    warteAufThread();
    QDialog::reject();
}
