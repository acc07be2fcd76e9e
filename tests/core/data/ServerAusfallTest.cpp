// A seat whose Firebird server stops answering or goes away (the test run's own server, see
// tests/support/FirebirdServer.h): a save ends within a bounded time with a German message
// instead of freezing the seat, and once the server is back the seat works again and the edit
// still open in its window is saved. Work a broken connection took away is never reported as
// stored.
#include "AusfallServer.h"
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>

#include <controls/DBTools.h>
#include <controls/HVDateEdit.h>
#include <controls/MessageRequest.h>
#include <controls/MessageResponder.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>
#include <herd/DialogHilfen.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/reproduction/FKalbungEdit.h>
#include <herd/reproduction/FKalbungNeu.h>
#include <herd/treatments/FBehandlungEdit.h>
#include <support/AndererSitz.h>
#include <support/Aufwecker.h>
#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A week before the tests' program date.
const QDate kKalbetag(2024, 3, 8);

// The farmer at the boxes of a save: each box is recorded; the question about a birth report,
// asked after the calving is written and before its commit, is where the server is touched
// (once), and is answered No.
class AmMeldungsFrage final : public MessageResponder
{
public:
    explicit AmMeldungsFrage(std::function<void()> eingriff)
        : m_eingriff(std::move(eingriff))
        , m_vorher(MessageResponder::install(this))
    {
    }
    ~AmMeldungsFrage() override { MessageResponder::install(m_vorher); }
    AmMeldungsFrage(const AmMeldungsFrage &) = delete;
    AmMeldungsFrage &operator=(const AmMeldungsFrage &) = delete;

    int ask(const MessageRequest &request) override
    {
        if (request.text.contains(u"Geburtsmeldung"_s)) {
            if (auto eingriff = std::exchange(m_eingriff, {}))
                eingriff();
            return ModalResult::No;
        }
        texte.append(request.text);
        return request.text.contains(u"offen bleiben"_s) ? offenBleiben : ModalResult::Ok;
    }

    QStringList texte;
    int offenBleiben = ModalResult::Yes; // the answer to "keep the dialog open?"

private:
    std::function<void()> m_eingriff;
    MessageResponder *m_vorher = nullptr;
};

class ServerAusfall : public AusfallServer
{
protected:
    void SetUp() override
    {
        AusfallServer::SetUp();
        if (IsSkipped())
            return;
        rasseUndKuehe({1, 2});
        exec(u"ALTER SEQUENCE G_STAMMDATEN RESTART WITH 10"_s); // calves come after the cows
        langsamerCommit({"T_KALBUNGEN", "T_BEMERKUNGEN"});
        sitzVerbinden(m_dm);
        if (HasFatalFailure())
            return;
        // The animal window's record: one animal in TAStammdaten, edited in the form.
        m_tier.setSql({.select = u"SELECT ID, NAME FROM T_STAMMDATEN WHERE ID = :ID"_s,
            .update = u"UPDATE T_STAMMDATEN SET NAME = :NAME WHERE ID = :OLD_ID"_s});
        m_tier.setParam(u"ID"_s, 1);
        m_tier.open();
        m_tier.edit();
        m_tier.setValue(u"NAME"_s, u"Bärbel"_s);
    }

    void TearDown() override
    {
        m_server.resume();
        m_bemerkung.close();
        m_tier.close();
        m_dm.DeInitDB();
        DM = nullptr;
        // The database is thrown away: no orderly shutdown, which may wait its 20 s for the
        // connections the test broke.
        m_server.kill();
    }

