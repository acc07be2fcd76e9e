/*
 * One socket and one repeating timer share the work: a connection ends the dialog with accept,
 * while each tick that comes first replaces the pending attempt and shortens the countdown. Both
 * paths stop the timer before they close the dialog.
 */
#include "FWarten.h"

#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

TfrmWarten::TfrmWarten(const QString &host, int port, QWidget *parent, int sekunden, int tickMs)
    : QDialog(parent)
    , m_host(host)
    , m_port(port)
    , m_countdown(sekunden)
    , m_restzeit(new QLabel(this))
    , m_timer(new QTimer(this))
    , m_socket(new QTcpSocket(this))
{
    setWindowTitle(QStringLiteral("Warte..."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Warte auf Datenbank-Server ..."), this));
    layout->addWidget(m_restzeit);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    layout->addWidget(abbrechen, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_restzeit->setText(restzeitText());

    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // An established connection is answer enough; nothing is sent. Stopping the timer keeps a
    // later tick from rejecting a dialog already accepted.
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_socket->abort();
        m_timer->stop();
        accept();
    });
    connect(m_timer, &QTimer::timeout, this, &TfrmWarten::tick);
    m_timer->start(tickMs);
    QTimer::singleShot(0, this, [this] { m_socket->connectToHost(m_host, quint16(m_port)); });
}

TfrmWarten::~TfrmWarten() = default;

QString TfrmWarten::restzeitText() const
{
    return QStringLiteral("Restzeit: %1 Sekunden").arg(m_countdown);
}

// The probe of the last tick has not connected: count down and probe again.
void TfrmWarten::tick()
{
    // A socket that is still connecting would refuse a new connectToHost.
    m_socket->abort();
    --m_countdown;
    m_restzeit->setText(restzeitText());
    // With 120 and ticks of 1000 ms, the 120th tick gives up instead of probing again.
    if (m_countdown <= 0) {
        m_timer->stop();
        reject();
        return;
    }
    m_socket->connectToHost(m_host, quint16(m_port));
}

#include "moc_FWarten.cpp"
