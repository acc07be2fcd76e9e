/*
 * Builds the female line of an animal as a tree of boxes and draws it, as one picture on the
 * screen or cut into pages for the printer. A change of animal or option asks for an update, and
 * Zeichnen then runs through fixed stages: laden reads the tree from its root, messen finds the
 * common box size and fills m_liste, layoutDurchlauf places the boxes and zeichneSeiten draws
 * them. The tree in m_baum owns the nodes; m_liste only points into it, so both are renewed
 * together. Marks live in the nodes: a click redraws without loading, and a reload loses them.
 */
#include "Stammbaum.h"
#include "herd/animal/FrameStammTierRegeln.h"

#include <core/statistics/StatistikDruck.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/MyCanvas.h>

#include <QColor>

#include <algorithm>
#include <deque>
#include <limits>
#include <set>

using namespace Qt::StringLiterals;

namespace {

const QString kSpalten
    = u"ID, KNRDISPLAY, NAME, NUMMER, VATER, VATERNR, GEBDAT, GESCHLECHT, VERKAUFT"_s;

// Candidates for the children of a cow: animals born on one of her calving days whose dam
// name or number is hers. Which of them are hers decides the dam lookup (mutterSuchen).
const QString kKinderSql = uR"(SELECT DISTINCT S.ID, S.KNRDISPLAY, S.NAME, S.NUMMER, S.VATER,
    S.VATERNR, S.GEBDAT, S.GESCHLECHT, S.VERKAUFT, S.MUTTER, S.MUTTERNR
FROM V_STAMMDATEN_EX S
JOIN T_STAMMDATEN M ON (M.ID = :TIER)
JOIN T_KALBUNGEN K ON (K.TIER = M.ID)
WHERE (UPPER(S.MUTTER) = UPPER(M.NAME) OR UPPER(S.MUTTERNR) = UPPER(M.NUMMER))
    AND K.DATUM = S.GEBDAT
ORDER BY S.GEBDAT NULLS LAST, S.NUMMER NULLS LAST)"_s;

// A copy of one row, detached from the query, so that the query can be closed and used again while
// the values are still needed.
struct TZeile
{
    int id = 0;
    QString knr, name, nummer, vater, vaterNr, geschlecht;
    std::optional<QDate> gebDat;
    bool verkauft = false;
};

TZeile zeileLesen(const db::Query &q)
{
    TZeile z;
    z.id = q.field(u"ID"_s).asInt(0);
    z.knr = q.field(u"KNRDISPLAY"_s).asString();
    z.name = q.field(u"NAME"_s).asString();
    z.nummer = q.field(u"NUMMER"_s).asString();
    z.vater = q.field(u"VATER"_s).asString();
    z.vaterNr = q.field(u"VATERNR"_s).asString();
    z.geschlecht = q.field(u"GESCHLECHT"_s).asString().trimmed();
    z.gebDat = q.field(u"GEBDAT"_s).asDate();
    // Whatever value the column holds, its presence alone marks the animal as sold.
    z.verkauft = !q.field(u"VERKAUFT"_s).isNull();
    return z;
}

// The dam of an animal: the cow with a calving on its birth day whose number is the recorded
// dam number; by name only when no number is recorded (names repeat in a herd). Not exactly
// one such cow: none.
std::optional<int> mutterSuchen(
    db::Transaction &ta, const QString &name, const QString &nummer, const QDate &gebDat)
{
    // A recorded number decides alone: if it fits no cow, the name is not tried as well. Without a
    // valid birth date there is no calving to compare with, hence no dam.
    const bool nachNummer = !nummer.trimmed().isEmpty();
    if (!gebDat.isValid() || (!nachNummer && name.trimmed().isEmpty()))
        return std::nullopt;
    // UPPER on the server, for both sides: it knows the umlauts of the database's character
    // set. Twins give one dam two calving rows on that day: count animals, not rows.
    db::Query q(ta,
        u"SELECT DISTINCT S.ID FROM T_STAMMDATEN S JOIN T_KALBUNGEN K ON K.TIER = S.ID WHERE "_s
            + (nachNummer ? u"UPPER(S.NUMMER)"_s : u"UPPER(S.NAME)"_s)
            + u" = UPPER(CAST(:WERT AS VARCHAR(20))) AND K.DATUM = :GEBDAT"_s);
    q.setParam(u"WERT"_s, nachNummer ? nummer.trimmed() : name.trimmed());
    q.setParam(u"GEBDAT"_s, gebDat);
    q.execute();
    std::optional<int> gefunden;
    while (q.next()) {
        // A second animal makes the match ambiguous, and the first one found is then dropped too.
        if (gefunden)
            return std::nullopt;
        gefunden = q.field(0).asInt(0);
    }
    return gefunden;
}

