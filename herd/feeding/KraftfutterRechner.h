#pragma once

#include <core/data/KraftfutterKurve.h>
#include <db/Value.h>

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The concentrate-feed list without widgets: the correction curves of a lactation group, the
// amount of concentrate for a cow, and the rows of the list from what the database knows of
// the animals in stall order.

struct TKraftfutterMenge
{
    QString text; // as shown in the column "Kraftfutter"
    double wert = 0; // what goes into the total
    bool ungueltig = false; // the effectivity at this yield is 0 or less: no amount
};

// What the list needs of one place in the stall order (id 0: an empty place).
struct TKraftfutterTier
{
    int id = 0;
    int knr = 0;
    QString name;
    QString nummer;
    QString status; // T_STAMMDATEN.STATUS
    bool istKuh = false;
    QDate trocken; // planned dry-off: the stored date, else the breed's rule; invalid: none
    QDate sollKalben; // expected calving; invalid: none
    QDate letzteKalbung; // invalid: never calved
    int laktation = 0; // number of the last calving
    QDate probeDatum; // the latest test day; invalid: none
    QString typ; // kind of her result of that day; empty: no result
    std::optional<db::Decimal> milch;
    std::optional<db::Decimal> fett;
};

// One row of the list as shown and printed.
struct TKraftfutterZeile
{
    int id = 0;
    QString knr;
    QString name;
    QString nummer;
    QString laktage;
    QString milch;
    QString kraftfutter;
    QString fett;
    bool effektivitaetUngueltig = false;
};

class TKraftfutterRechner
{
public:
    // kurven by lactation group (index 0, 1, 2), clamped here; grundfutter in litres; the fat
    // limit in percent, taken to two decimals exactly; anfuettern: days before the expected
    // calving at which feeding up begins; heute: the program date.
    TKraftfutterRechner(const std::array<TKraftfutterKurve, 3> &kurven, double grundfutter,
        double fettgrenze, int anfuettern, const QDate &heute);

    // The amount for lactation day t, x litres above the base feed, lactation number n.
    [[nodiscard]] TKraftfutterMenge BerechneKraftfutter(int t, double x, int n) const;
    // The plus signs for a fat content on lactation day t (exact in hundredths of a percent).
    [[nodiscard]] QString FettPlus(const std::optional<db::Decimal> &fett, int t) const;
    // The rows of the list for the places in stall order, with the total rows when there are
    // any; knrText formats a cow number.
    [[nodiscard]] QList<TKraftfutterZeile> Liste(
        const QList<TKraftfutterTier> &tiere, const std::function<QString(int)> &knrText) const;

private:
    [[nodiscard]] TKraftfutterZeile zeile(const TKraftfutterTier &tier, double &gesamt) const;
    [[nodiscard]] bool anfuettern(const TKraftfutterTier &tier) const;

    std::array<TKraftfutterKurve, 3> m_kurven;
    double m_grundfutter;
    qint64 m_fettgrenzeHundertstel;
    int m_anfuettern;
    QDate m_heute;
};

// The texts the list uses for empty amounts and the total.
[[nodiscard]] QString KraftfutterMengeText(double wert); // "   5,7 kg"
