/*
 * Encodes the text with libqrencode and paints each dark module as a filled square.
 */
#include "QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QImage QrCodeBild(const QString &text, int modul, int rand)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    // 21 modules with rand 4 and modul 3 give (21 + 8) * 3 = 87 pixels a side.
    const int seite = (code->width + 2 * rand) * modul;
    QImage bild(seite, seite, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter maler(&bild);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit says dark; the higher bits hold other flags.
            if (code->data[y * code->width + x] & 1)
                maler.fillRect((x + rand) * modul, (y + rand) * modul, modul, modul, Qt::black);
        }
    }
    return bild;
}
