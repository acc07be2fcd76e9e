#pragma once

#include <core/statistics/Bestandstatistik.h>

#include <QDate>
#include <QList>

#include <array>
#include <memory>
#include <optional>

// One calving of the herd as P_GET_ZWKZ_BESTAND gives it (empty: not known).
struct TZwkzBestandZeile
{
    QDate kalbDatum;
    std::optional<int> tragzeit;
    std::optional<int> zwkz;
};

// One year of the herd's calving-interval statistic.
struct TZwkzJahr
{
    QList<int> zwischenkalbezeiten;
    QList<int> tragzeiten;
    int zwkzSchnitt = 0; // rounded half up; 0 without values
    int tragzeitSchnitt = 0;
    int kalbungen = 0;
    int abschluesse = 0; // closed intervals
    int ignoriert = 0; // extreme values left out
};

// The ten years ending with the current one: index 0 is the current year - 9.
using TZwkzJahre = std::array<TZwkzJahr, 10>;

// Values below these count as extreme and are left out with the whole calving.
inline constexpr int ZwkzMinZwischenkalbezeit = 325;
inline constexpr int ZwkzMinTragzeit = 225;

// The years of the calvings. A calving whose known interval or known gestation is too short
// counts as ignored and adds nothing else; an unknown value (a first calving has no interval)
// is only absent.
[[nodiscard]] TZwkzJahre ZwkzBestandJahre(const QList<TZwkzBestandZeile> &zeilen, int aktJahr);

// The herd's mean gestation and calving interval per year as pairs of perspective bars around
// 265 and 365 days, with the counts below; on screen a strip beside it shows the single values
// of the year under the mouse.
class TZwischenkalbezeitBestand final : public TBestandstatistik
{
public:
    // Screen: drawn on the window's bitmap; mdiGroesse is the MDI client area.
    TZwischenkalbezeitBestand(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse);
    // Paper, for the print job.
    TZwischenkalbezeitBestand(db::Transaction *transaction, bool farbe);
    ~TZwischenkalbezeitBestand() override;

    void Zeichnen() override;
    void BerechneDiagrammPos() override;
    [[nodiscard]] QString GetTitel() const override;

    // The year index (0..9) of the bars under the point, -1 elsewhere.
    [[nodiscard]] int GetJahr(QPoint p) const;
    // Draws the single values of the year into the strip beside the chart; an index outside
    // 0..9 only clears it.
    void ZeigeStreuung(int jahr);

    [[nodiscard]] const TZwkzJahre &Werte() const { return m_werte; }
    [[nodiscard]] QPoint LinksOben() const { return m_linksOben; }
    [[nodiscard]] QSize DiaGroesse() const { return m_diaGroesse; }
    [[nodiscard]] double Grundlinie() const { return m_grundlinie; }
    [[nodiscard]] double WertFaktor() const { return m_wertFaktor; }
    [[nodiscard]] int Dicke() const { return m_dicke; }

private:
    void LadeWerte();
    void ZeichneRahmen();
    void ZeichneBalken(double x, double hoehe, const QColor &fuellung, const QColor &rand,
        Qt::BrushStyle muster, const QString &text, double textY);
    [[nodiscard]] bool Schwarzweiss() const { return Druck() && !Farbe(); }

    TZwkzJahre m_werte;
    std::unique_ptr<db::Query> m_sql;
    QPoint m_linksOben;
    QSize m_diaGroesse;
    int m_dicke = 5;
    int m_legendeLinks = 0;
    int m_textTrachtigY = 0;
    int m_textZwkzY = 0;
    int m_textKalbungY = 0;
    int m_zeilenabstand = 20;
    double m_wertFaktor = 1;
    double m_grundlinie = 0;
    int m_streuung = 0;
    int m_streuungBreite = 0;
};
