#pragma once

#include "TierStatistik.h"

#include <QDate>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QWidget;
namespace db {
class Query;
}

// The time window of the lactation charts: the lactation, 90 days, 31 days.
enum class TLakZeitraum { zLaktation, z3Monate, z1Monat };

// The frame of the charts that run over the days of one lactation (lactation curve,
// milking/feeding): time window, value axes, the all-lactations column mode, and on the animal
// page the markers (inseminations, treatments, dry-off) placed over the chart as small
// pictures with hints.
//
// A subclass sets the lactation's dates (SetLaktationsDaten), FMaxWerte and DiagrammPos in its
// BerechneDiagrammPos, and draws its series with DatumZuX/WertZuY on the frame of
// ZeichneAchsen.
class TTierLakStatistik : public TTierStatistik
{
public:
    // Picture numbers of the marker list.
    static constexpr int BildBesamung = 0;
    static constexpr int BildBehandlung = 1;
    static constexpr int BildTrocken = 2;

    ~TTierLakStatistik() override;

    [[nodiscard]] TLakZeitraum Zeitraum() const { return m_zeitraum; }
    void SetZeitraum(TLakZeitraum zeitraum); // a different value draws anew
    [[nodiscard]] bool Gesamt() const { return m_gesamt; }
    void SetGesamt(bool gesamt); // a different value draws anew

    [[nodiscard]] QRect DiagrammPos() const { return m_diagrammPos; }
    [[nodiscard]] QDate Kalbung() const { return m_kalbung; }
    [[nodiscard]] QDate NKalbung() const { return m_nKalbung; }
    [[nodiscard]] QDate Ende() const { return m_ende; }
    [[nodiscard]] QDate Trocken() const { return m_trocken; }
    [[nodiscard]] int LakOffset() const { return m_lakOffset; }
    [[nodiscard]] int MaxWert(bool gesamt) const { return m_maxWerte[gesamt ? 1 : 0]; }

    // The page's chart widget and the marker pictures (index BildBesamung, BildBehandlung,
    // BildTrocken); markers are placed on the widget's parent. Page mode only.
    void SetTerminAnzeige(QWidget *bild, QList<QPixmap> terminBilder);

    void TermineLoeschen();
    // One marker at datum; nullptr when the date lies outside the diagram.
    QLabel *NeuerTermin(int bild, QDate datum);
    [[nodiscard]] bool IsTermin(const QWidget *widget) const;
    [[nodiscard]] int TerminAnzahl() const;
    [[nodiscard]] QList<QLabel *> Termine() const;
    QLabel *NeueBesamung(const QString &stier, const QString &hbNr, QDate datum);
    QLabel *NeueBehandlung(const QString &grund, const QString &kategorie, QDate datum,
        const QString &arzneimittel, const QString &wartezeitMilch,
        const QString &wartezeitFleisch);
    QLabel *NeuesTrockenstellen(QDate datum);
    // The markers of the shown lactation (page mode only): dry-off, inseminations from the
    // calving up to the next one, treatments in the same span.
    void LadeTermine();

    [[nodiscard]] int AnzahlTage() const;
    // The days of a fixed time window (90, 31); 0 for the whole lactation.
    [[nodiscard]] static int FensterTage(TLakZeitraum zeitraum);
    [[nodiscard]] double DatumZuX(QDate datum) const;
    [[nodiscard]] double WertZuY(bool links, double wert) const;
    [[nodiscard]] TExPoint WertZuPunkt(bool links, QDate datum, double wert) const;
    // Background, frame, grid, both value axes and the day or lactation axis.
    void ZeichneAchsen(int anzahlLaktationen);
    // Markers cleared, then the columns of all lactations or the curves of one, and on paper
    // the legend.
    void Zeichnen() override;

    // The hint texts: the multi-line hint before "|", the one-line form after it.
    [[nodiscard]] static QString BesamungHinweis(
        const QString &stier, const QString &hbNr, QDate datum);
    [[nodiscard]] static QString BehandlungHinweis(const QString &grund, const QString &kategorie,
        QDate datum, const QString &arzneimittel, const QString &wartezeitMilch,
        const QString &wartezeitFleisch);
    [[nodiscard]] static QString TrockenHinweis(QDate datum);

    // The three marker pictures the pages hand in.
    [[nodiscard]] static QList<QPixmap> StandardTerminBilder();

protected:
    explicit TTierLakStatistik(db::Transaction *transaction);

    // The dates of the shown lactation (an invalid date for none). The offset is the first
    // day of the window, counted from the calving.
    void SetLaktationsDaten(QDate kalbung, QDate nKalbung, QDate ende, QDate trocken);
    void SetLakOffset(int tage) { m_lakOffset = tage; }
    void SetDiagrammPos(const QRect &rect) { m_diagrammPos = rect; }
    void SetMaxWert(bool gesamt, int wert) { m_maxWerte[gesamt ? 1 : 0] = wert; }
    // Half-length of an axis tick: 2 mm on paper, 4 pixels on the screen.
    [[nodiscard]] int TickLaenge() const;

    // The parts of Zeichnen.
    virtual void ZeichneGesamt() {}
    virtual void ZeichneLaktation() {}
    virtual void ZeichneLegende() {}

    // What the lactation curve and the milking chart share:
    // DiagrammPos from the margins of the mode (page 30, 10, 30, 25; statistics window 10, 25,
    // 10, 10; paper 100 on every side).
    void SetzeDiagrammRaender();
    // A series colour as drawn: black in black-and-white print; in colour print yellow becomes
    // orange and white gray in curve mode, green light green in column mode.
    [[nodiscard]] QColor DruckSerienFarbe(const QColor &farbe) const;
    // The column of kind art (0..2) of a lactation in column mode, n slots, its value against
    // maxWert: a tenth of the slot margin, the three kinds side by side, never above the top.
    [[nodiscard]] QRect SaeulenRechteck(int laktation, int n, double wert, int maxWert,
                                        int art) const;
    // The print legend in the middle of the top margin, right to left from the diagram's
    // right edge: per series its text, 50 to the left its sample (drawn by muster at x, y),
    // 30 gap.
    void ZeichneLegendeEintraege(const QList<int> &serien,
                                 const std::function<QString(int serie)> &text,
                                 const std::function<void(int serie, int x, int y)> &muster);

private:
    [[nodiscard]] QLabel *hinweisTermin(int bild, QDate datum, const QString &hinweis);

    QDate m_kalbung;
    QDate m_nKalbung;
    QDate m_ende;
    QDate m_trocken;
    int m_lakOffset = 0;
    TLakZeitraum m_zeitraum = TLakZeitraum::zLaktation;
    bool m_gesamt = false;
    QRect m_diagrammPos;
    std::array<int, 2> m_maxWerte{{0, 0}};

    QPointer<QWidget> m_bild;
    QList<QPixmap> m_terminBilder;
    std::vector<QPointer<QLabel>> m_termine;
    std::unique_ptr<db::Query> m_terminQuery;
};
