/*
 * Builds the about dialog in its constructor and animates the credits with a timer. The credits
 * panel starts hidden with the timer stopped; DankesworteClick switches both together, so the
 * timer runs just while the panel is switched on. Each tick moves the panel's hidden scroll bar by
 * one step and wraps at the end. The widgets and the timer are children of the dialog and go with
 * it.
 */
#include "FInformation.h"

#include "core/data/Grundeinstellungen.h"

#include <common/ProgVersion.h>

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kDank = QStringLiteral("Dankesworte\n\n"
                                     "Wir danken allen Landwirtinnen und Landwirten,\n"
                                     "die HV Bovaro im Stall und im Büro erprobt\n"
                                     "und mit ihren Hinweisen besser gemacht haben.\n\n"
                                     "Ebenso danken wir den Beraterinnen und Beratern\n"
                                     "der Milchleistungsprüfung und der Besamungsstationen\n"
                                     "für ihre Geduld und ihre Auskünfte.\n\n"
                                     "HV Bovaro verwendet freie Software:\n"
                                     "Qt, Firebird, libzip, libcurl, libqrencode\n"
                                     "und libxlsxwriter. Vielen Dank an ihre Entwickler.");

} // namespace

TfrmInformation::TfrmInformation(QWidget *parent)
    : QDialog(parent)
    , m_bild(new QLabel(this))
    , m_dankPanel(new QScrollArea(this))
    , m_scroller(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Information"));
    m_bild->setObjectName(QStringLiteral("FEJpeg1"));
    m_bild->setAlignment(Qt::AlignCenter);
    QImageReader leser(
        QDir(Einstellungen->Programmverzeichnis()).filePath(QStringLiteral("Titel.jpg")));
    // A missing or unreadable Titel.jpg gives a null image; the label then shows the program name
    // and version as text, so the dialog still opens.
    const QImage bild = leser.read();
    if (!bild.isNull())
        m_bild->setPixmap(QPixmap::fromImage(bild));
    else
        m_bild->setText(QStringLiteral("<h1>HV Bovaro</h1><p>Version %1</p>")
                            .arg(QString::fromStdString(GetProgVersion())));

    auto *kontakt = new QLabel(this);
    kontakt->setObjectName(QStringLiteral("Kontakt"));
    kontakt->setTextFormat(Qt::RichText);
    // Lets the label open the mail and web links itself; otherwise a click would just emit
    // linkActivated, which nothing here is connected to.
    kontakt->setOpenExternalLinks(true);
    kontakt->setText(QStringLiteral(
        "HV Bovaro %1<br>Herdenverwaltung für Milchviehbetriebe<br><br>"
        "Support: siehe Internetseite<br>"
        "E-Mail: <a href=\"mailto:support@hv-bovaro.de\">support@hv-bovaro.de</a><br>"
        "Internet: <a href=\"http://www.hv-bovaro.de\">www.hv-bovaro.de</a><br><br>"
        "© HV Bovaro. Alle Rechte vorbehalten.")
                         .arg(QString::fromStdString(GetProgVersion())));

    auto *dank = new QLabel(kDank, m_dankPanel);
    dank->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Both margins equal the panel height of 160 set below: at scroll value 0 and at the maximum
    // the view holds just empty margin, so the jump back to 0 does not show. Change these numbers
    // together.
    dank->setContentsMargins(0, 160, 0, 160); // the text scrolls in and out of view
    m_dankPanel->setObjectName(QStringLiteral("DankPanel"));
    m_dankPanel->setWidget(dank);
    m_dankPanel->setWidgetResizable(true);
    // The policy just hides the bar; its range and value still exist and drive the scrolling.
    m_dankPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dankPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_dankPanel->setFixedHeight(160);
    m_dankPanel->hide();
    // One pixel per 40 ms makes about 25 pixels a second.
    m_scroller->setInterval(40);
    connect(m_scroller, &QTimer::timeout, this, [this] {
        QScrollBar *leiste = m_dankPanel->verticalScrollBar();
        leiste->setValue(leiste->value() >= leiste->maximum() ? 0 : leiste->value() + 1);
    });

    auto *dankesworte = new QPushButton(QStringLiteral("Dankesworte..."), this);
    dankesworte->setObjectName(QStringLiteral("Dankesworte"));
    auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Schliesen"));
    connect(dankesworte, &QPushButton::clicked, this, &TfrmInformation::DankesworteClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(dankesworte);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bild);
    layout->addWidget(kontakt);
    layout->addWidget(m_dankPanel);
    layout->addLayout(knoepfe);
}

QWidget *TfrmInformation::DankPanel() const
{
    return m_dankPanel;
}

bool TfrmInformation::scrollt() const
{
    return m_scroller->isActive();
}

void TfrmInformation::DankesworteClick()
{
    // The new state of the panel. isHidden() asks about the panel's own flag, not whether the
    // dialog is on screen, so the toggle also works before the dialog is shown. The scroll value
    // is not reset here, so the text goes on from where it stopped.
    const bool sichtbar = m_dankPanel->isHidden();
    m_dankPanel->setVisible(sichtbar);
    if (sichtbar)
        m_scroller->start();
    else
        m_scroller->stop();
}
