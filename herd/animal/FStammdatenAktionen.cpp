// The animal window's surface: its controls, keys and buttons, and closing.
#include "FStammdaten.h"
#include "FStammdatenListe.h"
#include "FStammdatenPrivate.h"
#include "FrameStammBase.h"

#include <controls/DBIndexImage.h>
#include <controls/Meldungen.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHauptSymbole.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenGridStatus.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGlyph = 32;

// The rectangle is in the parent's coordinates, and the parent owns the button. The name must be
// unique among the window's direct children, because Knopf() finds the button by it.
QPushButton *knopf(QWidget *parent, const QString &name, const QString &text, QRect r)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setAutoDefault(false);
    return b;
}

// F5 ... F11 without modifiers: the page of the key.
std::optional<TSeite> seiteDerTaste(int key)
{
    // F3 and F4 are missing because FormShortCut runs them as commands. Shift+F2 does not get
    // here: the function is only asked for keys without a modifier.
    switch (key) {
    case Qt::Key_F2:
        return TSeite::ssStammdaten;
    case Qt::Key_F5:
        return TSeite::ssTierarzt;
    case Qt::Key_F6:
        return TSeite::ssMLP;
    case Qt::Key_F7:
        return TSeite::ssBemerkung;
    case Qt::Key_F8:
        return TSeite::ssLaktGrafik;
    case Qt::Key_F9:
        return TSeite::ssBesamungsindex;
    case Qt::Key_F11:
        return TSeite::ssZwischenkalbezeit;
    default:
        return std::nullopt;
    }
}

} // namespace

// Called from the constructor once the record exists and before the pages are made: seitenErzeugen
// puts them into d->pages and enters them in d->liste.
void TfrmStammdaten::baueOberflaeche()
{
    d->liste = new TStammdatenListe(this);
    d->liste->setGeometry(4, 4, 175, 456);
    connect(d->liste, &TStammdatenListe::seiteGewaehlt, this, [this](TSeite seite) {
        // A choice in the list leaves the focus in the list (the arrow keys keep working).
        d->noFokusSet = true;
        Sicher([&] { SetAktSeite(seite); });
        d->noFokusSet = false;
    });

    d->pages = new QWidget(this);
    d->pages->setObjectName(u"Pages"_s);
    // The same figures as kSeitenX, kSeitenBreite and kSeitenHoehe in FStammdaten.cpp; change them
    // together. SetzeGrossKlein later keeps only the y of 4 from here.
    d->pages->setGeometry(184, 4, 617, 525);

    d->statusImg = new TDBIndexImage(this);
    d->statusImg->setObjectName(u"StatusImg"_s);
    d->statusImg->setToolTip(u"aktueller Status"_s);
    d->statusImg->setImages(&StatusBilder(StatusBildArt::Gross)); // sizes the picture
    d->statusImg->move(8, 466);
    // The picture is bound to STATUSIDX of the record; the label beside it is set by
    // statusAnzeigen().
    d->statusImg->setDataSet(d->qTier.get());
    d->statusImg->setDataField(u"STATUSIDX"_s);
    d->statusLabel = new QLabel(this);
    d->statusLabel->setObjectName(u"StatusLabel"_s);
    d->statusLabel->setGeometry(80, 466, 99, 64);
    QFont fett = d->statusLabel->font();
    fett.setBold(true);
    d->statusLabel->setFont(fett);

    const int y = 538;
    d->grossKlein = knopf(this, u"GrossKlein"_s, u"Vergrößern"_s, {4, y, 120, 30});
    connect(d->grossKlein, &QPushButton::clicked, this, [this] { GrossKleinClick(); });
    d->uebernehmen = knopf(this, u"Ubernehmen"_s, u"Übernehmen"_s, {250, y, 100, 30});
    d->uebernehmen->hide();
    d->uebernehmen->setEnabled(false);
    connect(d->uebernehmen, &QPushButton::clicked, this,
        [this] { Sicher([this] { UebernehmenClick(); }); });
    d->drucken = knopf(this, u"Drucken"_s, u"Drucken"_s, {356, y, 90, 30});
    connect(
        d->drucken, &QPushButton::clicked, this, [this] { Sicher([this] { DruckenClick(); }); });
    d->hilfe = knopf(this, u"Hilfe"_s, u"Hilfe"_s, {452, y, 90, 30});
    connect(d->hilfe, &QPushButton::clicked, this,
        [this] { Sicher([this] { ZeigeHilfe(HilfeKontext(this)); }); });

    d->schnellW = new QToolButton(this);
    d->schnellW->setObjectName(u"SchnellW"_s);
    d->schnellW->setGeometry(548, y - 3, 48, 36);
    d->schnellW->setIcon(QIcon(SchnellWeiterBild(kGlyph)));
    d->schnellW->setIconSize({kGlyph, kGlyph});
    d->schnellW->setToolTip(u"Nächstes Tier (Bild ab) / voriges Tier (Bild auf)"_s);
    // clicked carries no position, so the filter notes the corner at the press and the click then
    // reads schnellwRuck.
    d->schnellW->installEventFilter(this);
    connect(d->schnellW, &QToolButton::clicked, this,
        [this] { Sicher([this] { SchnellWeiter(d->schnellwRuck); }); });
    d->neu = new QToolButton(this);
    d->neu->setObjectName(u"Neu"_s);
    d->neu->setGeometry(548, y - 3, 48, 36);
    d->neu->setIcon(QIcon(SymbolBild(Symbol::TierNeu, kGlyph)));
    d->neu->setIconSize({kGlyph, kGlyph});
    d->neu->setToolTip(u"Weiteres neues Tier"_s);
    d->neu->hide();
    d->neu->setEnabled(false);
    connect(d->neu, &QToolButton::clicked, this, [this] { Sicher([this] { NeuClick(); }); });

    d->ok = knopf(this, u"Ok"_s, u"Auswahl"_s, {602, y, 96, 30});
    connect(d->ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    d->schliessen = knopf(this, u"Schliessen"_s, u"Schließen"_s, {704, y, 94, 30});
    // close() ends in reject(), because QDialog's close event calls it; the save query there can
    // keep the window open.
    connect(d->schliessen, &QPushButton::clicked, this, [this] { close(); });
}

QWidget *TfrmStammdaten::Knopf(const QString &objectName) const
{
    // Only direct children are searched, so a button of the same name on a page is not found; an
    // unknown name gives nullptr.
    return findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly);
}

