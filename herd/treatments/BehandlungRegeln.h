#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace db {
class Transaction;
}

// What the treatment entry and the treatment lists share without widgets: the stock-book
// question for empty fields, the texts of the list's columns and the withdrawal of an animal.

// The fields the stock book needs, in the order they are asked for.
enum class BestandsbuchFeld { Standort, Anwender, Arzneimittel, Belegnummer };

struct BehandlungBuchFelder
{
    QString standort;
    QString anwender;
    QString arzneimittel;
    QString belegnummer;
};

// For a treatment in the stock book (state not N): asks for each field that is empty after
// trimming "Das Feld >%s< ist im Bestandsbuch notwendig\rWollen Sie es trotzdem leer
// belassen?" (No focused). The first No stops: fokus gets that field and the result is false.
// Booking from the dialog and from the list both go through here, so both ask the same.
[[nodiscard]] bool BestandsbuchFelderBestaetigt(
    const BehandlungBuchFelder &felder, const std::function<void(BestandsbuchFeld)> &fokus = {});

// The list's withdrawal cell: milk, "/" and the milk period after calving when that is at
// least 1, " \n", meat and " ".
[[nodiscard]] QString WartezeitListenText(int wMilch, int wMilchKalb, int wFleisch);
// Two texts on two lines (the list's paired columns); a missing part stays empty.
[[nodiscard]] QString ZweiZeilen(const QString &oben, const QString &unten);

// The end of an animal's withdrawal (P_GET_WARTEZEIT_TIER).
struct Wartezeit
{
    QDate milchBis; // invalid: none
    QDate fleischBis; // invalid: none
    int milchNachKalbung = 0; // > 0: milk withdrawal for so many days after the coming calving
};
[[nodiscard]] Wartezeit LeseWartezeit(db::Transaction &ta, int tier);
// The line under an animal's treatments: the withdrawals still running on heute.
[[nodiscard]] QString WartezeitText(const Wartezeit &w, const QDate &heute);
