/*
 * Builds the whole window in its constructor: one label gets the scaled picture or a text, and
 * m_hatBild records which.
 */
#include "FSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(const QString &bilddatei, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing only hides the window; whoever created it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(543, 394);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bild = new QLabel(this);
    bild->setAlignment(Qt::AlignCenter);
    const QPixmap pixmap(bilddatei);
    m_hatBild = !pixmap.isNull();
    if (m_hatBild) {
        bild->setPixmap(pixmap.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } else {
        bild->setText(QStringLiteral("HV Bovaro"));
        QFont font = bild->font();
        font.setPointSize(36);
        bild->setFont(font);
    }
    layout->addWidget(bild);
    // The screen's centre minus the window's own centre gives the top-left corner: on 1920 x 1080
    // at the origin (959, 539) - (271, 196) = (688, 343).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TfrmSplash::~TfrmSplash() = default;

#include "moc_FSplash.cpp"
