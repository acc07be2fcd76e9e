#pragma once

#include "TierLakStatistik.h"

#include <QColor>

#include <array>
#include <memory>

namespace db {
class DataSet;
class Query;
class Transaction;
} // namespace db

// The milk-recording results of one cow: the curves of one lactation over its days (milk on
// the right axis 0..60 kg; fat, protein, lactose and dry matter in percent, cell count and urea
// divided by 100, on the left axis 0..12), or in the all-lactations mode one group of columns
// per lactation (milk, fat and protein yield with the fat and protein percentages).
class TLaktationsgrafikTier final : public TTierLakStatistik
{
public:
    // The series in their fixed order.
    enum TSerie { Milch, Fett, Eiweis, Zellzahl, Harnstoff, Laktose, Trockenmasse };
    static constexpr int SerienAnzahl = 7;

    // Page: drawn into the picture of painter; markers over bild (the widget showing it).
    static std::unique_ptr<TLaktationsgrafikTier> CreateStammdaten(QPainter &painter, QWidget *bild,
        db::Transaction &transaction, QList<QPixmap> terminBilder, db::DataSet *gesamtQuery);
    static std::unique_ptr<TLaktationsgrafikTier> CreateTierstatistik(QPainter &painter,
        db::Transaction &transaction, db::DataSet *gesamtQuery, const QString &tierKenner);
    static std::unique_ptr<TLaktationsgrafikTier> CreateDruck(db::Transaction &transaction,
        db::DataSet *gesamtQuery, const QString &tierKenner, bool farbe);
    ~TLaktationsgrafikTier() override;

    // Takes over the shown series, the mode and the lactation of another chart.
    void Copy(const TLaktationsgrafikTier &inst);

    [[nodiscard]] bool SerieAn(int serie) const { return m_serien[size_t(serie)]; }
    // Milk, fat and protein draw anew; the other four and the lactation only in curve mode.
    void SetSerie(int serie, bool an);
    [[nodiscard]] int Laktation() const { return m_laktation; }
    void SetLaktation(int laktation);
    [[nodiscard]] db::DataSet *GesamtQuery() const { return m_gesamtQuery; }
    [[nodiscard]] int MaxMilchmenge() const { return m_maxMilchmenge; }
    [[nodiscard]] int MaxWertSaeule(int art) const { return m_maxWerteSaeule[size_t(art)]; }

    [[nodiscard]] QString GetTitel() const override;
    void BerechneDiagrammPos() override;

    [[nodiscard]] QColor SerienFarbe(int serie) const;
    // The screen colour of a series (the page's colour samples).
    [[nodiscard]] static QColor StandardFarbe(int serie);
    [[nodiscard]] int LinienBreite() const;

    // The legend text of a series ("Milch", "Fett", "Eiweiß", ...).
    [[nodiscard]] static QString LegendenText(int serie);

private:
    explicit TLaktationsgrafikTier(db::Transaction &transaction);

    struct Probetag;
    void ZeichneLaktation() override;
    void ZeichneKurve(int serie, const std::vector<Probetag> &tage);
    void ZeichneSegment(int serie, QList<QPointF> &punkte);
    void ZeichneSymbol(int serie, QPoint p, bool pruefen);
    void ZeichneGesamt() override;
    void ZeichneSaeule(int laktation, int n, double wert, double prozent, int art);
    void ZeichneLegende() override;
    void SetzeSaeulenBrush(int art);

    std::array<bool, SerienAnzahl> m_serien{};
    int m_laktation = 1;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<db::Query> m_ibsql;
    db::DataSet *m_gesamtQuery = nullptr;
    int m_maxMilchmenge = 0;
    int m_maxMilchGesamt = 0;
    int m_maxFettGesamt = 0;
    int m_maxEiweisGesamt = 0;
    std::array<int, 3> m_maxWerteSaeule{};
};
