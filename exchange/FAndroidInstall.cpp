/*
 * Shows a phone user where to download the app from this computer. The constructor queries the
 * address source once, builds a list of names and numeric addresses without duplicates and fills
 * the selection box. From then on zeigeEintrag is the one place that derives the display from the
 * chosen entry: address text, PC connection and QR code. With no address found, the dialog stays
 * in a hint state until it is opened again, as the source is not kept.
 */
#include "FAndroidInstall.h"

#include "QrCode.h"

#include <core/help/Hilfe.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHostInfo>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAppDatei = QStringLiteral("BovaroMobilAndroid4.apk");
// Appears as the sole entry of the disabled selection box; zeigeEintrag does not turn it into an
// address.
const QString kKeineVerbindung = QStringLiteral("Fehler: Keine Netzwerk-Verbindungen gefunden!");

// Trims and lowercases before comparing, so " Stall-PC " and "stall-pc" become one entry. Host
// names ignore case, so nothing is lost. Empty text is dropped, which lets callers pass failed
// lookups unchecked.
void fuegeHinzu(QStringList &liste, const QString &eintrag)
{
    const QString text = eintrag.trimmed().toLower();
    if (!text.isEmpty() && !liste.contains(text))
        liste.append(text);
}

QLabel *schritt(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Only puts the two functions together; interfaces and names are queried when the dialog's
// constructor calls them.
TNetzAdressen TNetzAdressen::System()
{
    TNetzAdressen quelle;
    quelle.adressen = [] {
        QList<QHostAddress> liste;
        const auto schnittstellen = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &netz : schnittstellen) {
            const auto flags = netz.flags();
            // An interface must be up and running; loopback is left out because its address leads
            // a phone back to itself.
            if (!flags.testFlag(QNetworkInterface::IsUp)
                || !flags.testFlag(QNetworkInterface::IsRunning)
                || flags.testFlag(QNetworkInterface::IsLoopBack))
                continue;
            // A phone types or scans an IPv4 address; IPv6 would need brackets in the address.
            for (const QNetworkAddressEntry &eintrag : netz.addressEntries()) {
                if (eintrag.ip().protocol() == QAbstractSocket::IPv4Protocol)
                    liste.append(eintrag.ip());
            }
        }
        return liste;
    };
    quelle.name = [](const QHostAddress &adresse) {
        // Given a numeric address, Qt does a reverse lookup, and this form of the call blocks. The
        // dialog therefore opens only after the names of all addresses have been answered or have
        // failed.
        const QHostInfo info = QHostInfo::fromName(adresse.toString());
        // A failed reverse lookup answers with the address itself.
        return info.error() == QHostInfo::NoError && info.hostName() != adresse.toString()
            ? info.hostName()
            : QString();
    };
    return quelle;
}

TfrmAndroidInstall::TfrmAndroidInstall(QWidget *parent)
    : TfrmAndroidInstall(parent, TNetzAdressen::System())
{
}

