/*
 * Turns a symbol or a list picture number into a drawn pixmap or icon. Both ways lead to a Bild, a
 * drawing function with an optional badge, which male paints at the wanted size. The drawing
 * functions work on a fixed 32 x 32 grid, and imBox maps that grid onto the target, so they know
 * nothing of pixels. Icons are kept in a cache after their first use, while single pixmaps and the
 * bar's background are painted anew on each call. As QPixmap is used throughout, the application
 * object has to exist first.
 */
#include "FHauptSymbole.h"

#include "FHauptSymbolePrivate.h"

#include <QHash>
#include <QLinearGradient>
#include <QPixmap>

namespace symbole {

QColor linie()
{
    return QColor(55, 55, 60);
}

// The round caps and joins keep corners and line ends soft when the grid is scaled up. The width
// is in grid units, so 1.6 becomes 0.8 pixels in a 16 pixel picture.
QPen stift(qreal breite)
{
    return QPen(linie(), breite, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Maps the 32 x 32 grid onto the box and runs the form there. For a box of 24 at (24, 24) the
// scale is 0.75, so grid point (32, 32) lands on (48, 48). Save and restore also undo pens,
// brushes, fonts and clips the form leaves behind, so forms need not tidy up.
void imBox(QPainter &p, const QRectF &box, const std::function<void(QPainter &)> &form)
{
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 32.0, box.height() / 32.0);
    form(p);
    p.restore();
}

} // namespace symbole

namespace {

using namespace symbole;
using Form = std::function<void(QPainter &)>;

// The badge defaults to none, so an entry such as {lkw} is complete with the form alone.
struct Bild
{
    Form form;
    Badge badge = Badge::Keins;
};

const QColor blau(60, 120, 200);
const QColor gruen(60, 150, 75);
const QColor orange(235, 140, 40);
const QColor rot(200, 60, 50);
const QColor lila(140, 80, 175);
const QColor rosa(225, 110, 160);

// This and the next three helpers fix the extra arguments of a drawing function so that it fits
// Form. They capture by value because the Form outlives the call.
Form listeIn(const QColor &kopf)
{
    return [kopf](QPainter &p) { liste(p, kopf); };
}

Form briefIn(const QColor &siegel)
{
    return [siegel](QPainter &p) { brief(p, siegel); };
}

Form buchIn(const QColor &einband, Buchzeichen zeichen)
{
    return [einband, zeichen](QPainter &p) { buch(p, einband, zeichen); };
}

Form zeichenIn(const QString &zeichen)
{
    return [zeichen](QPainter &p) { kreisZeichen(p, zeichen); };
}

Bild bildVon(Symbol symbol)
{
    // There is no default case, so a compiler that checks enum switches can report a symbol
    // without a picture. Each enumerator returns from its own case.
    switch (symbol) {
    case Symbol::TierNeu:
        return {kuh, Badge::Plus};
    case Symbol::TierBearbeiten:
        return {kuh, Badge::Stift};
    case Symbol::BetriebWechsel:
        return {stall, Badge::Sync};
    case Symbol::Gruppenbehandlung:
        return {spritze, Badge::Plus};
    case Symbol::MLPBearbeiten:
        return {reagenzglas, Badge::Stift};
    case Symbol::MLPImport:
        return {reagenzglas, Badge::Rein};
    case Symbol::Milchanlieferung:
        return {lkw};
    case Symbol::HITMeldung:
        return {briefIn(blau), Badge::Raus};
    case Symbol::Drucken:
        return {drucker};
    case Symbol::Beenden:
        return {tuer};
    case Symbol::Besamungscontainer:
        return {behaelter};
    case Symbol::Besamungsmeldung:
        return {briefIn(rosa), Badge::Raus};
    case Symbol::AlproSync:
        return {[](QPainter &p) { sync(p, QColor(55, 150, 70)); }};
    case Symbol::Melken:
        return {tropfen};
    case Symbol::MelkenMilchanlieferung:
        return {kanne};
    case Symbol::Melkarbeit:
        return {tropfen, Badge::Uhr};
    case Symbol::Fuettern:
        return {eimer};
    case Symbol::ListenAuswahl:
        return {stapel};
    case Symbol::ListenExportieren:
        return {listeIn(gruen), Badge::Raus};
    case Symbol::BetriebsstaetteAuswahl:
        return {stall, Badge::Haken};
    case Symbol::ListenTermine:
        return {kalender};
    case Symbol::Kraftfutterliste:
        return {listeIn(orange), Badge::Stern};
    case Symbol::Ereignisliste:
        return {listeIn(lila)};
    case Symbol::KalbeJournal:
        return {buchIn(gruen, Buchzeichen::Keins)};
    case Symbol::BestandslisteParameter:
        return {listeIn(blau), Badge::Zahnrad};
    case Symbol::Viehverzeichnis:
        return {buchIn(QColor(150, 100, 60), Buchzeichen::Keins)};
    case Symbol::Bestandsbuch:
        return {buchIn(rot, Buchzeichen::Kreuz)};
    case Symbol::GesendeteHITMeldungen:
        return {briefIn(blau), Badge::Haken};
    case Symbol::GesendeteBesamungsmeldungen:
        return {briefIn(rosa), Badge::Haken};
    case Symbol::ErledigteTermine:
        return {kalender, Badge::Haken};
    case Symbol::MilchanlieferungStatistik:
        return {balken};
    case Symbol::TierbestandStatistik:
        return {torte};
    case Symbol::BesamungsindexStatistik:
        return {kurve};
    case Symbol::ZwischenkalbezeitStatistik:
        return {querbalken};
    case Symbol::Stammbaum:
        return {baum};
    case Symbol::Grundeinstellungen:
        return {[](QPainter &p) { zahnrad(p, QColor(120, 130, 145)); }};
    case Symbol::TerminVerwaltung:
        return {kalender, Badge::Stift};
    case Symbol::BullenStammdaten:
        return {bulle};
    case Symbol::Medikamente:
        return {kapsel};
    case Symbol::Suchmasken:
        return {lupe};
    case Symbol::TierLoeschen:
        return {kuh, Badge::Kreuz};
    case Symbol::Datensicherung:
        return {archiv, Badge::Rein};
    case Symbol::Datenruecksicherung:
        return {archiv, Badge::Raus};
    case Symbol::HITImport:
        return {listeIn(blau), Badge::Rein};
    case Symbol::AndroidInstall:
        return {handy, Badge::Rein};
    case Symbol::PalmInstall:
        return {pda, Badge::Rein};
    case Symbol::HotsyncEinstellung:
        return {pda, Badge::Sync};
    case Symbol::FensterCascade:
        return {fensterUeberlappend};
    case Symbol::FensterUntereinander:
        return {fensterUntereinander};
    case Symbol::FensterNebeneinander:
        return {fensterNebeneinander};
    case Symbol::FensterAnordnen:
        return {fensterSymbole};
    case Symbol::HilfeHilfe:
        return {zeichenIn(QStringLiteral("?"))};
    case Symbol::HilfeInhalt:
        return {buchIn(blau, Buchzeichen::Frage)};
    case Symbol::HilfeSchnell:
        return {blitz};
    case Symbol::HilfeSupport:
        return {rettungsring};
    case Symbol::HilfeSystemInfo:
        return {monitor};
    case Symbol::UpdateTest:
        return {globus, Badge::Sync};
    case Symbol::HilfeInfo:
        return {zeichenIn(QStringLiteral("i"))};
    }
    // Reached only by a value outside the enumerators, such as one cast from a number; it still
    // gets a picture.
    return {listeIn(blau)};
}

// The pictures of the user lists, by SYMBOL number.
const std::vector<Bild> &listenBilder()
{
    // The position in this table is the number a list design stores, from 0 to 23. Reordering or
    // inserting would change the pictures of existing lists, and a new length also changes where
    // larger numbers wrap to.
    static const std::vector<Bild> bilder{
        {listeIn(blau)},
        {listeIn(gruen)},
        {listeIn(orange)},
        {listeIn(rot)},
        {listeIn(lila)},
        {kuh},
        {bulle},
        {tropfen},
        {kanne},
        {kalender},
        {spritze},
        {kapsel},
        {eimer},
        {stall},
        {balken},
        {kurve},
        {torte},
        {uhr},
        {stern},
        {reagenzglas},
        {listeIn(blau), Badge::Stern},
        {listeIn(gruen), Badge::Haken},
        {listeIn(rot), Badge::Kreuz},
        {kuh, Badge::Haken},
    };
    return bilder;
}

// Paints the form over the whole square, then the badge over its lower right quarter. At 16 pixels
// the badge is 8 wide and starts at (8, 8).
QPixmap male(const Bild &bild, int groesse)
{
    QPixmap pixmap(groesse, groesse);
    // A new pixmap has undefined content; the fill gives the shapes a transparent ground.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF ganz(0, 0, groesse, groesse);
    imBox(p, ganz, bild.form);
    if (bild.badge != Badge::Keins) {
        const qreal seite = groesse * 0.5;
        // The reference capture is enough here, as imBox calls the form before it returns.
        imBox(p, QRectF(groesse - seite, groesse - seite, seite, seite),
            [&bild](QPainter &q) { badge(q, bild.badge); });
    }
    return pixmap;
}

} // namespace

QPixmap SymbolBild(Symbol symbol, int groesse)
{
    return male(bildVon(symbol), groesse);
}

// The key is the enum value, so the cache holds at most one icon for each symbol. The returned
// copy shares its data with the cached one.
QIcon SymbolIcon(Symbol symbol)
{
    static QHash<int, QIcon> cache;
    const int key = int(symbol);
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QIcon icon;
    const Bild bild = bildVon(symbol);
    // Each size is drawn from the shapes rather than scaled from another pixmap, which keeps the
    // small ones sharp.
    for (const int groesse : {16, 24, 32, 48})
        icon.addPixmap(male(bild, groesse));
    cache.insert(key, icon);
    return icon;
}

int ListenSymbolAnzahl()
{
    return int(listenBilder().size());
}

QPixmap ListenSymbolBild(int index, int groesse)
{
    if (index < 0)
        return {};
    // With 24 pictures, number 26 shows picture 2. The negative case has to be gone before the
    // cast, which would turn it into a huge index.
    return male(listenBilder().at(std::size_t(index) % listenBilder().size()), groesse);
}

QPixmap ButtonleisteHintergrund(int hoehe)
{
    // A soft meadow-green wash with a thin line at the bottom; tiled across the bar.
    QPixmap kachel(64, hoehe);
    QPainter p(&kachel);
    // The colour changes only from top to bottom, so tiles set side by side show no seam.
    QLinearGradient g(0, 0, 0, hoehe);
    g.setColorAt(0, QColor(250, 252, 247));
    g.setColorAt(0.6, QColor(232, 240, 226));
    g.setColorAt(1, QColor(214, 228, 205));
    p.fillRect(kachel.rect(), g);
    p.setPen(QColor(180, 198, 170));
    // The last pixel row is hoehe - 1, and 0 to 63 spans the whole tile, so the line runs on
    // unbroken along the bar.
    p.drawLine(0, hoehe - 1, 63, hoehe - 1);
    return kachel;
}