std::unique_ptr<TStammbaumTier> knotenAus(const TZeile &z)
{
    auto k = std::make_unique<TStammbaumTier>();
    k->TierID = z.id;
    // The outer trim removes the gap left by a missing part: "12" and "Berta" give "12 Berta",
    // "12" without a name gives "12".
    k->Zeile[0] = QString(z.knr.trimmed() + u' ' + z.name.trimmed()).trimmed();
    k->Zeile[1] = z.nummer.trimmed();
    // Without a birth date the place stays empty. Any sex other than "W" is printed as male.
    k->Zeile[2] = u"Geb: "_s + (z.gebDat ? GermanFormat::date(*z.gebDat) : QString()) + u' '
        + (z.geschlecht == u"W" ? u"weibl."_s : u"männl."_s);
    k->Zeile[3] = u"V: "_s + QString(z.vater + u' ' + z.vaterNr).trimmed();
    k->Verkauft = z.verkauft;
    return k;
}

} // namespace

// The origins of the pages along one axis: a page starts where the first box begins that did
// not fit on the page before, so every box stands whole on some page.
std::vector<int> StammbaumKachelStarts(
    const std::vector<std::pair<int, int>> &kaesten, int basis, int grenze)
{
    // Example with basis 10 and grenze 100: of the boxes 10-50, 60-100 and 110-150 the third does
    // not fit, so the next page starts at 110 - 10 = 100. Shifted by 100, that box lies at 10-50,
    // the same place as the first box on page one.
    std::vector<int> starts{0};
    for (;;) {
        const int s = starts.back();
        int naechster = std::numeric_limits<int>::max();
        for (const auto &[von, bis] : kaesten) {
            // Only a start beyond the current one counts. The starts therefore keep growing, and
            // the loop ends even when a box is larger than a page.
            if (bis - s > grenze && von - basis > s)
                naechster = std::min(naechster, von - basis);
        }
        if (naechster == std::numeric_limits<int>::max())
            return starts;
        starts.push_back(naechster);
    }
}

void TStammbaumTier::SetSelected(bool wert)
{
    m_selected = wert;
    // The mark goes down to all descendants, both when it is set and when it is cleared.
    for (const auto &kind : Kinder)
        kind->SetSelected(wert);
}

TStammbaum::TStammbaum(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse)
    : TBestandstatistik(painter, transaction, mdiGroesse)
    , m_abstand(15)
{
}

TStammbaum::TStammbaum(db::Transaction *transaction)
    : TBestandstatistik(transaction, true)
    , m_abstand(50)
{
}

TStammbaum::~TStammbaum() = default;

void TStammbaum::SetTier(int tier)
{
    // An unchanged value causes no update, which would read the whole tree again and lose the
    // marks. The setters below do the same.
    if (tier == m_tier)
        return;
    m_tier = tier;
    Update();
}

void TStammbaum::SetMannlichAusblenden(bool wert)
{
    if (wert == m_mannlichAusblenden)
        return;
    m_mannlichAusblenden = wert;
    Update();
}

void TStammbaum::SetLinienAusblenden(bool wert)
{
    if (wert == m_linienAusblenden)
        return;
    m_linienAusblenden = wert;
    Update();
}

void TStammbaum::SetGeneration(TGeneration wert)
{
    if (wert == m_generation)
        return;
    m_generation = wert;
    Update();
}

QString TStammbaum::GetTitel() const
{
    return u"Stammbaum"_s;
}