    QString name(int id)
    {
        return gespeichert([&](db::Transaction &ta) {
            db::Query q(ta, u"SELECT NAME FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id));
            q.execute();
            return q.next() ? q.field(0).asString() : QString();
        });
    }

    // How often a remark with this text is stored.
    int bemerkungen(const QString &text)
    {
        return gespeichert([&](db::Transaction &ta) {
            db::Query q(ta, u"SELECT COUNT(*) FROM T_BEMERKUNGEN WHERE BEMERKUNG = :TEXT"_s);
            q.setParam(u"TEXT"_s, text);
            return db::Field({}, q.scalar()).asInt(0);
        });
    }

    // How often animal 1 has a calving on kKalbetag, and how often the calf's ear tag is stored.
    std::pair<int, int> kalbungen(const QString &kalb)
    {
        return gespeichert([&](db::Transaction &ta) {
            db::Query k(
                ta, u"SELECT COUNT(*) FROM T_KALBUNGEN WHERE TIER = 1 AND DATUM = :DATUM"_s);
            k.setParam(u"DATUM"_s, kKalbetag);
            const int anzahl = db::Field({}, k.scalar()).asInt(0);
            db::Query t(ta, u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE NUMMER = :NUMMER"_s);
            t.setParam(u"NUMMER"_s, kalb);
            return std::pair{anzahl, db::Field({}, t.scalar()).asInt(0)};
        });
    }

    // The new-calving dialog of cow 1, filled in: one calf that becomes an animal.
    void kalbungEingeben(TfrmKalbungNeu &dialog, const QString &kalb)
    {
        dialog.Init(true, false, 1, QDate(2019, 2, 1), QDate());
        dialog.Datum()->setDate(kKalbetag);
        dialog.Nummer(0)->setText(kalb);
        dialog.Datensatz(0)->setChecked(true);
        dialog.Bemerkung()->setPlainText(u"Nachts, ohne Hilfe"_s);
    }

    // "Ok" of the dialog as the button runs it: what it throws is shown in a box.
    static void okKlicken(TfrmKalbungNeu &dialog)
    {
        Sicher([&dialog] { dialog.OkClick(); });
    }

    // The remarks page: a new remark of animal 1, typed in.
    void bemerkungEingeben(const QString &text)
    {
        if (!m_bemerkung.isOpen()) {
            m_bemerkung.setTable({.table = u"T_BEMERKUNGEN"_s,
                .columns = {u"TIER"_s, u"DATUM"_s, u"BEMERKUNG"_s},
                .where = u"TIER = :TIER"_s,
                .generator = u"G_BEMERKUNGEN_ID"_s});
            m_bemerkung.setParam(u"TIER"_s, 1);
            m_bemerkung.open();
        }
        m_bemerkung.append();
        m_bemerkung.setValue(u"TIER"_s, 1);
        m_bemerkung.setValue(u"DATUM"_s, QDate(2026, 3, 8));
        m_bemerkung.setValue(u"BEMERKUNG"_s, text);
    }

    // The save of the window: post, then commit, as the animal record does.
    void speichern(db::DataSet &datensatz)
    {
        SafePost(datensatz);
        m_dm.TAStammdaten().commit();
    }
    void speichern() { speichern(m_tier); }

    // The text the farmer reads for the save's failure; empty when it succeeded.
    QString speichernMeldung(db::Error::ConnectionFault &fehler)
    {
        try {
            speichern();
        } catch (const db::Error &e) {
            fehler = e.connectionFault();
            return GlobalExceptionHandler::text(std::current_exception());
        }
        return {};
    }

    ScriptedResponder m_boxes;
    TDM m_dm;
    db::DataSet m_tier{m_dm.TAStammdaten()};
    db::DataSet m_bemerkung{m_dm.TAStammdaten()};
};

// A server that takes no more packets (its process stopped): the save ends after the bounded
// wait with the German message instead of blocking the seat for the whole outage; the edit
// stays in the form and is saved once the server answers again.
TEST_F(ServerAusfall, AStoppedServerEndsTheSaveInBoundedTimeAndTheEditSavesLater)
{
    m_server.pause();
    db::Error::ConnectionFault fehler = db::Error::ConnectionFault::None;
    QString meldung;
    QElapsedTimer uhr;
    uhr.start();
    {
        const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
        meldung = speichernMeldung(fehler);
    }
    const qint64 dauer = uhr.elapsed();
    EXPECT_LT(dauer, 20000) << "the save waited for the stopped server";
    EXPECT_EQ(fehler, db::Error::ConnectionFault::NoAnswer);
    EXPECT_TRUE(meldung.startsWith(u"Der Datenbank-Server antwortet nicht."_s))
        << meldung.toStdString();
    EXPECT_EQ(m_tier.state(), db::DataSetState::Edit) << "the edit stays in the form";
    std::cout << "save ended after " << dauer << " ms" << std::endl;

    m_server.resume();
    speichern();
    EXPECT_EQ(name(1), u"Bärbel"_s);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// A server killed and started again: the next step says in German that the connection broke,
// the step after it works on a new connection, the edit kept in the form is saved, and the
// seat hears the other seats' changes again.
TEST_F(ServerAusfall, AfterTheServerIsBackTheSeatWorksAgainAndThePendingEditSaves)
{
    m_server.kill();
    m_server.start();

    db::Error::ConnectionFault fehler = db::Error::ConnectionFault::None;
    const QString meldung = speichernMeldung(fehler);
    EXPECT_EQ(fehler, db::Error::ConnectionFault::Lost);
    EXPECT_TRUE(meldung.startsWith(u"Die Verbindung zum Datenbank-Server ist unterbrochen"_s))
        << meldung.toStdString();
    EXPECT_EQ(m_tier.state(), db::DataSetState::Edit);

    speichern();
    EXPECT_EQ(name(1), u"Bärbel"_s);
    EXPECT_FALSE(m_dm.Datenbank().isConnectionLost());

    // Other statements and transactions of the seat work again.
    db::Transaction ta(m_dm.Datenbank());
    EXPECT_EQ(m_dm.GetSQLValueInteger(ta, u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), 2);
    ta.commit();
    m_tier.close();
    m_tier.open();
    EXPECT_EQ(m_tier.field(u"NAME"_s).asString(), u"Bärbel"_s);
    m_dm.TAStammdaten().commit();

    // ... and so do the change events of another seat.
    QSignalSpy aenderung(&m_dm, &TDM::StammdatenChange);
    exec(u"UPDATE T_STAMMDATEN SET NAME = 'Clara' WHERE ID = 2"_s);
    EXPECT_TRUE(aenderung.wait(10000)) << "CHANGE_STAMMDATEN after the reconnect";
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// A transaction that wrote and had not committed when the server went away lost that work
// with the server: its commit after the reconnect must not report it stored. It says so once
// in German; the transaction then works again.
TEST_F(ServerAusfall, WorkTheBrokenConnectionTookAwayIsNeverCommittedAsStored)
{
    db::Transaction &ta = m_dm.TAStammdaten();
    db::Query(ta, u"UPDATE T_STAMMDATEN SET NAME = 'Verloren' WHERE ID = 2"_s).execute();
    m_server.kill();
    m_server.start();
    // Something else of the seat finds the connection broken and regains it: a read runs
    // again on the new connection without a word.
    db::Transaction andere(m_dm.Datenbank());
    EXPECT_EQ(m_dm.GetSQLValueInteger(andere, u"SELECT 1 FROM RDB$DATABASE"_s), 1);
    andere.commit();

    try {
        ta.commit();
        ADD_FAILURE() << "the update went with the server, the commit reported it stored";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::WorkLost);
        EXPECT_TRUE(GlobalExceptionHandler::text(std::current_exception())
                        .contains(u"noch nicht gespeichert waren, sind dabei verloren gegangen"_s));
    }
    EXPECT_EQ(name(2), u"Kuh 2"_s);
    speichern(); // told once; the transaction works again
    EXPECT_EQ(name(1), u"Bärbel"_s);
}

// The server killed after the window wrote and before its commit: the save is not stored, and
// the window must not look saved. The edit (a changed animal, a new remark) stays in the form
// as typed, and the next save writes it.
TEST_F(ServerAusfall, ASaveCutBetweenWriteAndCommitStaysInTheFormAndTheNextSaveStoresIt)
{
    const struct
    {
        const char *name;
        db::DataSet &datensatz;
        std::function<void()> eingeben;
        std::function<bool()> gespeichert;
        db::DataSetState zustand;
    } faelle[] = {
        {"animal record", m_tier, [] {}, [&] { return name(1) == u"Bärbel"_s; },
            db::DataSetState::Edit},
        {"new remark", m_bemerkung, [&] { bemerkungEingeben(u"Kalbung leicht"_s); },
            [&] { return bemerkungen(u"Kalbung leicht"_s) == 1; }, db::DataSetState::Insert},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.eingeben();
        SafePost(fall.datensatz);
        m_server.kill();
        m_server.start();
        db::Error::ConnectionFault fehler = db::Error::ConnectionFault::None;
        QString meldung;
        try {
            m_dm.TAStammdaten().commit();
        } catch (const db::Error &e) {
            fehler = e.connectionFault();
            meldung = GlobalExceptionHandler::text(std::current_exception());
        }
        EXPECT_NE(fehler, db::Error::ConnectionFault::None) << "the commit met no server";
        EXPECT_FALSE(fall.gespeichert());
        EXPECT_EQ(fall.datensatz.state(), fall.zustand) << "the form must not look saved";
        EXPECT_FALSE(meldung.contains(u"verloren"_s)) << meldung.toStdString();

        speichern(fall.datensatz);
        EXPECT_TRUE(fall.gespeichert()) << "the next save writes the edit";
        EXPECT_EQ(fall.datensatz.state(), db::DataSetState::Browse);
    }
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// The commit left the seat and no answer came (the answer lost on the way while the server
// carried the commit out, or the server stopped): whether it is stored is not known, and the
// seat says so. The next save looks the row up and stores nothing twice, nothing is called
// lost, and a new row found stored is named stored.
TEST_F(ServerAusfall, ACommitWithoutAnswerIsUnknownAndTheNextSaveStoresNothingTwice)
{
    const struct
    {
        const char *name;
        db::DataSet &datensatz;
        std::function<void()> eingeben;
        std::function<bool()> gespeichert;
        bool waehrendDesBestaetigens; // stopped while the commit runs, else before it
    } faelle[] = {
        {"new remark", m_bemerkung, [&] { bemerkungEingeben(u"Besamt mit Bulle 7"_s); },
            [&] { return bemerkungen(u"Besamt mit Bulle 7"_s) == 1; }, true},
        {"animal record", m_tier, [] {}, [&] { return name(1) == u"Bärbel"_s; }, false},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.eingeben();
        SafePost(fall.datensatz);
        std::thread anhalten;
        if (fall.waehrendDesBestaetigens)
            anhalten = antwortVerlieren();
        else
            m_server.pause();
        QString meldung;
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            const auto warten = qScopeGuard([&anhalten] {
                if (anhalten.joinable())
                    anhalten.join();
            });
            try {
                m_dm.TAStammdaten().commit();
                ADD_FAILURE() << "the commit waited for the stopped server";
            } catch (const db::Error &e) {
                EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Unknown) << e.what();
                meldung = GlobalExceptionHandler::text(std::current_exception());
            }
        }
        EXPECT_TRUE(meldung.contains(u"Ob die Daten gespeichert wurden, ist nicht sicher"_s))
            << meldung.toStdString();
        m_server.resume();
        if (fall.waehrendDesBestaetigens)
            wiederDa();

        // The farmer saves again (once more after a moment when the server is still busy with
        // the cut connection), and types the remark anew only when told it is lost.
        for (int versuch = 0; versuch < 5; ++versuch) {
            try {
                speichern(fall.datensatz);
                break;
            } catch (const db::Error &e) {
                const QString text = GlobalExceptionHandler::text(std::current_exception());
                std::cout << "save " << versuch << ": " << text.toStdString() << std::endl;
                if (text.contains(u"verloren"_s)) {
                    ADD_FAILURE() << "called lost: " << text.toStdString();
                    fall.eingeben();
                }
                QThread::msleep(1000);
            }
        }
        EXPECT_TRUE(fall.gespeichert()) << "stored once";
        EXPECT_EQ(fall.datensatz.state(), db::DataSetState::Browse);
    }
    // Unknown, then found out: the new remark the look-up found is named stored; the edit of
    // the animal is simply written again.
    const QStringList texte = m_boxes.texts();
    ASSERT_EQ(texte.size(), 1) << texte.join(u" | "_s).toStdString();
    EXPECT_TRUE(texte.first().startsWith(u"Der neue Datensatz ist gespeichert."_s))
        << texte.first().toStdString();
}

// A window that posts several rows before one commit (a grid: moving to a new row posts the
// last one): a commit the server did not take, cut or without answer, leaves every one of
// them to the next save, which stores each exactly once.
TEST_F(ServerAusfall, EveryRowPostedBeforeACutCommitIsStoredOnceByTheNextSave)
{
    const struct
    {
        const char *name;
        bool ohneAntwort; // stopped until the commit gives up, else killed before it
    } faelle[] = {{"killed before the commit", false}, {"commit without answer", true}};
    int lauf = 0;
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString erste = u"Erste Zeile %1"_s.arg(++lauf);
        const QString zweite = u"Zweite Zeile %1"_s.arg(lauf);
        bemerkungEingeben(erste);
        bemerkungEingeben(zweite); // the first row is posted as the grid leaves it
        SafePost(m_bemerkung);
        std::thread anhalten;
        if (fall.ohneAntwort) {
            anhalten = antwortVerlieren();
        } else {
            m_server.kill();
            m_server.start();
        }
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            try {
                m_dm.TAStammdaten().commit();
                ADD_FAILURE() << "the commit reported stored";
            } catch (const db::Error &e) {
                EXPECT_NE(e.connectionFault(), db::Error::ConnectionFault::None) << e.what();
                if (fall.ohneAntwort)
                    EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Unknown) << e.what();
            }
            if (anhalten.joinable())
                anhalten.join();
        }
        m_server.resume();
        if (fall.ohneAntwort)
            wiederDa();
        if (!fall.ohneAntwort) {
            EXPECT_EQ(bemerkungen(erste) + bemerkungen(zweite), 0);
        }
        EXPECT_EQ(m_bemerkung.state(), db::DataSetState::Insert);

