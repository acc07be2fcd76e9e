// The automatic update check at start, as the settings' interval asks for it.
#include "core/GrundeinstellungenFixture.h"
#include "ProgUpdateFixture.h"

#include <core/update/FProgUpdate.h>
#include <support/ScriptedResponder.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

using namespace Qt::StringLiterals;

namespace {

class UpdatePruefungTest : public GrundeinstellungenFixture
{
protected:
    void SetUp() override
    {
        GrundeinstellungenFixture::SetUp();
        Einstellungen = &einstellungen();
    }
    void TearDown() override
    {
        Einstellungen = nullptr;
        AusstehendesUpdate().clear();
        GrundeinstellungenFixture::TearDown();
    }
};

// Program date 2024-03-15. Quiet: a box only for a newer version; only an answer is a check.
TEST_F(UpdatePruefungTest, AmStartWirdGeprueftWennEsFaelligIst)
{
    struct Fall
    {
        const char *name;
        TUpdateIntervall intervall;
        QString letzte; // the last check as stored, "" for never
        std::optional<QByteArray> version; // none: the server answers with an error page
        bool gefragt; // the server was asked
        QStringList boxen;
        QDate danachLetzte;
    };
    const QString frage = u"Ihre Version:       4.0.0\nAktuelle Version: 4.1.0\n\n"
                          "Soll nun ein Update durchgeführt werden?"_s;
    const QList<Fall> faelle = {
        {"never checked, newer version", uiMonat, {}, "4001000", true, {frage}, QDate(2024, 3, 15)},
        {"due, same version", uiMonat, u"13.02.2024"_s, "4000000\n", true, {}, QDate(2024, 3, 15)},
        {"due, login page", uiMonat, u"13.02.2024"_s,
            "<html><body>Anmelden</body></html>", true, {}, QDate(2024, 2, 13)},
        {"due, no answer", uiHalbJahr, u"01.09.2023"_s, std::nullopt, true, {}, QDate(2023, 9, 1)},
        {"not yet due", uiMonat, u"14.02.2024"_s, "4001000", false, {}, QDate(2024, 2, 14)},
        {"never", uiNie, {}, "4001000", false, {}, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        UpdateServerFixture u;
        if (f.version)
            u.version(*f.version);
        einstellungen().SetUpdateIntervall(f.intervall);
        iniSetzen(u"Update"_s, u"LastCheck"_s, f.letzte);
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::No);
        AutomatischeUpdatePruefung();
        EXPECT_EQ(!u.server.anfragen().isEmpty(), f.gefragt);
        EXPECT_EQ(boxes.texts(), f.boxen);
        EXPECT_EQ(einstellungen().LastUpdateCheckDate(), f.danachLetzte);
        EXPECT_TRUE(AusstehendesUpdate().isEmpty());
    }
}

// A network that takes the connection and never answers (a dropping firewall, a dead proxy):
// the quiet check at start gives up after a few seconds, far before the menu's bound, and
// the next start asks again.
TEST_F(UpdatePruefungTest, EinStummerServerHaeltDenStartNichtAuf)
{
    QTcpServer stumm; // the kernel accepts, nobody answers
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    const QUrl vorher = UpdateServer();
    UpdateServer() = QUrl(u"http://127.0.0.1:%1"_s.arg(stumm.serverPort()));
    einstellungen().SetUpdateIntervall(uiMonat);
    iniSetzen(u"Update"_s, u"LastCheck"_s, u"13.02.2024"_s);
    ScriptedResponder boxes;
    QElapsedTimer uhr;
    uhr.start();
    AutomatischeUpdatePruefung();
    const qint64 dauer = uhr.elapsed();
    UpdateServer() = vorher;
    EXPECT_LT(dauer, UpdateGrenzenEinstellen().versionFristMs / 2) << dauer << " ms";
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(einstellungen().LastUpdateCheckDate(), QDate(2024, 2, 13));
}

// A check from the menu that gets no answer is no check: the automatic one still comes.
TEST_F(UpdatePruefungTest, EinGescheiterterMenuAufrufZaehltNichtAlsPruefung)
{
    UpdateServerFixture u; // no version published: 404
    einstellungen().SetUpdateIntervall(uiMonat);
    iniSetzen(u"Update"_s, u"LastCheck"_s, u"13.02.2024"_s);
    ScriptedResponder boxes;
    AufAktualisierungenPruefen();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(einstellungen().LastUpdateCheckDate(), QDate(2024, 2, 13));
    EXPECT_TRUE(einstellungen().CheckForUpdate());

    u.version("4000000");
    AufAktualisierungenPruefen();
    EXPECT_EQ(einstellungen().LastUpdateCheckDate(), QDate(2024, 3, 15));
}

} // namespace