bool TfrmStammdaten::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->schnellW && event->type() == QEvent::MouseButtonPress) {
        // The backward corner of the glyph: the top left quarter around its back arrow.
        const auto *maus = static_cast<QMouseEvent *>(event);
        const QPointF p = maus->position();
        const int w = d->schnellW->width();
        const int h = d->schnellW->height();
        // With the 48 x 36 button and the glyph of 32 the limits are x < (48 - 16) / 2 + 16 = 32
        // and y < (36 - 32) / 2 + 16 = 18. A press at (10, 10) steps back, one at (40, 10)
        // forward.
        d->schnellwRuck = p.x() < (w - kGlyph / 2) / 2 + 16 && p.y() < (h - kGlyph) / 2 + 16;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Only keys of this window (not of a dialog it opened), and each key once: Qt offers it
    // to the focus widget and then to its parents.
    QWidget *ziel = QApplication::focusWidget();
    // Without a focus widget in this window the window itself is the target. A key going to a
    // field of another dialog then differs from it and passes through.
    if (!ziel || ziel->window() != this)
        ziel = this;
    if (watched != ziel || !isVisible())
        return QDialog::eventFilter(watched, event);
    bool handled = false;
    // handled stays false unless FormShortCut returns true; true swallows the key before the
    // control sees it.
    Sicher([&] { handled = FormShortCut(*static_cast<QKeyEvent *>(event)); });
    return handled || QDialog::eventFilter(watched, event);
}