        for (int versuch = 0; versuch < 5; ++versuch) {
            try {
                speichern(m_bemerkung);
                break;
            } catch (const db::Error &) {
                std::cout << "save " << versuch << ": "
                          << GlobalExceptionHandler::text(std::current_exception()).toStdString()
                          << std::endl;
                QThread::msleep(1000);
            }
        }
        EXPECT_EQ(bemerkungen(erste), 1) << "the row posted first";
        EXPECT_EQ(bemerkungen(zweite), 1) << "the row posted last";
        EXPECT_EQ(m_bemerkung.state(), db::DataSetState::Browse);
    }
    // Found by the look-up after the commit without answer: said once for the save.
    const QStringList texte = m_boxes.texts();
    EXPECT_EQ(texte.filter(u"Der neue Datensatz ist gespeichert."_s).size(), 1)
        << texte.join(u" | "_s).toStdString();
    // A key the seat wrote again is never handed out anew (a killed server may forget the
    // generator's last steps).
    bemerkungEingeben(u"Danach"_s);
    speichern(m_bemerkung);
    EXPECT_EQ(bemerkungen(u"Danach"_s), 1);
}

// The new-calving dialog writes with its own statements (calving, calf, reports) and commits:
// the server killed after the writes and before the commit stores nothing, the dialog stays
// open with the farmer's entry, and the next "Ok" stores the calving and its calf once.
TEST_F(ServerAusfall, ANewCalvingCutBeforeItsCommitIsStoredOnceByTheNextOk)
{
    TfrmKalbungNeu dialog;
    kalbungEingeben(dialog, u"DE 09 000 00077"_s);
    AmMeldungsFrage farmer([this] {
        m_server.kill();
        m_server.start();
    });
    okKlicken(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog closed on a save not stored";
    ASSERT_EQ(farmer.texte.size(), 1);
    EXPECT_FALSE(farmer.texte.first().contains(u"verloren"_s))
        << farmer.texte.first().toStdString();
    EXPECT_EQ(kalbungen(u"DE 09 000 00077"_s), std::make_pair(0, 0));
    EXPECT_EQ(dialog.Bemerkung()->toPlainText(), u"Nachts, ohne Hilfe"_s) << "the entry stays";

    okKlicken(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << farmer.texte.join(u" | "_s).toStdString();
    EXPECT_EQ(kalbungen(u"DE 09 000 00077"_s), std::make_pair(1, 1));
    EXPECT_EQ(farmer.texte.size(), 1) << farmer.texte.join(u" | "_s).toStdString();
}

// The treatment dialog stores before it closes: the new treatment and its administrations
// (rows of two grids, posted before one commit) stay in the dialog when the server is killed
// before the commit, and the next "Eintragen" stores each once.
TEST_F(ServerAusfall, ATreatmentCutBeforeItsCommitStaysInTheDialogAndIsStoredOnce)
{
    db::Transaction &ta = m_dm.TATierarztEdit();
    ta.start();
    TfrmBehandlungEdit dialog;
    int id = 0;
    dialog.Init(id, 1, false);
    ASSERT_GT(id, 0);
    dialog.QBehandlungenEdit().setValue(u"BESTANDSBUCH"_s, u"N"_s);
    dialog.QBehandlungenEdit().setValue(u"ARZNEIMITTEL"_s, u"Mastisan"_s);
    dialog.QAnwendungen().setValue(u"MENGE"_s, u"10 ml"_s);
    dialog.AnwendungHinzufuegen(); // the first administration is posted
    dialog.QAnwendungen().setValue(u"MENGE"_s, u"5 ml"_s);
    bool geschnitten = false;
    dialog.Speichern = [&] {
        if (!std::exchange(geschnitten, true)) {
            m_server.kill();
            m_server.start();
        }
        ta.commit();
    };
    const auto behandlung = [&] {
        return gespeichert([&](db::Transaction &lesen) {
            db::Query l(lesen, u"SELECT COUNT(*) FROM T_TIERARZTLEISTUNG WHERE ID = :ID"_s);
            l.setParam(u"ID"_s, id);
            db::Query a(lesen, u"SELECT COUNT(*) FROM T_TIERARZTANWENDUNG WHERE LEISTUNG = :ID"_s);
            a.setParam(u"ID"_s, id);
            return std::make_pair(
                db::Field({}, l.scalar()).asInt(-1), db::Field({}, a.scalar()).asInt(-1));
        });
    };

    Sicher([&dialog] { dialog.EintragenClick(); });
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog closed on a save not stored";
    EXPECT_EQ(behandlung(), std::make_pair(0, 0));
    EXPECT_EQ(dialog.QAnwendungen().rowCount(), 2) << "the entry stays";

    Sicher([&dialog] { dialog.EintragenClick(); });
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << m_boxes.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(behandlung(), std::make_pair(1, 2));
}

// The commit of a new calving left the seat and its answer was lost on the way: the seat says
// the outcome is not known. The server carried the commit out; the next "Ok" looks the calving
// up, says it is stored and stores nothing twice (the calf's ear tag is no reason for a
// refusal then).
TEST_F(ServerAusfall, ANewCalvingWhoseCommitGotNoAnswerIsFoundAndNotStoredTwice)
{
    TfrmKalbungNeu dialog;
    kalbungEingeben(dialog, u"DE 09 000 00088"_s);
    std::thread anhalten;
    // The question comes after the writes; the commit follows within milliseconds.
    AmMeldungsFrage farmer([this, &anhalten] { anhalten = antwortVerlieren(); });
    {
        const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
        okKlicken(dialog);
        anhalten.join();
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(farmer.texte.size(), 1);
    EXPECT_TRUE(
        farmer.texte.first().contains(u"Ob die Daten gespeichert wurden, ist nicht sicher"_s))
        << farmer.texte.first().toStdString();
    wiederDa();

    // Again after a moment while the server is still busy with the cut connection.
    for (int versuch = 0; versuch < 5 && dialog.result() != QDialog::Accepted; ++versuch) {
        if (versuch > 0)
            QThread::msleep(1000);
        okKlicken(dialog);
    }
    const QString alle = farmer.texte.join(u" | "_s);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << alle.toStdString();
    EXPECT_EQ(kalbungen(u"DE 09 000 00088"_s), std::make_pair(1, 1)) << "exactly once";
    EXPECT_TRUE(farmer.texte.last().startsWith(u"Die Kalbung vom 08.03.2024 ist gespeichert."_s))
        << alle.toStdString();
    EXPECT_FALSE(alle.contains(u"bereits vorhanden"_s)) << alle.toStdString();
    EXPECT_FALSE(alle.contains(u"verloren"_s)) << alle.toStdString();
    EXPECT_GT(dialog.KalbungId(), 0);
}

// The new-calving dialog closed while its last commit's outcome is unknown: the look-up runs
// on the close. Found, the farmer is told it is stored (and the dialog closes as saved); not
// found, he is asked whether to keep the dialog open and the next "Ok" stores it once; still
// no answer, he is told plainly that it is unknown and must be checked before typing it again.
TEST_F(ServerAusfall, ClosingTheNewCalvingWithAnUnknownCommitFindsOutOrSaysItIsUnknown)
{
    enum class Server { CarriedOut, LostTheCommit, StillSilent };
    const struct
    {
        const char *name;
        Server server;
        const char *kalb;
        std::u16string_view gesagt; // the start of the farmer's last box
        bool offen; // the dialog stays open
        std::pair<int, int> gespeichert;
    } faelle[] = {
        {"found stored", Server::CarriedOut, "DE 09 000 00111",
            u"Die Kalbung vom 08.03.2024 ist gespeichert.", false, {1, 1}},
        {"not stored", Server::LostTheCommit, "DE 09 000 00112",
            u"Die Kalbung vom 08.03.2024 ist nicht gespeichert.", true, {0, 0}},
        {"server still silent", Server::StillSilent, "DE 09 000 00113",
            u"Ob die Kalbung vom 08.03.2024 gespeichert wurde, ist nicht bekannt", false, {-1, -1}},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString kalb = QString::fromLatin1(fall.kalb);
        exec(u"DELETE FROM T_KALBUNGEN WHERE TIER = 1"_s); // each case's calving is the latest
        TfrmKalbungNeu dialog;
        QSignalSpy geschlossen(&dialog, &QDialog::finished);
        kalbungEingeben(dialog, kalb);
        std::thread anhalten;
        AmMeldungsFrage farmer([&] {
            if (fall.server == Server::CarriedOut) {
                anhalten = antwortVerlieren();
                return;
            }
            // The server stopped while it carries the commit out: never carried out when it is
            // killed then.
            langsam();
            anhalten = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                m_server.pause();
            });
        });
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            okKlicken(dialog);
            if (anhalten.joinable())
                anhalten.join();
        }
        ASSERT_EQ(farmer.texte.size(), 1);
        ASSERT_TRUE(
            farmer.texte.first().contains(u"Ob die Daten gespeichert wurden, ist nicht sicher"_s))
            << farmer.texte.first().toStdString();
        if (fall.server == Server::CarriedOut) {
            wiederDa();
        } else if (fall.server == Server::LostTheCommit) {
            m_server.kill(); // with the commit it had not carried out
            m_server.start();
            schnell();
        }

        std::optional<Aufwecker> aufwecker;
        if (fall.server == Server::StillSilent)
            aufwecker.emplace(m_server, std::chrono::seconds(40));
        dialog.reject();
        aufwecker.reset();
        if (fall.server == Server::StillSilent) {
            m_server.resume();
            schnell();
        }
        const QString alle = farmer.texte.join(u" | "_s);
        ASSERT_EQ(farmer.texte.size(), 2) << alle.toStdString();
        EXPECT_TRUE(farmer.texte.last().startsWith(
            QString::fromUtf16(fall.gesagt.data(), qsizetype(fall.gesagt.size()))))
            << alle.toStdString();
        EXPECT_EQ(geschlossen.size(), fall.offen ? 0 : 1) << alle.toStdString();
        if (fall.server == Server::StillSilent) {
            EXPECT_TRUE(farmer.texte.last().contains(u"prüfen"_s)) << alle.toStdString();
            continue;
        }
        EXPECT_EQ(kalbungen(kalb).second, fall.gespeichert.second);
        if (fall.server == Server::CarriedOut) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << "stored: the animal is updated";
        }
        if (fall.offen) {
            okKlicken(dialog);
            EXPECT_EQ(dialog.result(), QDialog::Accepted)
                << farmer.texte.join(u" | "_s).toStdString();
            EXPECT_EQ(kalbungen(kalb).second, 1) << "stored once by the next Ok";
        }
    }
}

