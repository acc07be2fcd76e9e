#pragma once

#include "TierStatistik.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <array>
#include <memory>
#include <optional>

namespace db {
class Query;
class Transaction;
} // namespace db

// How many inseminations each calving of a cow needed: a three-dimensional pie of the calvings
// by class (1, 2, 3, 4, 5, 6 or more inseminations, not recorded) with the share of each slice,
// a legend of the classes, the calvings listed in their class colour, the number of calvings
// and the insemination index (mean inseminations per calving with a known count).
class TBesamungsindexTier final : public TTierStatistik
{
public:
    static constexpr int KlassenAnzahl = 7;

    static std::unique_ptr<TBesamungsindexTier> CreateStammdaten(
        QPainter &painter, db::Transaction &transaction);
    static std::unique_ptr<TBesamungsindexTier> CreateTierstatistik(
        QPainter &painter, db::Transaction &transaction, const QString &tierKenner);
    static std::unique_ptr<TBesamungsindexTier> CreateDruck(
        db::Transaction &transaction, const QString &tierKenner, bool farbe);
    ~TBesamungsindexTier() override;

    [[nodiscard]] QString GetTitel() const override;
    void BerechneDiagrammPos() override;
    void Zeichnen() override;

    // Class 1..7: its legend text and colours (top face, side wall).
    [[nodiscard]] static QString KlassenText(int klasse);
    [[nodiscard]] static QColor KlassenFarbe(int klasse, bool seitenwand);
    // The class of a calving by its number of inseminations (NULL or below 1: class 7).
    [[nodiscard]] static int Klasse(std::optional<int> anzahlBes);

    [[nodiscard]] QPoint TorteMittelpunkt() const { return m_torteMittelpunkt; }
    [[nodiscard]] QSize TorteRadius() const { return m_torteRadius; }
    [[nodiscard]] int TorteHoehe() const { return m_torteHoehe; }

private:
    explicit TBesamungsindexTier(db::Transaction &transaction);

    void SetzeKlassenBrush(int klasse, bool seitenwand);
    void SetzeHintergrundBrush();
    void ZeichneLegendeZeile(int klasse, int nummer, bool klassenzeile);
    void ZeichneTorte(int gesamt, const std::array<int, KlassenAnzahl + 1> &anzahl);

    std::unique_ptr<db::Query> m_ibsql;
    QPoint m_legendeObenLinks;
    int m_legendeAbstand = 0;
    QSize m_legendeGroesse;
    int m_legendeText = 0;
    int m_legendeRundung = 0;
    int m_torteHoehe = 0;
    QPoint m_torteMittelpunkt;
    QSize m_torteRadius;
};