void TStammbaum::Copy(const TStammbaum &quelle)
{
    // Only the settings are copied and no update is asked for; the tree is read when this chart is
    // drawn.
    m_tier = quelle.m_tier;
    m_mannlichAusblenden = quelle.m_mannlichAusblenden;
    m_linienAusblenden = quelle.m_linienAusblenden;
    m_generation = quelle.m_generation;
}

bool TStammbaum::GetTier(QPoint p, int &tier) const
{
    // The point is in tree coordinates. On a miss the caller's tier stays untouched.
    for (const TStammbaumTier *k : m_liste) {
        if (k->Position.enthaelt(p)) {
            tier = k->TierID;
            return true;
        }
    }
    return false;
}

void TStammbaum::Click(QPoint p)
{
    if (!m_baum)
        return;
    // Clearing from the root reaches the whole tree, so afterwards only the box that was hit and
    // its descendants are marked. A point beside the boxes just clears the marks.
    m_baum->SetSelected(false);
    for (TStammbaumTier *k : m_liste) {
        if (k->Position.enthaelt(p)) {
            k->SetSelected(true);
            break;
        }
    }
    zeichneSeiten();
}

// The animal the tree starts at: up the mother line as far as the generation asks. Each
// animal is visited once, so a mother chain that runs in a circle (a bad import) ends.
int TStammbaum::wurzelTier()
{
    int id = m_tier;
    if (id <= 0)
        return 0;
    // The loop below runs until this reaches 0 and counts down only positive values, so -1 never
    // ends it.
    int schritte = -1; // unlimited
    switch (m_generation) {
    case TGeneration::gNurTier:
        schritte = 0;
        break;
    case TGeneration::gMutter:
        schritte = 1;
        break;
    case TGeneration::gGrossmutter:
        schritte = 2;
        break;
    case TGeneration::gUrgrossmutter:
        schritte = 3;
        break;
    case TGeneration::gAlle:
        break;
    }
    std::set<int> besucht{id};
    db::Query &q = *Query();
    while (schritte != 0) {
        q.setSql(u"SELECT MUTTER, MUTTERNR, GEBDAT FROM T_STAMMDATEN WHERE ID = :TIER"_s);
        q.setParam(u"TIER"_s, id);
        q.execute();
        if (!q.next())
            break;
        const QString mutter = q.field(u"MUTTER"_s).asString();
        const QString mutterNr = q.field(u"MUTTERNR"_s).asString();
        const std::optional<QDate> gebDat = q.field(u"GEBDAT"_s).asDate();
        q.close();
        // A missing birth date is passed on as an invalid date, for which no dam is found; the
        // climb then ends at the current animal.
        const std::optional<int> m
            = mutterSuchen(*Transaction(), mutter, mutterNr, gebDat.value_or(QDate()));
        if (!m || besucht.contains(*m))
            break;
        id = *m;
        besucht.insert(id);
        if (schritte > 0)
            --schritte;
    }
    // If the line ends early, the result is the oldest animal reached: with the grandmother asked
    // for but only the mother known, it is the mother.
    return id;
}

