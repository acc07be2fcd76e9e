// The insemination dialog on a seat whose Firebird server goes away (the test run's own server,
// killed and started again, or reached through a relay that loses its answers): a new own
// insemination is stored with its portion's use and its report for the station exactly once,
// whatever became of the commit the outage cut, and the farmer is told what is stored.
#include "AusfallServer.h"
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>

#include <controls/MessageRequest.h>
#include <controls/MessageResponder.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <herd/DialogHilfen.h>
#include <herd/bulls/FPortionWahl.h>
#include <herd/reproduction/FBesamungen.h>
#include <support/Aufwecker.h>
#include <support/FakeAutostart.h>
#include <support/TestDatabase.h>
#include <support/Umgebung.h>

#include <QComboBox>
#include <QRadioButton>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The farmer at the boxes: each box is recorded and confirmed. The question about a whole portion
// where half is left comes after the insemination is written and before its portion is booked;
// there the server is touched (once).
class LandwirtAmDialog final : public MessageResponder
{
public:
    LandwirtAmDialog()
        : m_vorher(MessageResponder::install(this))
    {
    }
    ~LandwirtAmDialog() override { MessageResponder::install(m_vorher); }
    LandwirtAmDialog(const LandwirtAmDialog &) = delete;
    LandwirtAmDialog &operator=(const LandwirtAmDialog &) = delete;

    int ask(const MessageRequest &request) override
    {
        if (request.text.contains(u"Portionen vorhanden"_s)) {
            if (auto eingriff = std::exchange(beiDerPortionsfrage, {}))
                eingriff();
            return ModalResult::Yes;
        }
        texte.append(request.text);
        return ModalResult::Ok;
    }

    std::function<void()> beiDerPortionsfrage;
    QStringList texte;

private:
    MessageResponder *m_vorher = nullptr;
};

class ServerAusfallBesamung : public AusfallServer
{
protected:
    void SetUp() override
    {
        AusfallServer::SetUp();
        if (IsSkipped())
            return;
        rasseUndKuehe({1});
        // One portion of ROMEO for the farm's own station; half a portion is left of it, so
        // that a whole one is asked for after the insemination is written.
        exec(
            u"INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE) VALUES (1, 'ROMEO', 'DE 0001', 1)"_s);
        exec(u"INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2024-01-10')"_s);
        exec(u"INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, EJAKULAT_NR, "
             "STATION) VALUES (1, 1, 1, 1, 4711, 'CRVDEU')"_s);
        exec(u"INSERT INTO T_CONTAINER_VERWENDUNG (ART, DATUM, PORTIONSTEILUNG, PORTION) "
             "VALUES ('N', '2024-02-01', '1', 1)"_s);
        langsamerCommit({"T_BESAMUNGEN"});
        DM = &m_dm;
        m_einstellungen = std::make_unique<TEinstellungen>(
            m_dm.Datenbank(), std::make_unique<FakeAutostart>(m_autostart));
        Einstellungen = m_einstellungen.get();
        sitzVerbinden(m_dm);
        if (HasFatalFailure())
            return;
        m_einstellungen->EinstellungenChange();
        m_einstellungen->StartUpdate();
        m_einstellungen->SetEigenbesamungStationen(u"CRVDEU"_s);
        m_einstellungen->SetBesamungsscheinNummer(u"CRVDEU"_s, 41);
        m_einstellungen->EndeUpdate();
    }

    void TearDown() override
    {
        m_server.resume();
        m_relay.schlucken(false);
        if (m_dm.TAStammdaten().isActive()) {
            try {
                m_dm.TAStammdaten().rollback();
            } catch (const db::Error &) {
                // the server is thrown away below
            }
        }
        Einstellungen = nullptr;
        m_einstellungen.reset();
        m_dm.DeInitDB();
        DM = nullptr;
        // No orderly shutdown, which may wait for the connections the test broke.
        m_server.kill();
    }

