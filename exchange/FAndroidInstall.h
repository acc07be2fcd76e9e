#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QImage>

#include <functional>

class QComboBox;
class QLabel;

// Where the dialog finds this computer's addresses and their names; tests give their own.
struct TNetzAdressen
{
    std::function<QList<QHostAddress>()> adressen;
    std::function<QString(const QHostAddress &)> name; // empty when the lookup finds none

    // The addresses of the network interfaces that are up (IPv4, no loopback) and their names
    // from a reverse lookup.
    static TNetzAdressen System();
};

// "HV Bovaro Mobil für Android installieren...": the addresses under which a phone in the same
// network reaches this computer, the app's download address for the chosen one as text and as
// a QR code, and the address to enter as the PC connection in the app.
class TfrmAndroidInstall final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAndroidInstall(QWidget *parent = nullptr);
    TfrmAndroidInstall(QWidget *parent, const TNetzAdressen &quelle);

    static constexpr int kPort = 12223;
    static constexpr int kModul = 6;

    [[nodiscard]] QComboBox *adressSelect() const { return m_adressSelect; }
    [[nodiscard]] QString adresse() const;
    [[nodiscard]] QString pcVerbindung() const;
    // The QR code shown (null when there is no address to show).
    [[nodiscard]] const QImage &bmp() const { return m_bmp; }
    [[nodiscard]] QString hinweis() const;

private:
    void zeigeEintrag(int index);

    QComboBox *m_adressSelect;
    QLabel *m_adresse;
    QLabel *m_pcVerbindung;
    QLabel *m_qrPaint;
    QImage m_bmp;
    bool m_keineAdresse = false;
};
