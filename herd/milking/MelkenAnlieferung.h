#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The milk each collection by the dairy carried away, from the day rows of T_MELKEN, without
// a window. Amounts are hundredths of a kilogram (the columns' two decimals), so the sums are
// exact.

// When the tanker comes (the items of "Abholung", in their order).
enum class TAbholung { VorMorgen = 0, ZwischenMorgenAbend = 1, NachAbend = 2 };
// How often it comes (the items of "Intervall").
enum class TAbholIntervall { Taeglich = 0, ZweiTaegig = 1 };

// One milking row of an animal's day.
struct TMelkTag
{
    QDate datum;
    std::optional<qint64> menge1; // hundredths of a kg
    std::optional<qint64> menge2;
    QString art1; // 'N' into the tank, 'E' bucket milking
    QString art2;
};

// One collection day: the milkings it carried, tank milk and all milk.
struct TAnlieferungTag
{
    QDate datum;
    std::array<std::optional<qint64>, 4> tank{}; // M1..M4
    std::array<std::optional<qint64>, 4> alle{}; // M1EIMER..M4EIMER
    qint64 gesamt = 0; // GESAMT: tank milk of the collection
    qint64 eimer = 0; // EIMER: all milk, bucket milkings included
};

struct TAnlieferungWahl
{
    QDate von;
    QDate bis;
    TAbholung abholung = TAbholung::VorMorgen;
    TAbholIntervall intervall = TAbholIntervall::Taeglich;
    bool verschieben = false; // "1 Tag verschieben" (only every second day)
};

// The days to read: from two days before von up to bis, at most 365 days after von.
struct TAnlieferungAbfrage
{
    QDate erster;
    QDate letzter;
};
[[nodiscard]] TAnlieferungAbfrage AnlieferungAbfrage(const QDate &von, const QDate &bis);

// The collection days (from the day before von) with the milk of the read rows.
[[nodiscard]] QList<TAnlieferungTag> BerechneAnlieferung(
    const TAnlieferungWahl &wahl, const QList<TMelkTag> &melkungen);
