#pragma once

#include <QString>

#include <optional>

// The statements of the animal selection, composed without a window so that they can be
// tested. A search mask's QUERY continues a select list: "FROM <view> T [WHERE ...]". It is
// wrapped as a derived table, so a condition with a top-level OR stays whole when the farm site
// is added; the farm site goes in by its id, never by its name as text.
struct TierWahlSql
{
    // The list of the dialog; binds :BETRIEBSSTAETTE when betriebsstaette > 0.
    QString auswahl;
    // "SELECT T.ID, T.NAME, T.NUMMER ..." over the same animals in the same order, for the
    // animal window to step through; self-contained (the site's id is written as a number).
    QString stammdaten;
    int betriebsstaette = 0; // 0: all farm sites

    // nullopt when there is no mask text (no mask chosen): the list is empty then. Throws
    // std::invalid_argument (German) for a mask text that does not start with FROM.
    [[nodiscard]] static std::optional<TierWahlSql> Baue(
        const QString &maskenQuery, int betriebsstaette);
};

// The search of the selection: the text upper-cased without blanks; an animal passes when it
// occurs in the cow number as shown, or in the ear-tag number or the name (both upper-cased
// without blanks). An empty search lets every animal pass.
[[nodiscard]] QString TierWahlSuchtext(const QString &text);
[[nodiscard]] bool TierWahlTreffer(
    const QString &suche, const QString &knrDisplay, const QString &nummer, const QString &name);
// The bull selection: the same normalisation on both sides, on the bull's name and number.
[[nodiscard]] bool StierWahlTreffer(
    const QString &suche, const QString &stier, const QString &nummer);

// Sort key of the cow number: empty, not a number or not above 0 sorts after every number.
[[nodiscard]] qint64 TierWahlKnrSchluessel(const QString &knr);

// The information when too few animals are ticked; empty when minTiere is reached.
[[nodiscard]] QString TierWahlMindestens(int angehakt, int minTiere);