bool TfrmStammdaten::FormShortCut(const QKeyEvent &event)
{
    // Page up and page down on the number pad carry KeypadModifier; without the mask they would
    // not count as unmodified.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            SchnellWeiter(key == Qt::Key_PageUp);
            return true;
        }
        if (const auto seite = seiteDerTaste(key)) {
            SetAktSeite(*seite);
            return true;
        }
        // The first test covers a hook the factory left empty. If the hook says no, the key falls
        // through to the page at the end.
        if (key == Qt::Key_F3 && d->seiten.BesamungNeuAktiv && d->seiten.BesamungNeuAktiv()) {
            d->seiten.BesamungBearbeiten(true);
            return true;
        }
        if (key == Qt::Key_F4 && d->seiten.KalbungNeuAktiv && d->seiten.KalbungNeuAktiv()) {
            d->seiten.KalbungNeu(true);
            return true;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_S) {
        // Saves as the window's button does; an animal shown is stored where it is. The field
        // being typed in is taken first, as moving to the button would.
        EingabeUebernehmen(this);
        if (d->art == saNeu)
            OkClick();
        else
            DatenSpeichern(true, false);
        return true;
    }
    if (mods == Qt::ShiftModifier && key == Qt::Key_F2) {
        SetAktSeite(TSeite::ssBetriebsstaetten);
        return true;
    }
    TframeStammBase *seite = d->aktuelle();
    // The page comes last, so it gets only the keys the window has not used itself.
    return seite && d->seiteGezeigt && seite->ShortCut(event);
}

void TfrmStammdaten::SchnellWeiter(bool zurueck)
{
    if (d->art == saNeu || !d->seiten.SchnellWeiterSchalten)
        return;
    d->seiten.SchnellWeiterSchalten(true, zurueck);
}

void TfrmStammdaten::OkClick()
{
    if (d->art == saNeu) {
        try {
            // Passing true lets forceClose survive the exception. It tells a discarded animal,
            // which closes the window, from a refused save, which is thrown on; close() then
            // passes schliessenErlaubt without another save.
            DatenSpeichern(true, true);
        } catch (...) {
            if (!d->qTier->forceClose())
                throw;
            close(); // the user discarded the new animal
        }
        return;
    }
    DatenSpeichern(true, false);
    // Reached only after a good save, since a refused one throws. Choosing an animal reuses this
    // window with the picker's query for stepping; choosing none closes it.
    const auto tier = EinzelTierAuswahl(this, twStammdaten);
    if (tier && tier->tierId > 0)
        Init(tier->tierId, saEdit, tier->sql);
    else
        close();
}

void TfrmStammdaten::NeuClick()
{
    // With false a discarded edit is not taken as leave to close; the exception also keeps Init
    // from replacing the animal.
    DatenSpeichern(true, false);
    Init(0, saNeu, QString());
}

bool TfrmStammdaten::schliessenErlaubt()
{
    if (d->qTier->forceClose())
        return true;
    // A new animal nobody has typed anything into is no animal to store or to ask about.
    if (d->art == saNeu && d->qTier->state() == db::DataSetState::Insert
        && !d->qTier->isModified()) {
        // The empty insert is dropped before the commit, so no blank row is left pending in the
        // record.
        d->qTier->cancel();
        if (DM->TAStammdaten().isActive())
            DM->TAStammdaten().commit();
        return true;
    }
    try {
        DatenSpeichern(true, true);
        // The commit belongs inside the try: if the database refuses it, that is handled like a
        // refused save.
        DM->TAStammdaten().commit();
        return true;
    } catch (...) {
        if (d->qTier->forceClose())
            return true;
        GlobalExceptionHandler::handle(std::current_exception());
        // A new animal the database refused (its ear tag exists, say) would be refused again
        // on every try to close: the farmer may give it up.
        if (d->qTier->state() == db::DataSetState::Insert
            && ZeigeFrage(QStringLiteral("Das neue Tier wurde nicht gespeichert.\n\nWollen Sie die "
                                         "Bearbeitung des neuen Tieres rückgängig machen?\nDie "
                                         "eingegebenen Daten werden dann nicht gespeichert!"),
                   1)
                == ModalResult::Yes) {
            // cancel() drops the unsaved row, rollbackRetaining() undoes what was already sent
            // while keeping the transaction active, and forceClose lets a repeated close query
            // through at once.
            d->qTier->cancel();
            DM->TAStammdaten().rollbackRetaining();
            d->qTier->setForceClose(true);
            return true;
        }
        return false;
    }
}

void TfrmStammdaten::reject()
{
    if (schliessenErlaubt())
        QDialog::reject();
}
