/*
 * Tests the mail sender in two ways. The MailSendTeile tests call the helpers for uuencoding,
 * date, addresses, encryption and port directly and compare them with tables of expected results.
 * The MailSendTest tests run a TMailSend thread through the fixture's sende against a
 * FakeSmtpServer, then check what the sink received, the error text and the log. sende reads the
 * attachment named by datei and replaces protokoll and fehler on each call, so a test checks these
 * before it sends again.
 */
#include <exchange/MailSend.h>
#include <fakes/FakeSmtpServer.h>

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The file a uuencoded block carries (the inverse of UUEBlock, written independently).
QByteArray uuDekodiert(const QByteArray &text, QByteArray *name = nullptr)
{
    QByteArray aus;
    bool drin = false;
    for (QByteArray z : text.split('\n')) {
        if (z.endsWith('\r'))
            z.chop(1);
        // Skips everything before the begin line, so a whole mail with headers and text can be
        // passed in. The name starts after the ten characters of "begin 644 ".
        if (!drin) {
            if (z.startsWith("begin 644 ")) {
                drin = true;
                if (name)
                    *name = z.mid(10);
            }
            continue;
        }
        // The closing "`" line needs no case of its own: its length decodes to 0 and it adds
        // nothing.
        if (z == "end" || z.isEmpty())
            break;
        // The first character holds the number of data bytes in the line: "M" is 0x4D, less 0x20
        // gives 45.
        const int n = (z[0] - 0x20) & 0x3F;
        QByteArray zeile;
        // Four characters carry three bytes. The condition lets the last group lack one character,
        // which c then reads as "`", that is zero bits.
        for (qsizetype i = 1; i + 3 < z.size() + 1 && zeile.size() < n; i += 4) {
            auto c = [&](qsizetype k) {
                return unsigned(((i + k < z.size() ? z[i + k] : '`') - 0x20) & 0x3F);
            };
            // For "0V%T" the four values are 16, 54, 5 and 52, together 0x436174, the bytes of
            // "Cat".
            const unsigned v = (c(0) << 18) | (c(1) << 12) | (c(2) << 6) | c(3);
            zeile += char(v >> 16);
            zeile += char((v >> 8) & 0xFF);
            zeile += char(v & 0xFF);
        }
        // Drops the fill bytes of the last group: 5 data bytes take 8 characters, which decode to
        // 6 bytes.
        aus += zeile.left(n);
    }
    return aus;
}

class MailSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        datei = m_dir.filePath(u"0-17.12.2026-10-00-00.txt"_s);
        // The lone byte 0xE4 is not valid UTF-8, so a detour through UTF-8 text would change it.
        // The "=" and the dot at the start of a line have a special meaning in quoted-printable
        // and in SMTP.
        inhalt = "X 0123456 Kuh=1;\r\nZeile mit = und . und \xE4\r\n.Punkt am Anfang\r\n";
        schreibeDatei(inhalt);
    }

    // Replaces the old content. The file is closed on return, so the data is on disk before sende
    // starts the thread. A failed ASSERT leaves just this helper, not the calling test.
    void schreibeDatei(const QByteArray &daten)
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(daten);
    }

    // Sends one mail to the sink and waits for the thread; the log lines in order.
    bool sende(const FakeSmtpServer &sink, TMailServer server = {})
    {
        // Only an empty host is replaced, so a test can pass a bad one; the port is always the
        // sink's.
        if (server.Host.isEmpty())
            server.Host = u"127.0.0.1"_s;
        server.Port = sink.port();
        TMailSend mail;
        mail.FromAdress = u"hof@example.org"_s;
        mail.ToAdress = u"Station <meldung@station.example>; kopie@example.org"_s;
        mail.Subject = u"Besamungsmeldungen, Station Höchstädt"_s;
        mail.Server = server;
        mail.AddBody(
            {u"Besamungsmeldungen"_s, u"Betrieb: Müller"_s}, u"text/plain"_s, u"iso-8859-15"_s);
        mail.AddAttachment(datei, u"0-17.12.2026-10-00-00.txt"_s);
        protokoll.clear();
        mail.OnProtokoll = [this](const QString &text, TProtokollArt art) {
            protokoll.push_back({text, art});
        };
        // Connected before start, since a spy does not record signals emitted earlier. The wait
        // runs an event loop for up to 20 seconds.
        QSignalSpy ende(&mail, &QThread::finished);
        mail.start();
        EXPECT_TRUE(ende.wait(20000));
        QCoreApplication::processEvents(); // the queued log lines
        // Copied now, because mail is destroyed on return.
        fehler = mail.Fehler();
        return mail.Successfully();
    }

    // One entry per line, which the "kb" pattern with its line anchors relies on. The kind of each
    // entry is left out.
    QString logText() const
    {
        QStringList z;
        for (const auto &e : protokoll)
            z << e.Text;
        return z.join(u'\n');
    }

    QTemporaryDir m_dir;
    QString datei;
    QByteArray inhalt;
    TProtokollArray protokoll;
    QString fehler;
};

} // namespace