// The calving edit holds the inseminations added in its sub-dialog, and those it deleted, in its
// own transaction: a commit the server did not take (killed after the writes, or the answer
// lost) leaves them on the farmer's screen, and the next "Ok" stores them exactly once with the
// calving.
TEST_F(ServerAusfall, InseminationsOfACalvingEditCutAtItsCommitAreStoredOnceByTheNextOk)
{
    const struct
    {
        const char *name;
        bool ohneAntwort; // the commit's answer lost, else the server killed before it
    } faelle[] = {{"killed before the commit", false}, {"commit without answer", true}};
    int lauf = 0;
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const int kalbungId = 500 + (++lauf);
        const QString stier = u"ROMEO %1"_s.arg(lauf);
        exec(u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) "
             "VALUES (%1, %2, DATE '2023-06-01', 1, 'W')"_s.arg(kalbungId)
                 .arg(lauf));
        const QString alt = u"ALT %1"_s.arg(lauf); // deleted in the dialog
        exec(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) "
             "VALUES (%1, DATE '2022-08-01', 1, '%2')"_s.arg(lauf)
                 .arg(alt));
        // How often the new and the deleted insemination are stored.
        const auto stiere = [&] {
            const auto anzahl = [&](const QString &name) {
                return zahl(u"SELECT COUNT(*) FROM T_BESAMUNGEN WHERE STIER = '%1'"_s.arg(name));
            };
            return std::make_pair(anzahl(stier), anzahl(alt));
        };
        TfrmKalbungEdit edit;
        edit.ZeigeBesamung = [&stier](TfrmBesamungen &b) {
            b.QBesamung().setValue(u"DATUM"_s, QDate(2022, 9, 1));
            b.QBesamung().setValue(u"STIER"_s, stier);
            b.OkClick();
        };
        edit.Init(kalbungId, 1, lauf, QDate(2019, 2, 1));
        ASSERT_TRUE(edit.QBesamungen().locate(u"STIER"_s, alt));
        m_boxes.press(MsgDlgBtn::Yes);
        edit.BesamungLoeschen();
        edit.BesamungOeffnen(true);
        ASSERT_EQ(edit.QBesamungen().rowCount(), 1);
        edit.QKalbung().edit();
        edit.QKalbung().setValue(u"BEMERKUNG"_s, u"Zwillinge"_s);
        std::thread anhalten;
        edit.QKalbung().afterPost = [&](db::DataSet &) {
            if (fall.ohneAntwort) {
                anhalten = antwortVerlieren();
            } else {
                m_server.kill();
                m_server.start();
            }
        };
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            Sicher([&edit] { edit.OkClick(); });
            if (anhalten.joinable())
                anhalten.join();
        }
        edit.QKalbung().afterPost = nullptr;
        EXPECT_NE(edit.result(), QDialog::Accepted) << "the dialog closed on a save not stored";
        if (fall.ohneAntwort) {
            wiederDa();
        } else {
            EXPECT_EQ(stiere(), std::make_pair(0, 1)) << "nothing of the dialog stored";
        }
        EXPECT_EQ(edit.QBesamungen().rowCount(), 1) << "the farmer still sees the insemination";

        // The server ends the cut commit within its 5 s; until then the row is locked by it.
        for (int versuch = 0; versuch < 10 && edit.result() != QDialog::Accepted; ++versuch) {
            if (versuch > 0)
                QThread::msleep(1000);
            Sicher([&edit] { edit.OkClick(); });
        }
        EXPECT_EQ(edit.result(), QDialog::Accepted) << m_boxes.texts().join(u" | "_s).toStdString();
        EXPECT_EQ(stiere(), std::make_pair(1, 0)) << "the new one stored once, the deleted gone";
        EXPECT_EQ(edit.QBesamungen().rowCount(), 1);
        EXPECT_EQ(gespeichert([&](db::Transaction &ta) {
            return db::Field({},
                db::Query(ta, u"SELECT BEMERKUNG FROM T_KALBUNGEN WHERE ID = %1"_s.arg(kalbungId))
                    .scalar())
                .asString();
        }),
            u"Zwillinge"_s);
    }
}

