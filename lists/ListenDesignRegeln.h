#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list designer's rules that need no window: the check of the chosen sources, the entries
// of the field lists and the special fields.

// What page 0 of the wizard chose: per source whether it is set and whether it is of type "P"
// (it needs another source), and whether the link fields of each pair are set.
struct TQuellenWahl
{
    bool quelle[3] = {false, false, false};
    bool typP[3] = {false, false, false};
    bool verbindung12 = false;
    bool verbindung23 = false;
};

// The first failing check's German message, or nullopt when the sources may be combined.
[[nodiscard]] std::optional<QString> PruefeQuellen(const TQuellenWahl &wahl);

// One entry of the wizard's field lists: "name;identifier;width;sortable;title".
struct TFeldEintrag
{
    QString kombi; // the name shown
    QString feld; // the identifier ("Q1.NAME", "S.N1", ...)
    QString breite; // default width, empty when none
    QString sortierung; // "T" when the list may sort on it
    QString titel; // default title

    [[nodiscard]] static TFeldEintrag aus(const QString &text);
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool istVorlage() const; // the templates "S.N" and "S.F" (number 0)
    bool operator==(const TFeldEintrag &) const = default;
};

// The shown and available entries of a design: for each identifier of FELDER in order the
// special entry with its number or every offered entry with that identifier (identifiers no
// longer offered are dropped); available are the offered entries not shown, then the two
// templates.
struct TFeldAuswahl
{
    QList<TFeldEintrag> sichtbar;
    QList<TFeldEintrag> verfuegbar;
};
[[nodiscard]] TFeldAuswahl BaueFeldAuswahl(
    const QList<TFeldEintrag> &komplett, const QStringList &felder);

// Adds the available entry at index to the shown ones: a template adds a new special field of
// its kind with the smallest free number and stays available; another entry moves.
void FeldHinzufuegen(TFeldAuswahl &auswahl, int index);
// All available entries except the templates move to the shown ones.
void AlleFelderHinzufuegen(TFeldAuswahl &auswahl);
// The shown entry at index leaves: a field goes back to the end of the available ones, a
// special field is discarded.
void FeldEntfernen(TFeldAuswahl &auswahl, int index);
void AlleFelderEntfernen(TFeldAuswahl &auswahl);
[[nodiscard]] QStringList Identifikatoren(const QList<TFeldEintrag> &eintraege);
