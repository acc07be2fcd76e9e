#pragma once

#include "TierStatistik.h"
#include "ZwischenkalbezeitWerte.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <memory>

class QPainter;
namespace db {
class Query;
}

// The gestation and the calving interval of every calving of a cow as pairs of bars in a box
// drawn in perspective, around 265 and 365 days, with both means.
class TZwischenkalbezeitTier final : public TTierStatistik
{
public:
    explicit TZwischenkalbezeitTier(db::Transaction *transaction);
    ~TZwischenkalbezeitTier() override;

    // The page of the animal window, a picture of the animal statistics window, the printout.
    [[nodiscard]] static std::unique_ptr<TZwischenkalbezeitTier> CreateStammdaten(
        QPainter &painter, db::Transaction &transaction);
    [[nodiscard]] static std::unique_ptr<TZwischenkalbezeitTier> CreateTierstatistik(
        QPainter &painter, db::Transaction &transaction, const QString &tierKenner);
    [[nodiscard]] static std::unique_ptr<TZwischenkalbezeitTier> CreateDruck(
        db::Transaction &transaction, const QString &tierKenner, bool farbe);

    void Zeichnen() override;
    void BerechneDiagrammPos() override;
    [[nodiscard]] QString GetTitel() const override; // "Zwischenkalbezeit"

    // The values of the last drawing.
    [[nodiscard]] const TZwkzWerte &Werte() const { return m_werte; }
    [[nodiscard]] QPoint LinksOben() const { return m_linksOben; }
    [[nodiscard]] QSize DiaGroesse() const { return m_diaGroesse; }
    [[nodiscard]] int Dicke() const { return m_dicke; }
    [[nodiscard]] double Grundlinie() const { return m_grundlinie; }
    [[nodiscard]] double WertFaktor() const { return m_wertFaktor; }

private:
    void ZeichneRahmen();
    void ZeichneBalken(TExPoint p, const QColor &farbe, double hoehe, double breite, double tiefe,
        Qt::BrushStyle muster, const QString &text, double textY, const QColor &schriftfarbe,
        double oben, double unten);
    [[nodiscard]] bool Statistikfenster() const;
    [[nodiscard]] bool Schwarzweiss() const;
    [[nodiscard]] TZwkzWerte LadeWerte();

    double m_textKalbungY = 0;
    double m_textDurchschnittY = 0;
    double m_textTrachtigY = 0;
    double m_textZwkzY = 0;
    double m_wertFaktor = 0;
    double m_grundlinie = 0;
    int m_dicke = 0;
    QSize m_diaGroesse;
    QPoint m_linksOben;
    int m_legendeLinks = 0;
    TZwkzWerte m_werte;
    std::unique_ptr<db::Query> m_query;
};