    // What is stored of the insemination of 14.03.2024: the inseminations, the uses of the
    // portion that belong to one, and the reports for the station.
    struct Gespeichert
    {
        int besamungen = 0;
        int verwendungen = 0;
        int meldungen = 0;
        friend bool operator==(const Gespeichert &, const Gespeichert &) = default;
        friend std::ostream &operator<<(std::ostream &out, const Gespeichert &g)
        {
            return out << "{besamungen " << g.besamungen << ", verwendungen " << g.verwendungen
                       << ", meldungen " << g.meldungen << "}";
        }
    };
    Gespeichert gespeichert()
    {
        return {
            zahl(u"SELECT COUNT(*) FROM T_BESAMUNGEN WHERE TIER = 1 AND DATUM = '2024-03-14'"_s),
            zahl(u"SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG V JOIN T_BESAMUNGEN B "
                 "ON B.ID = V.BESAMUNG WHERE V.ART = 'B' AND V.PORTION = 1"_s),
            zahl(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG M JOIN T_BESAMUNGEN B "
                 "ON B.ID = M.BESAMUNG WHERE M.TIER = 1"_s)};
    }

    // A new own insemination of cow 1 on 14.03.2024 with a whole portion 1 (half of one is
    // left: the farmer is asked and says Yes).
    void eingeben(TfrmBesamungen &dialog)
    {
        dialog.Init(1, QDate(2019, 2, 1), 0, baNeu, -1, -1);
        ASSERT_TRUE(dialog.Eigenbesamung()->isChecked());
        dialog.QBesamung().setValue(u"DATUM"_s, QDate(2024, 3, 14));
        TfrmPortionWahl wahl;
        wahl.Init(true);
        ASSERT_TRUE(wahl.GeheZuPortion(1));
        const std::optional<TPortion> portion = wahl.Portion();
        ASSERT_TRUE(portion);
        dialog.UebernehmePortion(*portion);
        dialog.Portionsteilung()->setCurrentIndex(0);
    }

    // "Ok" of the dialog as the button runs it (what it throws is shown in a box), again after
    // a moment while the server is still busy with the cut connection, until it closes.
    void okBisGeschlossen(TfrmBesamungen &dialog)
    {
        for (int versuch = 0; versuch < 5 && dialog.result() != QDialog::Accepted; ++versuch) {
            if (versuch > 0)
                QThread::msleep(1000);
            Sicher([&dialog] { dialog.OkClick(); });
        }
    }

    Datenordner m_home;
    FakeAutostart::State m_autostart;
    TDM m_dm;
    std::unique_ptr<TEinstellungen> m_einstellungen;
};

// The commit of a new own insemination left the seat and its answer was lost on the way; the
// server carried it out. The seat says the outcome is not known; the next "Ok" finds the
// insemination stored, says so, and books neither the portion nor the report a second time.
// The station's certificate counter advances once.
TEST_F(ServerAusfallBesamung, ACommitWithoutAnswerThatWasStoredBooksPortionAndReportOnce)
{
    LandwirtAmDialog farmer;
    TfrmBesamungen dialog;
    eingeben(dialog);
    std::thread anhalten;
    // The server carries the commit out (5 s) while the seat has given up.
    farmer.beiDerPortionsfrage = [this, &anhalten] { anhalten = antwortVerlieren(5); };
    {
        const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
        Sicher([&dialog] { dialog.OkClick(); });
        ASSERT_TRUE(anhalten.joinable()) << "the portion was not asked for";
        anhalten.join();
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted) << "closed on a save not known to be stored";
    ASSERT_EQ(farmer.texte.size(), 1);
    EXPECT_TRUE(
        farmer.texte.first().contains(u"Ob die Daten gespeichert wurden, ist nicht sicher"_s))
        << farmer.texte.first().toStdString();
    wiederDa();

    okBisGeschlossen(dialog);
    const QString alle = farmer.texte.join(u" | "_s);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << alle.toStdString();
    EXPECT_EQ(gespeichert(), (Gespeichert{1, 1, 1})) << "stored once, booked once";
    EXPECT_TRUE(farmer.texte.last().startsWith(u"Der neue Datensatz ist gespeichert."_s))
        << alle.toStdString();
    EXPECT_FALSE(alle.contains(u"verloren"_s)) << alle.toStdString();
    EXPECT_EQ(zahl(u"SELECT CAST(ANZAHL_VORHANDEN * 10 AS INTEGER) FROM V_CONTAINER_INHALT "
                   "WHERE ID = 1"_s),
        -5)
        << "half a portion was left, a whole one is booked once";
    EXPECT_EQ(m_einstellungen->GetBesamungsscheinNummer(u"CRVDEU"_s), 42);
}

