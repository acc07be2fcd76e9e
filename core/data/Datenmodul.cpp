#include "Datenmodul.h"

#include "DatenbankVerbindung.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/LongWordList.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/TextTools.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Events.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <array>
#include <stdexcept>

TDM *DM = nullptr;

namespace {

const QString kStammdaten = QStringLiteral("CHANGE_STAMMDATEN");
const QString kTierarzt = QStringLiteral("CHANGE_TIERARZT");
const QString kEinstellungen = QStringLiteral("CHANGE_EINSTELLUNGEN");
const QString kMLP = QStringLiteral("CHANGE_MLP");
const QString kTermine = QStringLiteral("CHANGE_TERMINE");

const QString kAlleBetriebsstaetten = QStringLiteral("Alle Betriebsstätten");

// Shared transactions live long; a lock conflict must not block the one GUI thread.
constexpr db::TransactionOptions kShared{.isolation = db::Isolation::ReadCommitted, .wait = false};

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

QString sqlText(const QString &query, bool queryIsFileName)
{
    if (!queryIsFileName)
        return query;
    QFile file(query);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(query).toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

void bind(db::Query &q, const SQLParameter &parameter)
{
    if (parameter.isEmpty())
        return;
    const QStringList names = q.paramNames();
    for (const auto &[name, value] : parameter) {
        if (names.contains(name.toUpper()))
            q.setParam(name, value);
    }
}

// The first field of the first row; NULL without a row.
db::Field firstValue(
    db::Transaction &ta, const QString &query, bool queryIsFileName, const SQLParameter &parameter)
{
    db::Query q(ta, sqlText(query, queryIsFileName));
    bind(q, parameter);
    q.execute();
    if (!q.next())
        return {};
    return q.field(0);
}

} // namespace

struct TDM::Private
{
    // Declared first: every member below borrows it and goes before it.
    db::Database datenbank;
    db::Transaction taStammdaten{datenbank, kShared, QStringLiteral("TAStammdaten")};
    db::Transaction taTierarzt{datenbank, kShared, QStringLiteral("TATierarzt")};
    db::Transaction taTierarztEdit{datenbank, kShared, QStringLiteral("TATierarztEdit")};
    db::Transaction taDBFehler{datenbank, kShared, QStringLiteral("TADBFehler")};
    db::Transaction taBetriebsstaette{datenbank, kShared, QStringLiteral("TABetriebsstaette")};
    db::Events ereignis{datenbank, {kEinstellungen, kMLP, kStammdaten, kTierarzt, kTermine}};
    bool isDBAktiv = false;

    // Procedures take "today" from the session (P_GET_PROGRAMMDATUM): each connection tells it
    // the program date as it is made, or they would count from the server's date.
    void programmDatumMelden()
    {
        db::Transaction ta(datenbank, kShared, QStringLiteral("TAProgrammdatum"));
        db::Query q(ta,
            QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', :HEUTE) "
                           "FROM RDB$DATABASE"));
        q.setParam(QStringLiteral("HEUTE"), ProgrammDatum().toString(Qt::ISODate));
        static_cast<void>(q.scalar()); // the function runs when the row is fetched
        ta.commit();
    }

    // A run through midnight tells its session the new day (ProgrammDatum follows the clock).
    QTimer *mitternacht = nullptr; // a child of the module
    void mitternachtStellen()
    {
        const QDateTime jetzt = QDateTime::currentDateTime();
        const QDateTime morgen(jetzt.date().addDays(1), QTime(0, 0, 1));
        mitternacht->start(int(std::clamp<qint64>(jetzt.msecsTo(morgen), 1000, 86'400'000)));
    }

    std::array<db::Transaction *, 5> transaktionen()
    {
        return {&taStammdaten, &taTierarzt, &taTierarztEdit, &taDBFehler, &taBetriebsstaette};
    }
};