TEST(MailSendTeile, UUEBlockKodiertWieUuencode)
{
    // Of the path only the file name is kept. "#" stands for 3 bytes, and the "`" line of length 0
    // closes the data.
    EXPECT_EQ(UUEBlock("Cat", u"/tmp/x/cat.txt"_s), "begin 644 cat.txt\r\n#0V%T\r\n`\r\nend\r\n");
    QByteArray fuenfzig;
    for (int i = 0; i < 50; ++i)
        fuenfzig += char(i);
    // 45 bytes a line; zero bits as "`" so that no line ends in a blank.
    EXPECT_EQ(UUEBlock(fuenfzig, u"b.bin"_s),
        QByteArray("begin 644 b.bin\r\n"
                   "M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\r\n"
                   "%+2XO,#$`\r\n`\r\nend\r\n"));
    // An empty file has no data line, just the closing one.
    EXPECT_EQ(UUEBlock({}, u"leer.txt"_s), "begin 644 leer.txt\r\n`\r\nend\r\n");
}

TEST(MailSendTeile, DasDatumTraegtDieZoneAlsVorzeichenUndVierZiffern)
{
    // A winter day: in summer Berlin would be +0200 and New York -0400. The clock time stays the
    // same in each row because it is given in that zone. Kolkata shows that the last two digits
    // are minutes, not a fraction of an hour.
    const QDate tag(2026, 12, 17);
    const QTime zeit(23, 14, 57);
    const struct
    {
        const char *zone;
        QByteArray erwartet;
    } faelle[] = {
        {"UTC", "Thu, 17 Dec 2026 23:14:57 +0000"},
        {"Europe/Berlin", "Thu, 17 Dec 2026 23:14:57 +0100"},
        {"America/New_York", "Thu, 17 Dec 2026 23:14:57 -0500"},
        {"Asia/Kolkata", "Thu, 17 Dec 2026 23:14:57 +0530"},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.zone);
        const QTimeZone zone(f.zone);
        ASSERT_TRUE(zone.isValid());
        EXPECT_EQ(TMailSend::DatumKopf(QDateTime(tag, zeit, zone)), f.erwartet);
    }
}

TEST(MailSendTeile, AdressenWerdenGeprueft)
{
    struct Fall
    {
        QString liste;
        QStringList erwartet; // empty: refused
    };
    // Both ";" and "," separate addresses, and a trailing separator adds no empty entry. A list
    // without an address is refused like a malformed one. The line break must be refused because
    // SMTP commands end at one, so the rest would reach the server as a command of its own.
    const Fall faelle[] = {
        {u"a@b.de"_s, {u"a@b.de"_s}},
        {u" Station Grub <meldung@grub.example> ; b@c.de,"_s,
            {u"meldung@grub.example"_s, u"b@c.de"_s}},
        {u""_s, {}},
        {u" ; , "_s, {}},
        {u"kein-at.example"_s, {}},
        {u"a@b.de\r\nRCPT TO:<x@y.de>"_s, {}},
        {u"zwei @leer.de"_s, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.liste.toStdString());
        if (f.erwartet.isEmpty())
            EXPECT_THROW((void)MailAdressen(f.liste), std::runtime_error);
        else
            EXPECT_EQ(MailAdressen(f.liste), f.erwartet);
    }
}

TEST(MailSendTeile, VerschluesselungIstNoetigWennEinLoginDasHausVerlaesst)
{
    struct Fall
    {
        const char *host;
        const char *benutzer;
        bool ohneTLS;
        bool noetig;
    };
    const Fall faelle[] = {
        {"smtp.example.org", "bauer", false, true},
        {"smtp.example.org", "bauer", true, false}, // the user allowed it
        {"smtp.example.org", "", false, false}, // no login: STARTTLS only when offered
        {"localhost", "bauer", false, false},
        {"127.0.0.2", "bauer", false, false},
        {"::1", "bauer", false, false},
        {"192.168.1.5", "bauer", false, true},
        {"localhost.example.org", "bauer", false, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.host);
        TMailServer s;
        s.Host = QString::fromLatin1(f.host);
        s.Username = QString::fromLatin1(f.benutzer);
        // Set in each row, also in the one without a user, so that row shows that a password alone
        // does not count as a login.
        s.Password = u"geheim"_s;
        s.OhneTLS = f.ohneTLS;
        EXPECT_EQ(MailTLSNoetig(s), f.noetig);
    }
    // A port that is not set and one beyond 65535 both fall back to 25.
    EXPECT_EQ(MailPort({}), 25);
    EXPECT_EQ(MailPort({.Port = 587}), 587);
    EXPECT_EQ(MailPort({.Port = 70000}), 25);
}

