/*
 * Edits the result of one animal on one test day and can run through a whole list of cows without
 * closing. The caller sets Tier, Probemelken and, for quick next, OnNextTier, then calls
 * GeheZuEinzelwert, which opens the stored row or appends one. SchnellWeiter posts and commits,
 * asks OnNextTier for another animal and loads it the same way; the page keys and the >> button
 * both end there. The kind in TYP steers the form: for anything but "1N" the day's values are
 * greyed and Enter skips them.
 */
#include "FMLPEinzelEdit.h"

#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"
#include "MLPDaten.h"
#include "herd/animal/TierKenner.h"

#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/FieldLink.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHilfeKontext = 8300;
// Pressed within this many pixels of its top-left corner, the quick-next button goes back.
constexpr int kZurueckEcke = 15;

// The quick-next button remembers where it was pressed.
class TSchnellWeiterKnopf final : public QPushButton
{
public:
    using QPushButton::QPushButton;
    bool zurueck = false;

protected:
    // The corner is checked on the press, before the base class handles it, so zurueck is set by
    // the time clicked fires on release. A press at (10, 12) goes back, one at (16, 5) goes
    // forward.
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint p = event->position().toPoint();
        zurueck = p.x() <= kZurueckEcke && p.y() <= kZurueckEcke;
        QPushButton::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // A click by keyboard has no position, so it goes forward even after an earlier press in
        // the corner.
        zurueck = false;
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

struct TfrmMLPEinzelEdit::Private
{
    TDBAuswahlBox *art = nullptr;
    QList<QWidget *> reihenfolge; // Enter moves along it
    QList<TDBFloatEdit *> tageswerte; // "Milch" to "Milchwert"
    // Kept apart from the list because Enter jumps here when the kind has no values.
    TDBFloatEdit *tage = nullptr;
    TSchnellWeiterKnopf *schnell = nullptr;
};

TfrmMLPEinzelEdit::TfrmMLPEinzelEdit(QWidget *owner)
    : TMLPEditDialog(owner,
        {.table = QStringLiteral("T_PROBEMELKEN_WERTE"),
            .columns
            = {QStringLiteral("TIER"), QStringLiteral("PROBEMELKEN"), QStringLiteral("TYP"),
                QStringLiteral("MILCHWERT"), QStringLiteral("MILCH"), QStringLiteral("FETT"),
                QStringLiteral("EIWEIS"), QStringLiteral("ZELLZAHL"), QStringLiteral("HARNSTOFF"),
                QStringLiteral("LACTOSE"), QStringLiteral("TROCKENMASSE"), QStringLiteral("LTAGE"),
                QStringLiteral("LMILCH"), QStringLiteral("LFETT"), QStringLiteral("LEIWEIS")},
            .where = QStringLiteral("TIER = :TIER AND PROBEMELKEN = :PROBEMELKEN"),
            .generator = QStringLiteral("G_PROBEMELKEN_WERTE"),
            .canRemove = false},
        kHilfeKontext)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Einzelwerte bearbeiten"));
    d->art = new TDBAuswahlBox(this);
    d->art->setObjectName(QStringLiteral("TYP"));
    QList<TDBAuswahlBox::Eintrag> arten;
    for (const TMLPArt &a : MLPArten())
        arten.append({a.text, a.typ});
    d->art->setEintraege(arten);
    d->art->setDataSet(&Daten());
    d->art->setDataField(QStringLiteral("TYP"));
    form()->addRow(QStringLiteral("Art"), d->art);
    d->reihenfolge.append(d->art);

