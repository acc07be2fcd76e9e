#pragma once

#include <core/statistics/Bestandstatistik.h>

#include <QDate>
#include <QPoint>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// How far up the mother line the pedigree starts.
enum class TGeneration { gNurTier, gMutter, gGrossmutter, gUrgrossmutter, gAlle };

// A box of the pedigree in chart coordinates: left and top inside, right and bottom the far
// edges (as drawn).
struct TKasten
{
    int links = 0;
    int oben = 0;
    int rechts = 0;
    int unten = 0;
    [[nodiscard]] bool leer() const { return rechts <= links || unten <= oben; }
    [[nodiscard]] bool enthaelt(QPoint p) const
    {
        return !leer() && p.x() >= links && p.x() < rechts && p.y() >= oben && p.y() < unten;
    }
};

// The origins of the printed pages along one axis, for boxes given as (from, to) in chart
// coordinates and a page area from `basis` to `grenze`: a page starts where the first box
// begins that did not fit on the page before, so every box stands whole on some page.
[[nodiscard]] std::vector<int> StammbaumKachelStarts(
    const std::vector<std::pair<int, int>> &kaesten, int basis, int grenze);

// One animal of the pedigree and the animals born to it.
class TStammbaumTier
{
public:
    [[nodiscard]] bool Selected() const { return m_selected; }
    void SetSelected(bool wert); // the node and its whole subtree

    TStammbaumTier *Mutter = nullptr;
    std::vector<std::unique_ptr<TStammbaumTier>> Kinder; // in the order of the children query
    int TierID = 0;
    std::array<QString, 4> Zeile; // the box's text lines
    bool Verkauft = false;
    TKasten Position; // empty until laid out
    int Ebene = 0; // depth below the root
    int Nummer = 0; // post order, from 1

private:
    bool m_selected = false;
};

// The female line of a cow as a tree of boxes: from the animal or one of its ancestors on the
// mother's side, every descendant born to a cow of the tree. A mother is found by the animal
// window's dam lookup (name or number, calved on the birth date); the children of a cow are
// the animals whose dam lookup finds her. Drawn on the screen or over several pages.
class TStammbaum final : public TBestandstatistik
{
public:
    // Screen: drawn on the painter's device.
    TStammbaum(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse);
    // Print, in colour: drawn by Drucken.
    explicit TStammbaum(db::Transaction *transaction);
    ~TStammbaum() override;

    [[nodiscard]] int Tier() const { return m_tier; }
    void SetTier(int tier);
    [[nodiscard]] bool mannlichAusblenden() const { return m_mannlichAusblenden; }
    void SetMannlichAusblenden(bool wert);
    [[nodiscard]] bool linienAusblenden() const { return m_linienAusblenden; }
    void SetLinienAusblenden(bool wert);
    [[nodiscard]] TGeneration Generation() const { return m_generation; }
    void SetGeneration(TGeneration wert);

    [[nodiscard]] int Hoehe() const { return m_hoehe; }
    [[nodiscard]] int Breite() const { return m_breite; }
    [[nodiscard]] const QString &Tierkenner() const { return m_tierkenner; }
    [[nodiscard]] const QString &StatusInfo() const { return m_statusInfo; }
    [[nodiscard]] const TStammbaumTier *Baum() const { return m_baum.get(); }
    // All nodes in layout order: deepest level first, left to right within a level.
    [[nodiscard]] const std::vector<TStammbaumTier *> &Liste() const { return m_liste; }
    [[nodiscard]] int KastenBreite() const { return m_kastenBreite; }
    [[nodiscard]] int KastenHoehe() const { return m_kastenHoehe; }
    [[nodiscard]] int Abstand() const { return m_abstand; }

    std::function<void()> OnUpdateSize;
    std::function<void()> OnUpdateInfo;

    [[nodiscard]] QString GetTitel() const override;
    void Zeichnen() override;
    // The animal whose box contains p.
    [[nodiscard]] bool GetTier(QPoint p, int &tier) const;
    // Unmarks the tree, marks the box under p with its subtree and draws again (no reload).
    void Click(QPoint p);
    // Takes over the animal and the options of another chart, without drawing.
    void Copy(const TStammbaum &quelle);

    // The most layout passes: the boxes settle after a few; a tree that would keep moving
    // them is drawn as the last pass left it.
    [[nodiscard]] static int MaxLayoutDurchlaeufe(int knoten) { return 2 * knoten + 10; }

private:
    [[nodiscard]] int wurzelTier();
    void laden();
    void lichten(TStammbaumTier &knoten);
    void messen(TStammbaumTier &knoten, int ebene);
    bool layoutDurchlauf();
    void zeichneSeiten();
    void zeichneKnoten(const TStammbaumTier &knoten);
    void zeichneKasten(const TStammbaumTier &knoten);
    void linie(int x1, int y1, int x2, int y2, int breite);
    void seitenKopf();
    void statusSetzen();
    [[nodiscard]] QRect seitenBereich() const; // print: where boxes may stand on a page
    [[nodiscard]] int stiftBreite(int breite) const;

    int m_tier = 0;
    std::unique_ptr<TStammbaumTier> m_baum;
    std::vector<TStammbaumTier *> m_liste;
    int m_hoehe = 0;
    int m_breite = 0;
    int m_kastenBreite = 0;
    int m_kastenHoehe = 0;
    int m_zeilenabstand = 0;
    bool m_mannlichAusblenden = false;
    bool m_linienAusblenden = false;
    int m_knotenNummer = 0;
    QString m_tierkenner;
    TGeneration m_generation = TGeneration::gNurTier;
    QString m_statusInfo;
    int m_abstand = 15;
    QPoint m_baumOffset;
};