void TStammbaum::laden()
{
    const int wurzel = wurzelTier();
    if (wurzel <= 0)
        return;
    db::Query &q = *Query();
    q.setSql(u"SELECT "_s + kSpalten + u" FROM V_STAMMDATEN_EX WHERE ID = :TIER"_s);
    // The identity is that of the chart's animal, not of the root, which can be one of its
    // ancestors.
    q.setParam(u"TIER"_s, m_tier);
    q.execute();
    if (q.next()) {
        const TZeile z = zeileLesen(q);
        QString kenner;
        if (!z.knr.isEmpty())
            kenner += z.knr + u" - "_s;
        if (!z.name.isEmpty())
            kenner += z.name + u" - "_s;
        kenner += z.nummer + u" - "_s;
        // Cuts off the last separator: "12 - Berta - 4711 - " becomes "12 - Berta - 4711".
        kenner.chop(3);
        m_tierkenner = kenner;
    }
    q.close();

    q.setSql(u"SELECT "_s + kSpalten + u" FROM V_STAMMDATEN_EX WHERE ID = :TIER"_s);
    q.setParam(u"TIER"_s, wurzel);
    q.execute();
    if (!q.next())
        return;
    m_baum = knotenAus(zeileLesen(q));
    q.close();

    // Level by level: all children of a node are read before their own children.
    std::set<int> imBaum{wurzel};
    // The queue holds plain pointers. They stay valid while the lists of children grow, because
    // each node has its own allocation and only the owning pointers move.
    std::deque<TStammbaumTier *> offen{m_baum.get()};
    while (!offen.empty()) {
        TStammbaumTier *mutter = offen.front();
        offen.pop_front();
        struct TKandidat
        {
            TZeile zeile;
            QString mutterName, mutterNr;
        };
        // The candidates are collected first and the query is closed before the dam lookups start,
        // so the cursor does not stay open during them.
        std::vector<TKandidat> kandidaten;
        q.setSql(kKinderSql);
        q.setParam(u"TIER"_s, mutter->TierID);
        q.execute();
        while (q.next()) {
            kandidaten.push_back({zeileLesen(q), q.field(u"MUTTER"_s).asString(),
                q.field(u"MUTTERNR"_s).asString()});
        }
        q.close();
        for (const TKandidat &k : kandidaten) {
            const TZeile &z = k.zeile;
            // An animal enters the tree once. This also ends the loop when the recorded dams run
            // in a circle.
            if (imBaum.contains(z.id))
                continue;
            // The chart's own animal stays even when it is male.
            if (m_mannlichAusblenden && z.geschlecht != u"W" && z.id != m_tier)
                continue;
            // The candidate query accepts name or number. A calf that carries the number of one
            // cow and the name of another can be a candidate for both, but goes only to the one
            // the lookup names. An empty result is unequal to any id, so a calf without a clear
            // dam is left out.
            if (mutterSuchen(*Transaction(), k.mutterName, k.mutterNr, z.gebDat.value_or(QDate()))
                != mutter->TierID)
                continue;
            auto kind = knotenAus(z);
            kind->Mutter = mutter;
            imBaum.insert(z.id);
            offen.push_back(kind.get());
            mutter->Kinder.push_back(std::move(kind));
        }
    }
    // Thinned only when the tree is complete, since whether a sold cow stays depends on all her
    // descendants.
    if (m_linienAusblenden)
        lichten(*m_baum);
}

// Sold lines go bottom-up: a sold animal without children left is removed, unless it is the
// chart's animal. A sold cow with unsold descendants stays.
void TStammbaum::lichten(TStammbaumTier &knoten)
{
    auto &kinder = knoten.Kinder;
    // The children are thinned first, so that the test below sees whether any are left. The root
    // is in no list of children and therefore stays even when it is sold.
    for (auto &kind : kinder)
        lichten(*kind);
    std::erase_if(kinder, [this](const std::unique_ptr<TStammbaumTier> &k) {
        return k->Kinder.empty() && k->Verkauft && k->TierID != m_tier;
    });
}

void TStammbaum::messen(TStammbaumTier &knoten, int ebene)
{
    for (const auto &kind : knoten.Kinder) {
        kind->Mutter = &knoten;
        // The children come before the node itself, and within a level the numbers rise from left
        // to right. The sort in Zeichnen relies on that.
        messen(*kind, ebene + 1);
    }
    // Fonts and sizes have to match those in zeichneKasten, or the texts would not fit the
    // measured boxes.
    const QString schrift = Druck() ? u"Arial"_s : u"Tahoma"_s;
    for (int i = 0; i < 4; ++i) {
        Canvas()->SetzeSchrift(
            schrift, 8, i < 2 ? FontStyles(FontStyle::Bold) : FontStyles(), Qt::black, false);
        const QSize g = Canvas()->TextExtent(knoten.Zeile[size_t(i)]);
        // All boxes share one size, set by the widest text. With a line height of 13 and a
        // distance of 15 the height is 4 * 13 + 15 = 67; a widest text of 120 gives a width of
        // 135.
        m_kastenBreite = std::max(m_kastenBreite, g.width() + m_abstand);
        m_zeilenabstand = g.height();
        m_kastenHoehe = std::max(m_kastenHoehe, 4 * g.height() + m_abstand);
    }
    knoten.Ebene = ebene;
    knoten.Nummer = ++m_knotenNummer;
    m_liste.push_back(&knoten);
}

