#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The definition texts of a list design and of a search mask: tokens separated by ";", no
// escaping. FELDER is the field list; SORTIERUNG pairs of field and ASC/DESC; BEDINGUNGEN
// groups of field, operator, operand and connector, the last connector always empty (a
// non-empty text ends with ";"). The stored operators, connectors and directions have German
// texts in the windows; a stored value outside the set shows as an empty cell.

struct TBedingung
{
    QString feld;
    QString op; // stored form ("=", "IS NULL", ...)
    QString wert; // the operand as typed
    QString verk; // "AND", "OR" or empty

    bool operator==(const TBedingung &) const = default;
};

struct TSortierung
{
    QString feld;
    QString richtung; // "ASC" or "DESC"

    bool operator==(const TSortierung &) const = default;
};

namespace ListenDefinition {

// The tokens up to each ";"; a last token without a following ";" is the rest of the text.
[[nodiscard]] QStringList Tokens(const QString &text);

[[nodiscard]] QString SchreibeFelder(const QStringList &felder);
[[nodiscard]] QStringList LeseFelder(const QString &text);

// The last group's connector is written empty, whatever it holds.
[[nodiscard]] QString SchreibeBedingungen(const QList<TBedingung> &bedingungen);
// Groups whose field the predicate does not accept are dropped with all four tokens; an
// empty predicate accepts every field.
[[nodiscard]] QList<TBedingung> LeseBedingungen(
    const QString &text, const std::function<bool(const QString &feld)> &angeboten = {});

[[nodiscard]] QString SchreibeSortierung(const QList<TSortierung> &sortierung);
[[nodiscard]] QList<TSortierung> LeseSortierung(
    const QString &text, const std::function<bool(const QString &feld)> &angeboten = {});

// A pair of stored value and its text, as the grids offer them.
struct TWertText
{
    const char *wert;
    const char16_t *text;
};
// The ten operators of list conditions, the four of mask filters, the connectors (with the
// empty one first), the sort directions, the mask filter columns.
[[nodiscard]] const QList<TWertText> &Operatoren();
[[nodiscard]] const QList<TWertText> &MaskenOperatoren();
[[nodiscard]] const QList<TWertText> &Verknuepfungen();
[[nodiscard]] const QList<TWertText> &Richtungen();
[[nodiscard]] const QList<TWertText> &MaskenFilter();

// The text of a stored value (empty when it is not in the set) and the stored value of a text
// (the text itself when none matches, as the designer writes a cell it does not know).
[[nodiscard]] QString TextVon(const QList<TWertText> &menge, const QString &wert);
[[nodiscard]] QString WertVon(const QList<TWertText> &menge, const QString &text);
[[nodiscard]] QStringList Texte(const QList<TWertText> &menge);

// The smallest n >= 1 that no field of the list uses for the kind "S.N" or "S.F".
[[nodiscard]] int NaechsteSpezialNummer(const QStringList &felder, const QString &art);

} // namespace ListenDefinition
