/*
 * Checks the dialog that offers this computer's names and addresses for installing the Android
 * app, and the QR code image it shows. Adapters and name lookups are handed to the dialog as
 * functions, so most tests need no real network. The code is not compared pixel by pixel: lies()
 * decodes it with the zbar library, and the text it finds must match the chosen entry. One test
 * asks the real adapters of the machine, and the last one checks the image size without any
 * dialog.
 */
#include <exchange/FAndroidInstall.h>
#include <exchange/QrCode.h>

#include <QComboBox>

#include <gtest/gtest.h>

#include <zbar.h>

#include <map>

namespace {

// What a phone's camera reads off the image: the code with a white quiet zone around it, as the
// dialog's white panel gives it.
QString lies(const QImage &code)
{
    // The QR standard asks for a light margin of four modules on every side; without it a reader
    // may not find the code.
    const int rand = 4 * TfrmAndroidInstall::kModul;
    QImage bild(code.width() + 2 * rand, code.height() + 2 * rand, QImage::Format_Grayscale8);
    bild.fill(255);
    for (int y = 0; y < code.height(); ++y) {
        uchar *zeile = bild.scanLine(y + rand);
        for (int x = 0; x < code.width(); ++x)
            zeile[x + rand] = qGray(code.pixel(x, y)) < 128 ? 0 : 255;
    }
    using namespace zbar;
    // QImage fills its lines up to a multiple of four bytes, so a line of 29 pixels takes 32. The
    // scanner expects the lines without such gaps, hence the copy line by line.
    QByteArray roh;
    for (int y = 0; y < bild.height(); ++y)
        roh.append(reinterpret_cast<const char *>(bild.constScanLine(y)), bild.width());

    zbar_image_scanner_t *leser = zbar_image_scanner_create();
    zbar_image_scanner_set_config(leser, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *zbild = zbar_image_create();
    zbar_image_set_format(zbild, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zbild, bild.width(), bild.height());
    // With no cleanup function given, zbar does not free the data. The buffer stays ours and must
    // live until the image is destroyed.
    zbar_image_set_data(zbild, roh.constData(), roh.size(), nullptr);
    QString text;
    // The result is the number of codes found, 0 for none and negative on an error; in both of
    // these cases the text stays empty.
    if (zbar_scan_image(leser, zbild) > 0)
        text = QString::fromUtf8(zbar_symbol_get_data(zbar_image_first_symbol(zbild)));
    zbar_image_destroy(zbild);
    zbar_image_scanner_destroy(leser);
    return text;
}

// The lists are captured by value because the dialog calls the functions after this one has
// returned. An address without an entry gives an empty name, like a lookup that finds nothing.
TNetzAdressen netz(QList<QHostAddress> adressen, std::map<QString, QString> namen)
{
    return {[adressen] { return adressen; },
        [namen](const QHostAddress &a) {
            const auto it = namen.find(a.toString());
            return it == namen.end() ? QString() : it->second;
        }};
}

QStringList eintraege(const TfrmAndroidInstall &dialog)
{
    QStringList liste;
    for (int i = 0; i < dialog.adressSelect()->count(); ++i)
        liste << dialog.adressSelect()->itemText(i);
    return liste;
}

} // namespace

TEST(FAndroidInstall, NamesComeFirstThenTheAddressesEachOnceTrimmedAndInLowerCase)
{
    struct Fall
    {
        const char *name;
        QList<QHostAddress> adressen;
        std::map<QString, QString> namen;
        QStringList erwartet;
    };
    const QHostAddress a(QStringLiteral("192.168.1.20"));
    const QHostAddress b(QStringLiteral("10.0.0.7"));
    // In the last case "stall" and "STALL" become the same name in lower case and are listed once,
    // but both addresses remain. Addresses keep the order of the adapters.
    const Fall faelle[] = {
        {"one adapter whose lookup gives the computer's name", {a},
            {{a.toString(), QStringLiteral("  Buero-PC.Hof.lan ")}},
            {QStringLiteral("buero-pc.hof.lan"), QStringLiteral("192.168.1.20")}},
        {"a lookup that finds nothing adds no name", {a, b}, {{b.toString(), QString()}},
            {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")}},
        {"two adapters with the same name list it once", {a, b},
            {{a.toString(), QStringLiteral("stall")}, {b.toString(), QStringLiteral("STALL")}},
            {QStringLiteral("stall"), QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TfrmAndroidInstall dialog(nullptr, netz(fall.adressen, fall.namen));
        EXPECT_EQ(eintraege(dialog), fall.erwartet);
        // Without any choice by the user the first entry counts, so a name is preferred to an
        // address.
        EXPECT_EQ(dialog.pcVerbindung(), fall.erwartet.first());
    }
}

TEST(FAndroidInstall, TheQrCodeReadsAsTheShownAddressAndFollowsTheChoice)
{
    TfrmAndroidInstall dialog(nullptr,
        netz({QHostAddress(QStringLiteral("192.168.1.20"))},
            {{QStringLiteral("192.168.1.20"), QStringLiteral("buero")}}));
    // The shown address ends at the slash, while the code also carries the name of the file to be
    // downloaded.
    EXPECT_EQ(dialog.adresse(), u"http://buero:12223/");
    EXPECT_EQ(dialog.pcVerbindung(), u"buero");
    EXPECT_EQ(lies(dialog.bmp()), u"http://buero:12223/BovaroMobilAndroid4.apk");
    // Each module has to be a whole number of pixels wide, so the image width divides evenly by
    // the module size.
    EXPECT_EQ(dialog.bmp().width() % TfrmAndroidInstall::kModul, 0);

    // Entry 0 is the name "buero", entry 1 the address; changing the entry alone must renew both
    // the texts and the code.
    dialog.adressSelect()->setCurrentIndex(1);
    EXPECT_EQ(dialog.adresse(), u"http://192.168.1.20:12223/");
    EXPECT_EQ(dialog.pcVerbindung(), u"192.168.1.20");
    EXPECT_EQ(lies(dialog.bmp()), u"http://192.168.1.20:12223/BovaroMobilAndroid4.apk");
}

TEST(FAndroidInstall, WithoutANetworkItSaysSoInsteadOfShowingACode)
{
    TfrmAndroidInstall dialog(nullptr, netz({}, {}));
    // The message is itself an entry in the box. The box is therefore locked and pcVerbindung()
    // stays empty, so that the message is not taken for a computer name.
    EXPECT_EQ(eintraege(dialog),
        QStringList{QStringLiteral("Fehler: Keine Netzwerk-Verbindungen gefunden!")});
    EXPECT_FALSE(dialog.adressSelect()->isEnabled());
    EXPECT_TRUE(dialog.bmp().isNull());
    EXPECT_TRUE(dialog.adresse().isEmpty());
    EXPECT_TRUE(dialog.pcVerbindung().isEmpty());
    EXPECT_TRUE(dialog.hinweis().contains(u"keine Netzwerk-Verbindung"));
}

TEST(FAndroidInstall, ThisComputersAddressesAreNeverLoopback)
{
    // Depends on the machine the test runs on; without a network the list is empty and the loop
    // checks nothing.
    for (const QHostAddress &adresse : TNetzAdressen::System().adressen()) {
        EXPECT_FALSE(adresse.isLoopback()) << adresse.toString().toStdString();
        EXPECT_EQ(adresse.protocol(), QAbstractSocket::IPv4Protocol);
    }
}

TEST(QrCode, ModulesAndMarginGiveTheImageSize)
{
    const QImage ohneRand = QrCodeBild(QStringLiteral("x"), 6);
    const QImage mitRand = QrCodeBild(QStringLiteral("x"), 6, 2);
    EXPECT_EQ(ohneRand.width(), 21 * 6); // the smallest code: 21 modules
    // The margin is counted in modules and added on both sides: 21 + 2 x 2 = 25 modules of 6
    // pixels give 150, against 126 without it.
    EXPECT_EQ(mitRand.width(), (21 + 4) * 6);
    EXPECT_EQ(qGray(mitRand.pixel(0, 0)), 255);
    EXPECT_EQ(qGray(ohneRand.pixel(0, 0)), 0); // the finder pattern's corner
    // The largest QR code holds 2953 bytes, so 5000 characters cannot fit and the result is a null
    // image.
    EXPECT_TRUE(QrCodeBild(QString(5000, u'a'), 6).isNull()); // too long for any code
}