// The server gone before the insemination's save was committed: after its write and before the
// portion's booking (killed at the farmer's question), or while its commit ran (killed then: the
// commit is not carried out, its outcome unknown to the seat). Nothing is stored, the entry
// stays in the dialog, and the next "Ok" stores the insemination, the portion's use and the
// report once each.
TEST_F(ServerAusfallBesamung, AnInseminationCutBeforeItsCommitIsStoredOnceByTheNextOk)
{
    const struct
    {
        const char *name;
        bool imBestaetigen; // killed while the commit runs unanswered, else at the question
    } faelle[] = {
        {"killed after the insemination's write", false}, {"killed while its commit runs", true}};
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        exec(u"DELETE FROM T_BESAMUNGSMELDUNG"_s);
        exec(u"DELETE FROM T_CONTAINER_VERWENDUNG WHERE ART = 'B'"_s);
        exec(u"DELETE FROM T_BESAMUNGEN"_s);
        LandwirtAmDialog farmer;
        TfrmBesamungen dialog;
        eingeben(dialog);
        std::thread anhalten;
        farmer.beiDerPortionsfrage = [&] {
            if (fall.imBestaetigen) {
                // The commit would take 60 s; the seat gives up long before that.
                anhalten = antwortVerlieren(60);
            } else {
                m_server.kill();
                m_server.start();
            }
        };
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
            Sicher([&dialog] { dialog.OkClick(); });
            if (anhalten.joinable())
                anhalten.join();
        }
        if (fall.imBestaetigen) {
            // Killed while the commit still runs: it is never carried out.
            m_server.kill();
            m_server.start();
            wiederDa();
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "closed on a save not stored";
        ASSERT_EQ(farmer.texte.size(), 1);
        // The entry stays in the window, and the farmer is told so, not to type it anew.
        EXPECT_FALSE(farmer.texte.first().contains(u"verloren"_s))
            << farmer.texte.first().toStdString();
        EXPECT_TRUE(farmer.texte.first().contains(u"im Fenster"_s))
            << farmer.texte.first().toStdString();
        EXPECT_EQ(gespeichert(), (Gespeichert{0, 0, 0}));
        EXPECT_EQ(dialog.QBesamung().state(), db::DataSetState::Insert) << "the entry stays";
        EXPECT_EQ(dialog.QBesamung().field(u"STIER"_s).asString(), u"ROMEO"_s);
        EXPECT_EQ(dialog.AktPortion(), 1);

        okBisGeschlossen(dialog);
        const QString alle = farmer.texte.join(u" | "_s);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << alle.toStdString();
        EXPECT_EQ(gespeichert(), (Gespeichert{1, 1, 1})) << alle.toStdString();
        EXPECT_FALSE(alle.contains(u"ist gespeichert"_s)) << alle.toStdString();
        EXPECT_EQ(zahl(u"SELECT CAST(ANZAHL_VORHANDEN * 10 AS INTEGER) FROM V_CONTAINER_INHALT "
                       "WHERE ID = 1"_s),
            -5);
    }
}

} // namespace