TDM::TDM(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    connect(&d->ereignis, &db::Events::eventPosted, this,
        [this](const QString &name, int) { ereignis(name); });
    d->mitternacht = new QTimer(this);
    d->mitternacht->setObjectName(QStringLiteral("Mitternacht"));
    d->mitternacht->setSingleShot(true);
    connect(d->mitternacht, &QTimer::timeout, this, [this] {
        if (!d->datenbank.isAttached())
            return;
        try {
            d->programmDatumMelden();
        } catch (const std::exception &e) {
            log(QStringLiteral("Programmdatum melden: %1").arg(QString::fromLocal8Bit(e.what())));
        }
        d->mitternachtStellen();
    });
    // A regained server connection gets the change events again: the registration died with
    // the old connection. What other seats committed meanwhile was posted to nobody, so every
    // receiver refreshes as if each event had come (later, on the main thread: the reconnect
    // happens inside some step of the seat).
    d->datenbank.setAfterReconnect([this] {
        d->ereignis.unregisterEvents();
        d->ereignis.registerEvents();
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (const QString &name : {kStammdaten, kTierarzt, kEinstellungen, kMLP, kTermine})
                    ereignis(name);
            },
            Qt::QueuedConnection);
        // The new attachment is a new session: it has forgotten the program date.
        d->programmDatumMelden();
    });
    // Work whose commit went unanswered and that a look-up found stored: the farmer was told
    // it is not sure, now he is told it is.
    d->datenbank.setNotice([](const QString &text) { ZeigeInfo(text); });
}

