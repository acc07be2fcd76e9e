#pragma once

#include "MelkenFutterWerte.h"
#include "herd/charts/TierLakStatistik.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPixmap>

#include <array>
#include <memory>
#include <optional>

class QPainter;
class QWidget;
namespace db {
class DataSet;
class Query;
} // namespace db

// The daily milkings and concentrate feed of a cow: in curve mode the day's milk, its
// seven-day mean, the morning and evening milkings, the concentrate called off and the ration
// over one lactation (or its last three months or month); in column mode per lactation the
// milk, the concentrate called off and the ration from the page's lactation totals.
class TMelkenFutterTier final : public TTierLakStatistik
{
public:
    // The series in their fixed order (their index is the column kind in column mode for the
    // first three).
    enum Serie { sMilch = 0, sAbruf = 1, sRation = 2, sTageSchnitt = 3, sMorgenAbend = 4 };
    static constexpr int SerienAnzahl = 5;

    // gesamt: the page's lactation totals (P_GET_MELKEN_FUTTER_TIER_LEI), read in column mode;
    // borrowed.
    TMelkenFutterTier(db::Transaction *transaction, db::DataSet *gesamt);
    ~TMelkenFutterTier() override;

    [[nodiscard]] static std::unique_ptr<TMelkenFutterTier> CreateStammdaten(QPainter &painter,
        QWidget *bild, db::Transaction &transaction, QList<QPixmap> terminBilder,
        db::DataSet *gesamt);
    [[nodiscard]] static std::unique_ptr<TMelkenFutterTier> CreateTierstatistik(QPainter &painter,
        db::Transaction &transaction, db::DataSet *gesamt, const QString &tierKenner);
    [[nodiscard]] static std::unique_ptr<TMelkenFutterTier> CreateDruck(
        db::Transaction &transaction, db::DataSet *gesamt, const QString &tierKenner, bool farbe);

    // Which series are drawn; a different value draws anew.
    [[nodiscard]] bool SerieAn(Serie serie) const { return m_serien[serie]; }
    void SetSerie(Serie serie, bool an);
    [[nodiscard]] int Laktation() const { return m_laktation; }
    // Drawn anew only in curve mode (the columns show every lactation).
    void SetLaktation(int laktation);
    [[nodiscard]] db::DataSet *GesamtQuery() const { return m_gesamt; }
    // The settings of the page's chart: series, mode, lactation and time window.
    void Copy(const TMelkenFutterTier &inst);

    void BerechneDiagrammPos() override;
    [[nodiscard]] QString GetTitel() const override; // "Melken/Futter"

    [[nodiscard]] int MaxMilchmenge() const { return m_maxMilchmenge; }
    [[nodiscard]] int MaxMilchGesamt() const { return m_maxMilchGesamt; }

    // The colour of a series as drawn (print substitutions, black in black and white).
    [[nodiscard]] QColor SerienFarbe(int serie) const;

private:
    struct MelkZeile
    {
        QDate datum;
        std::optional<double> menge1, menge2, schnitt;
    };
    struct FutterZeile
    {
        QDate datum;
        std::optional<double> sorte1, ration1;
    };

    void ZeichneLaktation() override;
    void ZeichneGesamt() override;
    void ZeichneKurve(int serie, const QList<TKurvenTag> &tage);
    void ZeichneSaeule(int laktation, int n, double wert, int art);
    void ZeichneLegende() override;
    void SetzeSaeulenBrush(int art);
    [[nodiscard]] int LinienBreite() const;
    void LadeTage(const QDate &von, const QDate &bis);

    std::array<bool, SerienAnzahl> m_serien{{true, true, true, true, true}};
    int m_laktation = 0;
    db::DataSet *m_gesamt = nullptr;
    int m_maxMilchmenge = 0;
    int m_maxMilchGesamt = 0;
    std::array<int, 3> m_maxWerteSaeule{{0, 0, 0}};
    std::unique_ptr<db::Query> m_queryMilch;
    std::unique_ptr<db::Query> m_queryFutter;
    std::unique_ptr<db::Query> m_dauer;
    QList<MelkZeile> m_melken;
    QList<FutterZeile> m_futter;
};