TEST_F(MailSendTest, DieMailKommtMitDerDateiAn)
{
    struct Fall
    {
        const char *name;
        QByteArray arten;
    };
    // One pass per login method, each with its own sink, so the count of one mail holds in both.
    // The password has a colon and a non-ASCII letter to test its encoding.
    for (const Fall &f : {Fall{"PLAIN", "PLAIN"}, Fall{"LOGIN", "LOGIN"}}) {
        SCOPED_TRACE(f.name);
        FakeSmtpServer sink(
            {.auth = true, .authArten = f.arten, .benutzer = "bauer", .passwort = "ge:heim ß"});
        ASSERT_TRUE(sende(sink, {.Username = u"bauer"_s, .Password = u"ge:heim ß"_s}))
            << fehler.toStdString();
        ASSERT_EQ(sink.mails().size(), 1);
        const FakeSmtpServer::Mail mail = sink.mails().first();
        EXPECT_EQ(mail.benutzer, "bauer");
        EXPECT_EQ(mail.from, "hof@example.org");
        // The display name "Station" is gone from the envelope, and the list is split at the
        // semicolon.
        EXPECT_EQ(mail.rcpt, (QList<QByteArray>{"meldung@station.example", "kopie@example.org"}));
        // In the Q encoding a blank becomes "_", the comma =2C, and ö and ä their ISO-8859-15
        // bytes F6 and E4.
        EXPECT_TRUE(mail.daten.contains(
            "Subject: =?ISO-8859-15?Q?Besamungsmeldungen=2C_Station_H=F6chst=E4dt?=\r\n"));
        EXPECT_TRUE(mail.daten.contains("To: meldung@station.example, kopie@example.org\r\n"));
        EXPECT_TRUE(mail.daten.contains("X-Mailer: HV Bovaro Mailer\r\n"));
        // The Date header reads back to the moment of sending.
        const QRegularExpressionMatch datum = QRegularExpression(u"\r\nDate: ([^\r]*)\r\n"_s)
                                                  .match(QString::fromLatin1(mail.daten));
        ASSERT_TRUE(datum.hasMatch());
        const QDateTime gesendet = QDateTime::fromString(datum.captured(1), Qt::RFC2822Date);
        ASSERT_TRUE(gesendet.isValid()) << datum.captured(1).toStdString();
        EXPECT_LT(qAbs(gesendet.secsTo(QDateTime::currentDateTime())), 120)
            << datum.captured(1).toStdString();
        EXPECT_TRUE(mail.daten.contains("Content-Type: text/plain; charset=\"iso-8859-15\"\r\n"));
        // The two body lines are joined with CRLF, and ü arrives as the single byte FC of the
        // declared charset.
        EXPECT_TRUE(mail.daten.contains("\r\n\r\nBesamungsmeldungen\r\nBetrieb: M\xFCller\r\n"));
        QByteArray name;
        EXPECT_EQ(uuDekodiert(mail.daten, &name), inhalt);
        EXPECT_EQ(name, "0-17.12.2026-10-00-00.txt");
        EXPECT_TRUE(sink.befehle().contains("EHLO HV-Bovaro"));

        // The password never reaches the log, neither in clear nor encoded.
        const QString log = logText();
        // Searches for a piece without the colon and the ß, so it is found even if those two were
        // written differently.
        EXPECT_FALSE(log.contains(u"heim"_s)) << log.toStdString();
        // The password alone in base64 is what LOGIN sends; PLAIN sends user and password, each
        // after a zero byte. The length 17 is needed because the text starts with a zero byte,
        // where the constructor would otherwise stop.
        for (const QByteArray &geheim :
            {QByteArray("ge:heim \xC3\x9F"), QByteArray("\0bauer\0ge:heim \xC3\x9F", 17)})
            EXPECT_FALSE(log.contains(QString::fromLatin1(geheim.toBase64()))) << log.toStdString();
        EXPECT_TRUE(log.contains(u"AUTH "_s + QString::fromLatin1(f.arten) + u" ****"_s))
            << log.toStdString();
        EXPECT_EQ(protokoll.back().Text, u"e-Mail gesendet"_s);
        EXPECT_EQ(protokoll.back().Art, paClient);
    }
}