bool TStammbaum::layoutDurchlauf()
{
    bool bewegt = false;
    const int x0 = Druck() ? Position().x() : m_abstand;
    const int y0 = Druck() ? Position().y() + 90 : m_abstand;
    // The list is sorted with the deepest level first, so the children are already placed in this
    // pass when their mother's turn comes.
    size_t i = 0;
    while (i < m_liste.size()) {
        const int ebene = m_liste[i]->Ebene;
        // With a distance of 15 and a height of 67 on the screen, level 0 starts at 15 and level 1
        // at 15 + 30 + 67 = 112. The gap of 30 holds the connecting lines, 15 for the mother's
        // part and 15 for the child's.
        const int oben = y0 + ebene * (2 * m_abstand + m_kastenHoehe);
        int x = x0;
        for (; i < m_liste.size() && m_liste[i]->Ebene == ebene; ++i) {
            TStammbaumTier &k = *m_liste[i];
            int links = x;
            if (!k.Kinder.empty())
                links = std::max(links, k.Kinder.front()->Position.links);
            // A group of sisters moves right so that the last does not start left of the
            // mother (boxes of the previous pass).
            if (k.Mutter && !k.Mutter->Position.leer()) {
                const TStammbaumTier &letzte = *k.Mutter->Kinder.back();
                // Each sister keeps her distance to the last one. Example with boxes 135 wide:
                // sisters at 15 and 165, the mother at 200. The first goes to 200 + (15 - 165) =
                // 50, the last to 200, under the mother.
                links = std::max(links,
                    std::max(k.Mutter->Position.links, letzte.Position.links)
                        + (k.Position.links - letzte.Position.links));
            }
            const TKasten kasten{links, oben, links + m_kastenBreite, oben + m_kastenHoehe};
            // One moved box can push its neighbours, its mother or its children, so any change
            // asks for another pass. The layout is settled when a pass changes nothing.
            if (kasten.links != k.Position.links || kasten.oben != k.Position.oben
                || kasten.rechts != k.Position.rechts || kasten.unten != k.Position.unten)
                bewegt = true;
            k.Position = kasten;
            x = kasten.rechts + m_abstand;
            m_breite = std::max(m_breite, kasten.rechts + m_abstand);
            m_hoehe = std::max(m_hoehe, kasten.unten + m_abstand);
        }
    }
    return bewegt;
}

void TStammbaum::Zeichnen()
{
    m_baum.reset();
    m_liste.clear();
    m_tierkenner.clear();
    if (db::Transaction *ta = Transaction()) {
        // A fresh view of the data.
        if (ta->isActive())
            ta->commit();
        ta->start();
    }
    laden();
    // messen and the layout only ever raise these values to a maximum, so they have to start from
    // zero or the size of an earlier, larger tree would remain.
    m_hoehe = m_breite = m_kastenBreite = m_kastenHoehe = m_knotenNummer = 0;
    if (m_baum) {
        messen(*m_baum, 0);
        std::stable_sort(
            m_liste.begin(), m_liste.end(), [](const TStammbaumTier *a, const TStammbaumTier *b) {
                // Deepest level first, and within a level from left to right, as layoutDurchlauf
                // expects.
                return a->Ebene != b->Ebene ? a->Ebene > b->Ebene : a->Nummer < b->Nummer;
            });
        const int grenze = MaxLayoutDurchlaeufe(int(m_liste.size()));
        // Stops at the first pass without a move; the limit ends the loop even if boxes were still
        // moving.
        for (int n = 0; n < grenze && layoutDurchlauf(); ++n) { }
    }
    // The owner has to learn the new size before the drawing starts, so that its picture is large
    // enough for the tree.
    if (OnUpdateSize)
        OnUpdateSize();
    zeichneSeiten();
    UpdateErledigt();
}

QRect TStammbaum::seitenBereich() const
{
    const QRect d = DiagrammPos();
    // The 90 units leave room for the title and must equal the offset in layoutDurchlauf. The
    // corner of this area is then the origin of the boxes, and the first page needs no shift.
    return QRect(QPoint(Position().x(), Position().y() + 90), QPoint(d.right(), d.bottom()));
}