// Does the whole set-up for both constructors. The source is used during construction only and
// need not outlive it.
TfrmAndroidInstall::TfrmAndroidInstall(QWidget *parent, const TNetzAdressen &quelle)
    : QDialog(parent)
    , m_adressSelect(new QComboBox(this))
    , m_adresse(new QLabel(this))
    , m_pcVerbindung(new QLabel(this))
    , m_qrPaint(new QLabel(this))
{
    setWindowTitle(QStringLiteral("HV Bovaro Mobil für Android installieren..."));
    SetzeHilfeKontext(this, 13910);

    m_adressSelect->setObjectName(QStringLiteral("adressSelect"));
    m_adressSelect->setEditable(false);
    m_adresse->setObjectName(QStringLiteral("Adresse"));
    m_adresse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pcVerbindung->setObjectName(QStringLiteral("PCVerbindung"));
    m_pcVerbindung->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fett = m_adresse->font();
    fett.setBold(true);
    m_adresse->setFont(fett);
    m_pcVerbindung->setFont(fett);

    m_qrPaint->setObjectName(QStringLiteral("qrPaint"));
    m_qrPaint->setAlignment(Qt::AlignCenter);
    m_qrPaint->setWordWrap(true);
    m_qrPaint->setMinimumSize(260, 260);
    auto *rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::Panel);
    rahmen->setFrameShadow(QFrame::Sunken);
    // Without this the frame would not paint its own background and the white set below would have
    // no effect. A QR code needs a light surround to be read, whatever the desktop's colours are.
    rahmen->setAutoFillBackground(true);
    QPalette weiss = rahmen->palette();
    weiss.setColor(QPalette::Window, Qt::white);
    rahmen->setPalette(weiss);
    auto *rahmenLayout = new QVBoxLayout(rahmen);
    rahmenLayout->addWidget(m_qrPaint);

    auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Schliessen"));
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->addWidget(schritt(QStringLiteral("1. Aktivieren Sie W-LAN an ihrem Gerät, so dass sie "
                                             "anschl. eine Netzwerk-Verbindung mit Ihrem PC "
                                             "herstellen können."),
                          this),
        0, 0, 1, 2);
    layout->addWidget(
        schritt(QStringLiteral("2. Scannen Sie den abgebildeten QR-Code mit Ihrem Gerät. Ist das "
                               "nicht möglich, geben Sie die angezeigte Adresse im Browser auf "
                               "Ihrem Gerät ein. Achten Sie dabei auf die genaue Schreibweise. Ist "
                               "keine Verbindung möglich, probieren Sie die alternativen Angaben."),
            this),
        1, 0, 1, 2);
    layout->addWidget(rahmen, 2, 0, 1, 2, Qt::AlignHCenter);
    layout->addWidget(m_adresse, 3, 0, 1, 2, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Alternative Adressen:"), this), 4, 0);
    layout->addWidget(m_adressSelect, 4, 1);
    layout->addWidget(
        schritt(QStringLiteral("3. Folgen Sie den Anweisungen auf Ihrem Gerät"), this), 5, 0, 1, 2);
    layout->addWidget(schritt(QStringLiteral("4. Verwenden Sie diese Einstellung für die PC "
                                             "Verbindung in HV Bovaro auf Ihrem Gerät:"),
                          this),
        6, 0, 1, 2);
    layout->addWidget(m_pcVerbindung, 7, 0, 1, 2, Qt::AlignHCenter);
    layout->addWidget(schliessen, 8, 1, Qt::AlignRight);

    // Names first, then the numeric addresses, each once.
    const QList<QHostAddress> adressen
        = quelle.adressen ? quelle.adressen() : QList<QHostAddress>();
    QStringList eintraege;
    // Two passes put the names before the numbers. Two adapters of which one has the name
    // "stall-pc" give three entries: that name, then both numeric addresses. A source without a
    // name function simply yields numbers.
    for (const QHostAddress &adresse : adressen)
        fuegeHinzu(eintraege, quelle.name ? quelle.name(adresse) : QString());
    for (const QHostAddress &adresse : adressen)
        fuegeHinzu(eintraege, adresse.toString());
    // Must be decided before the error text is appended, since the list is not empty after that.
    m_keineAdresse = eintraege.isEmpty();
    if (m_keineAdresse)
        eintraege.append(kKeineVerbindung);
    m_adressSelect->addItems(eintraege);
    m_adressSelect->setEnabled(!m_keineAdresse);
    // Connected after filling, because adding the first items already changes the current index
    // and would call zeigeEintrag early. The first entry is therefore shown by the explicit call
    // below.
    connect(
        m_adressSelect, &QComboBox::currentIndexChanged, this, &TfrmAndroidInstall::zeigeEintrag);
    zeigeEintrag(0);
}

QString TfrmAndroidInstall::adresse() const
{
    // Empty when the computer has no usable address, like pcVerbindung().
    return m_adresse->text();
}

QString TfrmAndroidInstall::pcVerbindung() const
{
    return m_pcVerbindung->text();
}

QString TfrmAndroidInstall::hinweis() const
{
    // The label shows either the code or the hint, so there is a text to return only while no
    // image is held.
    return m_bmp.isNull() ? m_qrPaint->text() : QString();
}

// Brings the three labels and the stored image into line with the entry at the given index. It
// relies on m_keineAdresse being set, and in that state the index is not used.
void TfrmAndroidInstall::zeigeEintrag(int index)
{
    // Without a network there is nothing a phone could reach: say so rather than show an
    // address or a QR code made of the error text.
    if (m_keineAdresse) {
        m_bmp = QImage();
        m_adresse->clear();
        m_pcVerbindung->clear();
        // A QLabel holds either a picture or a text, and setting one discards the other. The
        // picture is thus cleared before the hint is set; the other way round the hint would
        // vanish.
        m_qrPaint->setPixmap(QPixmap());
        m_qrPaint->setText(QStringLiteral(
            "Dieser Computer hat keine Netzwerk-Verbindung.\n\nVerbinden Sie ihn mit dem "
            "Netzwerk, in dem auch Ihr Gerät ist, und öffnen Sie dieses Fenster erneut."));
        return;
    }
    const QString eintrag = m_adressSelect->itemText(index);
    // The app is given the bare entry, without scheme or port.
    m_pcVerbindung->setText(eintrag);
    // The entry is followed by port 12223 and a slash. The slash matters, because the file name is
    // appended directly to this text for the QR code.
    m_adresse->setText(QStringLiteral("http://%1:%2/").arg(eintrag).arg(kPort));
    // The code holds the full download address, while the label shows the shorter one to type. The
    // image is kept for bmp() and as the sign for hinweis() that a code is shown.
    m_bmp = QrCodeBild(m_adresse->text() + kAppDatei, kModul);
    // The text goes first for the same reason as above: clearing it after the picture would remove
    // the picture.
    m_qrPaint->setText(QString());
    m_qrPaint->setPixmap(QPixmap::fromImage(m_bmp));
}
