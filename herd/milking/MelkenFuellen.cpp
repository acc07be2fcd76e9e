/*
 * Walks the days of a range for one animal and runs prepared statements on each: a count, an
 * insert if the day has no row, then an update for each requested milking. The updates match only
 * rows whose amount is still NULL, so filling the same range twice changes nothing the second
 * time.
 */
#include "MelkenFuellen.h"

#include <db/Field.h>
#include <db/Query.h>

#include <utility>

void MelkenFuellen(db::Transaction &transaktion, int tier, const MelkFuellung &fuellung)
{
    QDate von = fuellung.von;
    QDate bis = fuellung.bis;
    if (bis < von)
        std::swap(von, bis);
    // An invalid QDate sorts before every valid one, so after the swap a single missing date is
    // always in von and this check covers both ends.
    if (!von.isValid() || (!fuellung.morgen && !fuellung.abend))
        return;

    db::Query anzahl(transaktion,
        QStringLiteral(
            "SELECT COUNT(*) FROM T_MELKEN M WHERE M.TIER = :TIER AND M.DATUM = :DATUM"));
    db::Query einfuegen(transaktion,
        QStringLiteral("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1_MOD, MENGE2_MOD, ART1, ART2) "
                       "VALUES (:TIER, :DATUM, 'F', 'F', 'N', 'N')"));
    db::Query morgen(transaktion,
        QStringLiteral("UPDATE T_MELKEN SET MENGE1 = :MENGE, MENGE1_MOD = 'T', ART1 = :ART\n"
                       "WHERE TIER = :TIER AND DATUM = :DATUM AND MENGE1 IS NULL"));
    db::Query abend(transaktion,
        QStringLiteral("UPDATE T_MELKEN SET MENGE2 = :MENGE, MENGE2_MOD = 'T', ART2 = :ART\n"
                       "WHERE TIER = :TIER AND DATUM = :DATUM AND MENGE2 IS NULL"));

    const auto fuelle = [&](db::Query &update, const MelkFuellwert &wert, const QDate &tag) {
        anzahl.setParam(QStringLiteral("TIER"), tier);
        anzahl.setParam(QStringLiteral("DATUM"), tag);
        // Counted anew for each milking, so the evening fill finds the row the morning fill has
        // just inserted and adds no second one.
        if (db::Field(QString(), anzahl.scalar()).asInt(0) == 0) {
            einfuegen.setParam(QStringLiteral("TIER"), tier);
            einfuegen.setParam(QStringLiteral("DATUM"), tag);
            einfuegen.execute();
        }
        update.setParam(QStringLiteral("MENGE"), wert.menge);
        update.setParam(
            QStringLiteral("ART"), wert.eimer ? QStringLiteral("E") : QStringLiteral("N"));
        update.setParam(QStringLiteral("TIER"), tier);
        update.setParam(QStringLiteral("DATUM"), tag);
        update.execute();
    };
    for (QDate tag = von; tag <= bis; tag = tag.addDays(1)) {
        if (fuellung.morgen)
            fuelle(morgen, *fuellung.morgen, tag);
        if (fuellung.abend)
            fuelle(abend, *fuellung.abend, tag);
    }
}