TEST_F(MailSendTest, EineKleineMailMeldetKeineKilobytes)
{
    FakeSmtpServer sink;
    ASSERT_TRUE(sende(sink)) << fehler.toStdString();
    const auto start = std::find_if(protokoll.begin(), protokoll.end(),
        [](const TProtokollEintrag &e) { return e.Text == u"Sende e-Mail..."_s; });
    ASSERT_NE(start, protokoll.end());
    EXPECT_EQ(start->Art, paClient);
    EXPECT_FALSE(logText().contains(u" kb"_s));

    // sende clears the log, so the check below sees the second mail alone. Encoded, 6000 bytes
    // grow to 8000 characters, not counting line lengths and line ends.
    schreibeDatei(QByteArray(6000, 'x'));
    ASSERT_TRUE(sende(sink)) << fehler.toStdString();
    // libcurl reports the upload in chunks: at least one whole-kilobyte line.
    static const QRegularExpression kb(u"^\\d+ kb$"_s, QRegularExpression::MultilineOption);
    EXPECT_TRUE(kb.match(logText()).hasMatch()) << logText().toStdString();
    EXPECT_EQ(sink.mails().size(), 2);
}

TEST_F(MailSendTest, StartTlsWirdVersuchtWennDerServerEsAnbietet)
{
    // No login: encryption is tried and the mail goes out after the server declined it.
    FakeSmtpServer sink({.starttls = true});
    ASSERT_TRUE(sende(sink)) << fehler.toStdString();
    // The command shows the attempt, the mail below that sending went on without encryption.
    EXPECT_TRUE(sink.befehle().contains("STARTTLS"));
    EXPECT_EQ(sink.mails().size(), 1);
}

TEST_F(MailSendTest, FehlerEndenMitKlarerMeldungUndOhneMail)
{
    struct Fall
    {
        const char *name;
        FakeSmtpServer::Einstellung sink;
        TMailServer server;
        QString meldung;
    };
    // Has no host, so sende fills in the loopback address, where a login needs no encryption.
    const TMailServer login{.Username = u"bauer"_s, .Password = u"falsch"_s};
    const Fall faelle[] = {
        {"Anmeldung abgelehnt",
            {.auth = true, .benutzer = "bauer", .passwort = "geheim", .anmeldungAblehnen = true},
            login, u"Der e-Mail Server hat die Anmeldung abgelehnt."_s},
        {"Verbindung nach dem Gruss weg", {.abbruch = FakeSmtpServer::Abbruch::NachGruss}, {},
            u"wurde unterbrochen"_s},
        {"Verbindung nach MAIL FROM weg", {.abbruch = FakeSmtpServer::Abbruch::NachMailFrom}, {},
            u"wurde unterbrochen"_s},
        {"Verbindung beim Senden weg", {.abbruch = FakeSmtpServer::Abbruch::ImData}, {},
            u"wurde unterbrochen"_s},
        {"Empfaenger abgelehnt", {.rcptCode = 550}, {},
            u"Der e-Mail Server hat die e-Mail abgelehnt:\n550"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        schreibeDatei(QByteArray(3000, 'y')); // more than the sink reads before it drops
        // A new sink for each case, so no mail or broken connection carries over from the one
        // before.
        FakeSmtpServer sink(f.sink);
        EXPECT_FALSE(sende(sink, f.server));
        EXPECT_TRUE(fehler.contains(f.meldung)) << fehler.toStdString();
        EXPECT_TRUE(sink.mails().isEmpty());
        ASSERT_FALSE(protokoll.empty());
        // The error is the last log entry and has the same text as Fehler(), so log and caller
        // report the same thing.
        EXPECT_EQ(protokoll.back().Art, paFehler);
        EXPECT_EQ(protokoll.back().Text, fehler);
        EXPECT_FALSE(logText().contains(u"falsch"_s));
    }
}

TEST_F(MailSendTest, OhneDateiOderServerGehtNichtsHinaus)
{
    FakeSmtpServer sink;
    const QString da = datei;
    datei = m_dir.filePath(u"fehlt.txt"_s);
    EXPECT_FALSE(sende(sink));
    EXPECT_TRUE(fehler.startsWith(u"Die Datei „"_s)) << fehler.toStdString();
    // Restored so that the second failure can come from the host name alone.
    datei = da;
    EXPECT_FALSE(sende(sink, {.Host = u"smtp.example.org/pfad?x"_s}));
    EXPECT_TRUE(fehler.contains(u"kein gültiger Name eines e-Mail Servers"_s))
        << fehler.toStdString();
    // The missing file is noticed before a command goes out, although that call had the sink's
    // correct address.
    EXPECT_TRUE(sink.befehle().isEmpty());
    EXPECT_TRUE(sink.mails().isEmpty());
}

TEST_F(MailSendTest, KeinServerEingestellt)
{
    // Built by hand because sende would replace the empty host.
    TMailSend mail;
    mail.FromAdress = u"hof@example.org"_s;
    mail.ToAdress = u"a@b.de"_s;
    QSignalSpy ende(&mail, &QThread::finished);
    mail.start();
    ASSERT_TRUE(ende.wait(5000));
    EXPECT_FALSE(mail.Successfully());
    EXPECT_EQ(mail.Fehler(), u"Es ist kein e-Mail Server (SMTP) eingestellt."_s);
}
