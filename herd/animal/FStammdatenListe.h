#pragma once

#include "FrameStammBaseTypen.h"

#include <QListWidget>
#include <QString>

class QPixmap;

// The page list of the animal window: one row per page that exists, each with its picture, its
// label and its key. A page that cannot be chosen for the animal is drawn embossed and can be
// neither clicked nor reached with the arrow keys.
class TStammdatenListe final : public QListWidget
{
    Q_OBJECT
public:
    explicit TStammdatenListe(QWidget *parent = nullptr);

    void addSeite(TSeite seite);
    [[nodiscard]] int zeile(TSeite seite) const; // -1 when the page has no row
    [[nodiscard]] TSeite seite(int zeile) const;
    void setWaehlbar(TSeite seite, bool waehlbar);
    // Marks the row of the page as current without telling anyone.
    void zeige(TSeite seite);

    [[nodiscard]] static QString label(TSeite seite);
    [[nodiscard]] static QString taste(TSeite seite); // "F2", "Umsch - F2", "" for none
    [[nodiscard]] static int hilfeKontext(TSeite seite);

Q_SIGNALS:
    void seiteGewaehlt(TSeite seite);
};

// The quick-next glyph: back arrow top left, forward arrow bottom right.
[[nodiscard]] QPixmap SchnellWeiterBild(int groesse);