    // Without settings the urea display falls back to mode 0.
    const THarnstoffAnzeige harnstoff
        = HarnstoffAnzeige(Einstellungen ? Einstellungen->GetValueInt(sHarnstoffAnzeige) : 0);
    // The SMALLINT columns (ZELLZAHL) take at most 32767.
    const struct
    {
        const char *feld;
        const char *text;
        int stellen;
        double max;
    } werte[] = {{"MILCH", "Milch", 1, 99}, {"FETT", "Fett", 2, 100}, {"EIWEIS", "Eiweis", 2, 100},
        {"ZELLZAHL", "Zellzahl", 0, 32767},
        {"HARNSTOFF", "Harnstoff", harnstoff.stellen, 9999.0 / harnstoff.div},
        {"LACTOSE", "Laktose", 2, 999}, {"TROCKENMASSE", "Trockenmasse", 2, 9999},
        {"MILCHWERT", "Milchwert", 0, 999}};
    // The table's order is both the order on the form and that of Enter. These edits also go into
    // tageswerte, the lactation's do not, so artFarbe leaves those alone.
    for (const auto &w : werte) {
        TDBFloatEdit *edit = zahlFeld(QString::fromLatin1(w.feld), w.stellen, w.max);
        // Factor and limit both come from div and have to change together: with a div of 10 the
        // factor is 0.1 and the limit 9999 / 10 = 999.9.
        if (qstrcmp(w.feld, "HARNSTOFF") == 0)
            edit->setFactor(1.0 / harnstoff.div);
        form()->addRow(QString::fromUtf8(w.text), edit);
        d->tageswerte.append(edit);
        d->reihenfolge.append(edit);
    }

    auto *laktation = new QGroupBox(QStringLiteral("aufgerechnete Laktation"), this);
    auto *lForm = new QFormLayout(laktation);
    d->tage = zahlFeld(QStringLiteral("LTAGE"), 0, 9999);
    lForm->addRow(QStringLiteral("Tage"), d->tage);
    d->reihenfolge.append(d->tage);
    const struct
    {
        const char *feld;
        const char *text;
        int stellen;
        double max;
    } lwerte[] = {
        {"LMILCH", "Milch", 0, 999999}, {"LFETT", "Fett", 2, 100}, {"LEIWEIS", "Eiweis", 2, 100}};
    for (const auto &w : lwerte) {
        TDBFloatEdit *edit = zahlFeld(QString::fromLatin1(w.feld), w.stellen, w.max);
        lForm->addRow(QString::fromLatin1(w.text), edit);
        d->reihenfolge.append(edit);
    }
    // The group goes in at position 1 and the button at 2, right after it, so the two inserts have
    // to stay in this order.
    haupt()->insertWidget(1, laktation);

    d->schnell = new TSchnellWeiterKnopf(QStringLiteral(">>"), this);
    d->schnell->setObjectName(QStringLiteral("SchnellW"));
    // An auto-default button of a QDialog can be triggered by Enter, which here would save and
    // change the cow.
    d->schnell->setAutoDefault(false);
    d->schnell->setToolTip(QStringLiteral("Speichern und nächstes Tier (Bild ab);\n"
                                          "oben links gedrückt: voriges Tier (Bild auf)"));
    haupt()->insertWidget(2, d->schnell, 0, Qt::AlignLeft);
    connect(d->schnell, &QPushButton::clicked, this,
        [this] { Sicher([this] { SchnellWeiter(!d->schnell->zurueck); }); });

    // Runs after the last append to reihenfolge; an edit added later would get no filter, and
    // Enter would not move on from it.
    for (QWidget *w : std::as_const(d->reihenfolge))
        w->installEventFilter(this);
    connect(&d->art->link(), &FieldLink::dataChange, this, [this] { artFarbe(); });
    // Changes of other fields are passed over, as the colour depends on the kind alone.
    connect(&Daten(), &db::DataSet::fieldChanged, this, [this](const QString &feld) {
        if (feld == u"TYP")
            artFarbe();
    });
    resize(330, 520);
}

TfrmMLPEinzelEdit::~TfrmMLPEinzelEdit()
{
    // Closing tells the bound edits and the colour handler, which need d.
    Daten().close();
}