TDM::~TDM()
{
    try {
        DeInitDB();
    } catch (const std::exception &e) {
        log(QStringLiteral("Datenbank trennen: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

db::Database &TDM::Datenbank() const
{
    return d->datenbank;
}

db::Transaction &TDM::TAStammdaten() const
{
    return d->taStammdaten;
}

db::Transaction &TDM::TATierarzt() const
{
    return d->taTierarzt;
}

db::Transaction &TDM::TATierarztEdit() const
{
    return d->taTierarztEdit;
}

db::Transaction &TDM::TADBFehler() const
{
    return d->taDBFehler;
}

db::Transaction &TDM::TABetriebsstaette() const
{
    return d->taBetriebsstaette;
}

bool TDM::IsDBAktiv() const
{
    return d->isDBAktiv;
}

bool TDM::InitDB(const DatenbankVerbindung &verbindung)
{
    if (d->datenbank.isAttached())
        DeInitDB();
    if (!ConnectDatabase(d->datenbank, verbindung, true))
        return false;
    afterConnect();
    return true;
}

void TDM::DeInitDB()
{
    if (!d->datenbank.isAttached())
        return;
    beforeDisconnect();
    d->datenbank.detach();
}

// The constraint texts are read once and kept: no transaction stays open for the run.
void TDM::afterConnect()
{
    d->isDBAktiv = true;
    try {
        d->programmDatumMelden();
        d->mitternachtStellen();
        SetDBFehlerTexte(LeseDBFehlerTexte(d->taDBFehler));
        d->taDBFehler.commit();
        Q_EMIT EinstellungenChange();
        d->ereignis.registerEvents();
    } catch (...) {
        DeInitDB();
        throw;
    }
}

void TDM::beforeDisconnect()
{
    d->mitternacht->stop();
    d->ereignis.unregisterEvents();
    ClearDBFehlerTexte();
    d->taDBFehler.commit();
    for (db::Transaction *ta : d->transaktionen()) {
        if (!ta->isActive())
            continue;
        log(QStringLiteral("Transaktion %1 ist noch aktiv!").arg(ta->name()));
        try {
            ta->rollback();
        } catch (const db::Error &e) {
            log(QString::fromLocal8Bit(e.what()));
        }
    }
    d->isDBAktiv = false;
}

void TDM::ereignis(const QString &name)
{
    if (name == kStammdaten)
        Q_EMIT StammdatenChange();
    else if (name == kTierarzt)
        Q_EMIT TierarztChange();
    else if (name == kEinstellungen)
        Q_EMIT EinstellungenChange();
    else if (name == kMLP)
        Q_EMIT MLPChange();
    else if (name == kTermine)
        Q_EMIT TermineChange();
}

void TDM::InitData()
{
    db::Transaction ta(d->datenbank, {}, QStringLiteral("TAInitData"));
    db::Query q(ta, QStringLiteral("EXECUTE PROCEDURE P_INIT_DATEN"));
    q.execute();
    ta.commit(); // the destructor rolls back when anything above threw
}

QString TDM::GetSQLValueString(
    db::Transaction &ta, const QString &query, bool queryIsFileName, const SQLParameter &parameter)
{
    return firstValue(ta, query, queryIsFileName, parameter).asString();
}

int TDM::GetSQLValueInteger(
    db::Transaction &ta, const QString &query, bool queryIsFileName, const SQLParameter &parameter)
{
    const db::Field field = firstValue(ta, query, queryIsFileName, parameter);
    if (const auto *text = std::get_if<QString>(&field.value())) {
        bool ok = false;
        const int value = text->trimmed().toInt(&ok);
        if (ok || text->trimmed().isEmpty())
            return value;
    }
    return field.asInt(0);
}

QDate TDM::GetSQLValueDate(
    db::Transaction &ta, const QString &query, bool queryIsFileName, const SQLParameter &parameter)
{
    return firstValue(ta, query, queryIsFileName, parameter).asDate().value_or(QDate());
}

void TDM::GetSQLValuesString(db::Transaction &ta, const QString &query, bool queryIsFileName,
    const SQLParameter &parameter, int fieldIdx, QStringList &strings)
{
    strings.clear();
    db::Query q(ta, sqlText(query, queryIsFileName));
    bind(q, parameter);
    q.execute();
    while (q.next()) {
        const QString text = q.field(fieldIdx).asString().trimmed();
        if (!text.isEmpty())
            strings.append(text);
    }
}

void TDM::SetBetriebsstaettenliste(db::Transaction &ta, QStringList &liste, TLongWordList *idListe)
{
    liste.clear();
    liste.append(kAlleBetriebsstaetten);
    if (idListe) {
        idListe->Clear();
        idListe->Add(0);
    }
    db::Query q(ta,
        QStringLiteral("SELECT ID, BEZEICHNUNG FROM T_BETRIEBSSTAETTEN "
                       "ORDER BY BEZEICHNUNG NULLS LAST"));
    q.execute();
    while (q.next()) {
        liste.append(q.field(1).asString());
        if (idListe)
            idListe->Add(quint32(q.field(0).asInt(0)));
    }
}

QString TDM::GetBetriebsstaetteName(int id)
{
    if (id <= 0)
        return kAlleBetriebsstaetten;
    db::Transaction &ta = d->taBetriebsstaette;
    ta.commit();
    ta.start();
    try {
        const QString name = GetSQLValueString(ta,
            QStringLiteral("SELECT BEZEICHNUNG FROM T_BETRIEBSSTAETTEN WHERE ID = :ID"), false,
            {{QStringLiteral("ID"), id}});
        ta.commit();
        return name;
    } catch (...) {
        ta.rollback();
        throw;
    }
}

void TDM::startShared(db::Transaction &ta)
{
    // Whoever started the shared transaction owns its pending work: never mix into it.
    if (ta.isActive()) {
        throw std::logic_error(
            QStringLiteral("Die Transaktion %1 ist bereits aktiv.").arg(ta.name()).toStdString());
    }
    ta.start();
}

QString FormatKuhNummer(int knr, int knrLaenge)
{
    if (knr <= 0)
        return {};
    return IntToStrPad(knr, knr < 1000 ? knrLaenge : 6, QStringLiteral("0"));
}

QString FormatKuhNummer(int knr)
{
    return FormatKuhNummer(knr, DM && DM->KNRLaenge ? DM->KNRLaenge() : 3);
}

#include "moc_Datenmodul.cpp"
