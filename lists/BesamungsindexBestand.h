#pragma once

#include <core/statistics/Bestandstatistik.h>

#include <QDate>
#include <QPoint>
#include <QSize>

#include <array>
#include <memory>

// The herd's insemination index over a period: the calvings of the period by the number of
// inseminations each needed (1 to 5, 6 or more) and the animals that left in the period after
// an insemination not followed by a calving, as a three-dimensional pie with percentages, and
// the index itself (inseminations per calving).
class TBesamungsindexBestand final : public TBestandstatistik
{
public:
    static constexpr int StueckAnzahl = 7;

    static std::unique_ptr<TBesamungsindexBestand> CreateBildschirm(
        QPainter &painter, db::Transaction &transaction, QSize mdiGroesse);
    static std::unique_ptr<TBesamungsindexBestand> CreateDruck(
        db::Transaction &transaction, bool farbe);
    ~TBesamungsindexBestand() override;

    [[nodiscard]] QDate von() const { return m_von; }
    [[nodiscard]] QDate bis() const { return m_bis; }
    void SetVon(const QDate &datum);
    void SetBis(const QDate &datum);
    // Takes over the period of another chart.
    void Copy(const TBesamungsindexBestand &quelle);

    [[nodiscard]] QString GetTitel() const override;
    void BerechneDiagrammPos() override;
    void Zeichnen() override;

    // Slice 1..7: its legend text.
    [[nodiscard]] static QString StueckText(int stueck);
    // The slice of a calving by the inseminations it needed (below 1: slice 1; 6 or more: 6).
    [[nodiscard]] static int Stueck(int anzahlBes);
    // The headings: "1 Kalbung" / "5 Kalbungen", "1 Abgang" / "3 Abgänge".
    [[nodiscard]] static QString KalbungenText(int kalbungen);
    [[nodiscard]] static QString AbgaengeText(int abgaenge);

    // The figures of the last drawing.
    [[nodiscard]] const std::array<int, StueckAnzahl> &Anzahl() const { return m_anzahl; }
    [[nodiscard]] int Kalbungen() const { return m_kalbungen; }
    [[nodiscard]] int Abgaenge() const { return m_abgaenge; }
    [[nodiscard]] QString IndexText() const; // "Besamungsindex: 2,00" or "Besamungsindex: -.--"

    [[nodiscard]] QPoint TorteMittelpunkt() const { return m_torteMittelpunkt; }
    [[nodiscard]] QSize TorteRadius() const { return m_torteRadius; }
    [[nodiscard]] int TorteHoehe() const { return m_torteHoehe; }

private:
    TBesamungsindexBestand(QPainter &painter, db::Transaction &transaction, QSize mdiGroesse);
    TBesamungsindexBestand(db::Transaction &transaction, bool farbe);

    void lesen();
    void SetzeHintergrundBrush();

    QDate m_von;
    QDate m_bis;
    std::array<int, StueckAnzahl> m_anzahl{};
    int m_kalbungen = 0;
    int m_abgaenge = 0;
    long long m_besamungen = 0;

    QPoint m_torteMittelpunkt;
    QSize m_torteRadius;
    int m_torteHoehe = 0;
    QPoint m_legendeObenLinks;
    int m_legendeAbstand = 0;
    QSize m_legendeGroesse;
    int m_legendeText = 0;
    int m_legendeRundung = 0;
};
