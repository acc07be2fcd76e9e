#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One farm-site period of an animal as the chain check sees it (BIS invalid: still open).
struct TZeitraum
{
    int id = 0;
    QDate von;
    QDate bis;
};

// The animal's own dates the chain must agree with (invalid: not set).
struct TZeitraumTier
{
    QDate gebDat;
    QDate gekauft;
    QDate verkauft;
};

// The first inconsistency of a chain: the period at fault and the German message.
struct TZeitraumFehler
{
    int index = -1; // position in the chain
    int id = 0; // T_STAELLE.ID of that period
    QString text;
    bool mitDatum = false; // the message names one of the animal's dates
};

// Walks the periods in their order and returns the first inconsistency with each other and
// with the animal's birth, bought and sold dates; nullopt when the chain is consistent (an
// empty chain is).
[[nodiscard]] std::optional<TZeitraumFehler> PruefeZeitraeume(
    const QList<TZeitraum> &zeitraeume, const TZeitraumTier &tier);

// The checks of one period before it is stored; the German message of the first that fails.
[[nodiscard]] std::optional<QString> PruefeZeitraum(
    const std::optional<QDate> &von, const std::optional<QDate> &bis, const QDate &heute);