int TStammbaum::stiftBreite(int breite) const
{
    // Divided as a floating-point number: a width of 1 or 2 would become 0 in an integer division.
    return Druck() ? MMZuPixel(breite / 3.0) : breite;
}

void TStammbaum::seitenKopf()
{
    Canvas()->SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
    Canvas()->SetzeBrushClear();
    Canvas()->TextOut(Position().x(), Position().y(), u"Stammbaum - "_s + m_tierkenner,
        Qt::AlignLeft, TVAlignment::tvaTop, 0);
}

void TStammbaum::zeichneSeiten()
{
    BerechneDiagrammPos();
    m_baumOffset = QPoint(0, 0);
    // On the screen the tree is one picture and is drawn without a shift.
    if (!Druck()) {
        Canvas()->SetzeBrush(Qt::cyan, Qt::SolidPattern);
        Canvas()->FillRect(QRect(0, 0, m_breite, m_hoehe));
        if (m_baum)
            zeichneKnoten(*m_baum);
        statusSetzen();
        return;
    }
    seitenKopf();
    // The tree in tiles of the page area, each on a page of its own; tiles without a whole
    // box are left out.
    const QRect bereich = seitenBereich();
    std::vector<std::pair<int, int>> spalten, zeilen;
    for (const TStammbaumTier *k : m_liste) {
        spalten.emplace_back(k->Position.links, k->Position.rechts);
        zeilen.emplace_back(k->Position.oben, k->Position.unten);
    }
    const std::vector<int> xs = StammbaumKachelStarts(spalten, bereich.left(), bereich.right());
    const std::vector<int> ys = StammbaumKachelStarts(zeilen, bereich.top(), bereich.bottom());
    bool ersteSeite = true;
    // The pages run down one column of tiles before they go on to the next column on the right.
    for (const int x : xs) {
        for (const int y : ys) {
            const bool belegt = std::any_of(m_liste.begin(), m_liste.end(), [&](auto *k) {
                const TKasten &p = k->Position;
                return p.links - x >= bereich.left() && p.rechts - x <= bereich.right()
                    && p.oben - y >= bereich.top() && p.unten - y <= bereich.bottom();
            });
            // The first tile is kept even without a whole box; for an empty tree it is the page
            // that bears the title alone.
            if (!belegt && !(x == 0 && y == 0))
                continue;
            // The first tile uses the page that is already open and has its title; the others
            // begin a new one.
            if (!ersteSeite) {
                if (TStatistikDruck *job = DruckJob())
                    job->NeueSeite();
                seitenKopf();
            }
            ersteSeite = false;
            m_baumOffset = QPoint(x, y);
            // Each tile goes through the whole tree; linie and zeichneKasten leave out what does
            // not belong on the page.
            if (m_baum)
                zeichneKnoten(*m_baum);
        }
    }
    m_baumOffset = QPoint(0, 0);
    statusSetzen();
}

void TStammbaum::linie(int x1, int y1, int x2, int y2, int breite)
{
    x1 -= m_baumOffset.x();
    x2 -= m_baumOffset.x();
    y1 -= m_baumOffset.y();
    y2 -= m_baumOffset.y();
    if (Druck()) {
        // Lines are held within the page area; one that lies outside it is left out.
        const QRect b = seitenBereich();
        // The lines passed in are either horizontal or vertical, so cutting one coordinate is
        // enough. In an area from 100 to 1000, a horizontal line from 50 to 400 is drawn from 100
        // to 400.
        if (y1 == y2) {
            if (y1 < b.top() || y1 > b.bottom() || std::max(x1, x2) < b.left()
                || std::min(x1, x2) > b.right())
                return;
            x1 = std::clamp(x1, b.left(), b.right());
            x2 = std::clamp(x2, b.left(), b.right());
        } else {
            if (x1 < b.left() || x1 > b.right() || std::max(y1, y2) < b.top()
                || std::min(y1, y2) > b.bottom())
                return;
            y1 = std::clamp(y1, b.top(), b.bottom());
            y2 = std::clamp(y2, b.top(), b.bottom());
        }
    }
    Canvas()->SetzePen(Qt::black, stiftBreite(breite), Qt::SolidLine);
    Canvas()->Line(x1, y1, x2, y2);
}