// Another seat commits while this seat's connection is dead: the change events of that time
// went to a registration that no longer exists. After the reconnect the seat refreshes what the
// events would have refreshed.
TEST_F(ServerAusfall, ChangesCommittedDuringTheOutageReachTheSeatAfterTheReconnect)
{
    m_server.kill();
    m_server.start();
    {
        AndererSitz anderer(
            m_server.remote(m_database.path()), {TestDatabase::programUserName(), kPasswort, {}});
        ASSERT_EQ(
            anderer.befehl(u"SQL UPDATE T_STAMMDATEN SET NAME = 'Clara' WHERE ID = 2"_s), u"OK"_s);
        ASSERT_EQ(anderer.befehl(u"COMMIT"_s), u"OK"_s);
    }
    QSignalSpy stammdaten(&m_dm, &TDM::StammdatenChange);
    QSignalSpy einstellungen(&m_dm, &TDM::EinstellungenChange);

    // The seat's next step regains the connection.
    db::Transaction ta(m_dm.Datenbank(), {.isolation = db::Isolation::ReadCommitted});
    EXPECT_EQ(
        m_dm.GetSQLValueString(ta, u"SELECT NAME FROM T_STAMMDATEN WHERE ID = 2"_s), u"Clara"_s);
    ta.commit();
    EXPECT_TRUE(stammdaten.wait(10000)) << "the animal lists are never read again";
    EXPECT_GE(einstellungen.size(), 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// The regained connection is a new session: procedures still count from the program date
// (the test programs' 2024-03-15), not from the server's.
TEST_F(ServerAusfall, AReconnectTellsProceduresTheProgramDateAgain)
{
    m_server.kill();
    m_server.start();
    db::Transaction ta(m_dm.Datenbank(), {.isolation = db::Isolation::ReadCommitted});
    EXPECT_EQ(
        m_dm.GetSQLValueDate(ta, u"SELECT HEUTE FROM P_GET_PROGRAMMDATUM"_s), QDate(2024, 3, 15));
    ta.commit();
}

// A seat started while the server takes connections and answers nothing waits one bounded
// time (the connect time-out), not that time again for the user check and a second attempt.
TEST_F(ServerAusfall, ASeatStartedWhileTheServerIsSilentWaitsOneDeadline)
{
    m_server.pause();
    const Aufwecker aufwecker(m_server, std::chrono::seconds(60));
    db::Database datenbank;
    datenbank.setTimeouts(kKurz);
    int gewartet = 0;
    QElapsedTimer uhr;
    uhr.start();
    const bool verbunden = ConnectDatabase(datenbank,
        {m_server.remote(m_database.path()), {TestDatabase::programUserName(), kPasswort, {}},
            m_server.admin()},
        false, [&](const QString &, int) {
            ++gewartet;
            return true; // the port takes connections
        });
    const qint64 dauer = uhr.elapsed();
    m_server.resume();
    EXPECT_FALSE(verbunden);
    // the connect bound of 2 s plus room for a loaded machine; each further step would add
    // a bound of its own (the user check alone takes 15 s)
    EXPECT_LT(dauer, 2000 + 6000);
    std::cout << "start gave up after " << dauer << " ms, waited " << gewartet << std::endl;
}

} // namespace
