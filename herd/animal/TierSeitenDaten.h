#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// What the remarks, picture and milk-recording pages compute, without widgets.

// The remark as the list shows it: up to its first line break, cut to 190 characters and
// followed by " ..." when there is a line break; else the whole text.
[[nodiscard]] QString BemerkungListenText(const QString &bemerkung);

// The size a picture is stored at: fitted into 450 x 338 keeping its aspect ratio, up or
// down (integer division). An empty size stays empty.
[[nodiscard]] QSize TierBildGroesse(const QSize &original);
// The picture resampled to TierBildGroesse with a cubic B-spline (radius 2).
[[nodiscard]] QImage TierBildSkalieren(const QImage &bild);
// A stored picture: JPEG, 24-bit colour, quality 50, progressive.
[[nodiscard]] QByteArray TierBildJpeg(const QImage &bild);
// The picture file read, scaled and encoded as stored; nullopt when the file is empty or no
// whole picture can be read from it (a JPEG without its end marker or with decoder warnings, a
// bitmap shorter than its header says).
[[nodiscard]] std::optional<QByteArray> TierBildAusDatei(const QString &datei);

// The urea of a test day as shown: divided by divisor and formatted with one decimal (divisor
// 10) or none, with the German decimal comma; with divisor 1 the text as it comes. A text
// that is no number counts 0.
[[nodiscard]] QString HarnstoffText(const QString &wert, int divisor);

// The band text of a dry, missed or calf test day (TYP 2T, 2A, 2K); empty for other types.
[[nodiscard]] QString MlpTypText(const QString &typ);
