#pragma once

#include <QImage>
#include <QString>

// A QR code of text as a black-on-white image: each module modul x modul pixels, rand modules of
// white around it, error correction level Q (a quarter of the code may be unreadable, a scratched
// screen or a phone held at an angle). A null image when the text does not fit into a QR code.
[[nodiscard]] QImage QrCodeBild(const QString &text, int modul, int rand = 0);
