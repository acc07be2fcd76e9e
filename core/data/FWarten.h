#pragma once

#include <QDialog>

class QLabel;
class QTcpSocket;
class QTimer;

// "Warte...": probes a database server's port once per tick until it answers (accepted), the
// countdown runs out or the user presses "Abbrechen" (both rejected). The first probe starts
// at once.
class TfrmWarten final : public QDialog
{
    Q_OBJECT
public:
    TfrmWarten(const QString &host, int port, QWidget *parent = nullptr, int sekunden = 120,
        int tickMs = 1000);
    ~TfrmWarten() override;

    [[nodiscard]] int restzeit() const { return m_countdown; }
    [[nodiscard]] QString restzeitText() const;

private:
    void tick();

    QString m_host;
    int m_port;
    int m_countdown;
    QLabel *m_restzeit;
    QTimer *m_timer;
    QTcpSocket *m_socket;
};
