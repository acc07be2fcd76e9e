#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What the milk-recording window and its dialogs show, without widgets.

// Urea is stored in whole units; the setting sHarnstoffAnzeige 1 shows it in tenths.
struct THarnstoffAnzeige
{
    int div = 1; // 10: tenths
    int stellen = 0; // decimals shown
};
[[nodiscard]] THarnstoffAnzeige HarnstoffAnzeige(int einstellung);
// The stored value as shown ("25,5" in tenths, "255" else); "" for no value.
[[nodiscard]] QString HarnstoffText(const std::optional<int> &wert, const THarnstoffAnzeige &a);

// The kinds of a result: "normal" 1N, "trocken" 2T, "kalb" 2K, "ausgefallen" 2A.
struct TMLPArt
{
    QString text;
    QString typ;
};
[[nodiscard]] const QList<TMLPArt> &MLPArten();
// The text painted over a band's values for a result that has none ("" for 1N and empty).
[[nodiscard]] QString MLPArtUeberdeckung(const QString &typ);

// Sort keys of the single results: the date after the first blank of "l. Kalbung" (0 without
// one), and a cow number that puts cows without one (0 or less) after all others.
[[nodiscard]] qint64 LKalbungSortierung(const QString &lkalbung);
[[nodiscard]] qint64 KnrSortierung(const QVariant &knr);
