#pragma once

// The shapes the pictures are made of. Each draws into the 32 x 32 box of the painter's current
// transformation; imBox() places a shape into a smaller box (the badges at the bottom right).

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <functional>

namespace symbole {

enum class Buchzeichen { Keins, Kreuz, Frage };
enum class Badge { Keins, Plus, Stift, Rein, Raus, Haken, Kreuz, Zahnrad, Uhr, Sync, Stern };

QPen stift(qreal breite = 1.5);
QColor linie();
void imBox(QPainter &p, const QRectF &box, const std::function<void(QPainter &)> &form);

// Animals, farm and milk.
void kuh(QPainter &p);
void bulle(QPainter &p);
void stall(QPainter &p);
void kanne(QPainter &p);
void tropfen(QPainter &p);
void reagenzglas(QPainter &p);
void lkw(QPainter &p);
void eimer(QPainter &p);
void behaelter(QPainter &p);
void spritze(QPainter &p);
void kapsel(QPainter &p);

// Papers.
void liste(QPainter &p, const QColor &kopf);
void stapel(QPainter &p);
void brief(QPainter &p, const QColor &siegel);
void kalender(QPainter &p);
void buch(QPainter &p, const QColor &einband, Buchzeichen zeichen);
void archiv(QPainter &p);
void drucker(QPainter &p);
void tuer(QPainter &p);

// Charts.
void balken(QPainter &p);
void querbalken(QPainter &p);
void kurve(QPainter &p);
void torte(QPainter &p);
void baum(QPainter &p);

// Tools, devices, windows, help.
void zahnrad(QPainter &p, const QColor &farbe);
void lupe(QPainter &p);
void uhr(QPainter &p);
void sync(QPainter &p, const QColor &farbe);
void stern(QPainter &p);
void handy(QPainter &p);
void pda(QPainter &p);
void fensterUeberlappend(QPainter &p);
void fensterUntereinander(QPainter &p);
void fensterNebeneinander(QPainter &p);
void fensterSymbole(QPainter &p);
void kreisZeichen(QPainter &p, const QString &zeichen);
void blitz(QPainter &p);
void rettungsring(QPainter &p);
void monitor(QPainter &p);
void globus(QPainter &p);

// The badge at the bottom right of a picture.
void badge(QPainter &p, Badge art);

} // namespace symbole