void TStammbaum::zeichneKnoten(const TStammbaumTier &k)
{
    for (const auto &kind : k.Kinder)
        zeichneKnoten(*kind);
    const TKasten &p = k.Position;
    const int mitte = (p.links + p.rechts) / 2;
    // The root has no mother and gets no line upwards. The line belongs to the mother's group, so
    // her mark and not the child's makes it thicker.
    if (k.Mutter)
        linie(mitte, p.oben, mitte, p.oben - m_abstand, k.Mutter->Selected() ? 2 : 1);
    if (!k.Kinder.empty()) {
        const int breite = k.Selected() ? 2 : 1;
        linie(mitte, p.unten - 1, mitte, p.unten + m_abstand + 1, breite);
        const TKasten &erste = k.Kinder.front()->Position;
        const TKasten &letzte = k.Kinder.back()->Position;
        // Runs from the middle of the first child to that of the last. In a settled layout the
        // mother stands between them, so the line from her box meets it.
        linie((erste.links + erste.rechts) / 2, p.unten + m_abstand,
            (letzte.links + letzte.rechts) / 2, p.unten + m_abstand, breite);
    }
    zeichneKasten(k);
}

void TStammbaum::zeichneKasten(const TStammbaumTier &k)
{
    const TKasten p{k.Position.links - m_baumOffset.x(), k.Position.oben - m_baumOffset.y(),
        k.Position.rechts - m_baumOffset.x(), k.Position.unten - m_baumOffset.y()};
    IMyCanvas &c = *Canvas();
    if (Druck()) {
        const QRect b = seitenBereich();
        // A box is printed whole or not at all; one that is cut here stands whole on another tile
        // if it fits a page.
        if (p.links < b.left() || p.oben < b.top() || p.rechts > b.right() || p.unten > b.bottom())
            return;
        c.SetzeBrushClear();
    } else {
        QColor fuellung = Qt::white;
        if (k.Verkauft)
            fuellung = k.Selected() ? QColor(0xC2, 0xC2, 0xFB) : QColor(0xDF, 0xDF, 0xDF);
        else if (k.Selected())
            fuellung = QColor(0xE0, 0xE0, 0xFF);
        c.SetzeBrush(fuellung, Qt::SolidPattern);
    }
    // The chart's own animal keeps its red frame whether or not it is marked.
    if (k.TierID == m_tier)
        c.SetzePen(Qt::red, stiftBreite(3), Qt::SolidLine);
    else
        c.SetzePen(Qt::black, stiftBreite(k.Selected() ? 3 : 1), Qt::SolidLine);
    c.Rectangle(p.links, p.oben, p.rechts, p.unten);
    c.SetzeBrushClear();
    const QString schrift = Druck() ? u"Arial"_s : u"Tahoma"_s;
    for (int i = 0; i < 4; ++i) {
        c.SetzeSchrift(
            schrift, 8, i < 2 ? FontStyles(FontStyle::Bold) : FontStyles(), Qt::black, false);
        // Half the padding goes before the text: with a distance of 15, integer division gives 7
        // pixels on the left and at the top.
        c.TextOut(p.links + m_abstand / 2, p.oben + m_abstand / 2 + i * m_zeilenabstand,
            k.Zeile[size_t(i)], Qt::AlignLeft, TVAlignment::tvaTop, 0);
    }
}

void TStammbaum::statusSetzen()
{
    int markiert = 0;
    for (const TStammbaumTier *k : m_liste) {
        if (k->Selected())
            ++markiert;
    }
    // The text is complete before the callback runs, because the window reads it from there. A
    // marked cow with two descendants among 12 animals gives "12 Tiere, 3 ausgewählt".
    m_statusInfo = QString::number(m_liste.size()) + u" Tiere"_s;
    if (markiert > 0)
        m_statusInfo += u", "_s + QString::number(markiert) + u" ausgewählt"_s;
    if (OnUpdateInfo)
        OnUpdateInfo();
}