// Tier and Probemelken must be set before the call. SchnellWeiter comes through here for the next
// cow too, so the title, the colours and the focus on the kind are set anew for each one.
void TfrmMLPEinzelEdit::GeheZuEinzelwert()
{
    db::DataSet &ds = Daten();
    // Found by animal and test day rather than by the owner's row, so a result stored moments
    // ago (before the owner reloaded) is edited, never inserted twice.
    ds.setParam(QStringLiteral("TIER"), Tier);
    ds.setParam(QStringLiteral("PROBEMELKEN"), Probemelken);
    oeffnen();
    if (ds.isEmpty()) {
        ds.append();
        ds.setValue(QStringLiteral("TIER"), Tier);
        ds.setValue(QStringLiteral("PROBEMELKEN"), Probemelken);
        ds.setValue(QStringLiteral("TYP"), QStringLiteral("1N"));
    } else {
        ds.edit();
    }
    // An animal that is not found leaves the name in the title empty; the result can still be
    // edited.
    db::Query q(
        TAEdit(), QStringLiteral("SELECT KNR, NAME, NUMMER FROM T_STAMMDATEN WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), Tier);
    q.execute();
    const QString kenner = q.next() ? TierKenner(q.field(QStringLiteral("KNR")).asInt(0),
                               q.field(QStringLiteral("NAME")).asString(),
                               q.field(QStringLiteral("NUMMER")).asString())
                                    : QString();
    setWindowTitle(kenner + QStringLiteral(" - Einzelwerte bearbeiten"));
    artFarbe();
    d->art->setFocus();
}

void TfrmMLPEinzelEdit::SchnellWeiter(bool vorwaerts)
{
    // The commit comes before OnNextTier, so the result is stored before the owner's list moves.
    // It also comes before accept(), so closing without a handler saves as well.
    SafePost(Daten());
    TAEdit().commit();
    if (!OnNextTier) {
        accept();
        return;
    }
    int tier = Tier;
    OnNextTier(vorwaerts, tier);
    // With Tier 17 and a handler that leaves 17, the user is told that the list ends here. The
    // same cow is then loaded again, because its row was posted above and has to be opened for
    // editing once more.
    if (tier == Tier) {
        ZeigeInfo(vorwaerts ? QStringLiteral("Sie sind am Ende der Liste")
                            : QStringLiteral("Sie sind am Anfang der Liste"));
    }
    Tier = tier;
    GeheZuEinzelwert();
}

// Changes the background and nothing else: the greyed edits stay enabled and can still take a
// value. A closed or empty data set counts as not normal, which also keeps the kind from being
// read where there is no row.
void TfrmMLPEinzelEdit::artFarbe()
{
    const bool normal = Daten().isOpen() && !Daten().isEmpty()
        && Daten().field(QStringLiteral("TYP")).asString().trimmed() == u"1N";
    for (TDBFloatEdit *edit : std::as_const(d->tageswerte)) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, palette().color(normal ? QPalette::Base : QPalette::Button));
        edit->setPalette(p);
    }
}

// PageDown saves and goes forward, PageUp goes back. The keys come from the dialog itself or from
// eventFilter, which takes them from the edit that has the focus.
void TfrmMLPEinzelEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        const bool vorwaerts = event->key() == Qt::Key_PageDown;
        event->accept();
        Sicher([this, vorwaerts] { SchnellWeiter(vorwaerts); });
        return;
    }
    TMLPEditDialog::keyPressEvent(event);
}

// Sees the keys of the edits in reihenfolge before they do. Returning true ends the key here, so
// Enter moves the focus without going on to the edit or to a default button of the dialog.
bool TfrmMLPEinzelEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const qsizetype i = d->reihenfolge.indexOf(qobject_cast<QWidget *>(watched));
        if (i >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            // A result without values goes straight on to the lactation.
            const bool springen = watched == d->art
                && Daten().field(QStringLiteral("TYP")).asString().trimmed() != u"1N";
            // From the kind box, "1N" leads to MILCH and another kind to LTAGE. Past the end
            // value() gives null, so Enter in the last edit, LEIWEIS, falls back to the dialog's
            // own focus order.
            QWidget *ziel = springen ? d->tage : d->reihenfolge.value(i + 1);
            if (ziel)
                ziel->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
            keyPressEvent(const_cast<QKeyEvent *>(key));
            return true;
        }
    }
    return TMLPEditDialog::eventFilter(watched, event);
}

TDBAuswahlBox *TfrmMLPEinzelEdit::ArtBox() const
{
    return d->art;
}

// "TYP" gives the kind box; a name that no child has gives null.
QWidget *TfrmMLPEinzelEdit::Feld(const QString &name) const
{
    return findChild<QWidget *>(name);
}

QPushButton *TfrmMLPEinzelEdit::SchnellWeiterKnopf() const
{
    return d->schnell;
}
