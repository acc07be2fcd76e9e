// The button bar: a fixed part of program actions, then the user's lists and the statistics.
#include "FHaupt.h"
#include "core/start/GlobalExceptionHandler.h"

#include "FHauptPrivate.h"

#include <QAction>
#include <QFrame>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int knopfGroesse = 36;
// Buttons and separators both count: the fixed list has eight buttons and three separators. A
// rebuild keeps exactly this many entries, so a change to that list has to change this number too.
constexpr std::size_t festeEintraege = 11;

} // namespace

TButtonleiste::TButtonleiste(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
}

// Places the button at the running x and moves x on, so the order of calls is the order on the
// bar. The button shows the action but does not own it.
QWidget *TButtonleiste::knopf(QAction *aktion)
{
    auto *knopf = new QToolButton(this);
    knopf->setAutoRaise(true);
    knopf->setIconSize(QSize(32, 32));
    knopf->setToolButtonStyle(Qt::ToolButtonIconOnly);
    knopf->setDefaultAction(aktion);
    knopf->setGeometry(x, 2, knopfGroesse, knopfGroesse);
    // A child created after its parent is on screen stays hidden until it is shown.
    knopf->show();
    eintraege.push_back(knopf);
    x += knopfGroesse;
    return knopf;
}

void TButtonleiste::trenner()
{
    auto *linie = new QFrame(this);
    linie->setFrameShape(QFrame::VLine);
    linie->setFrameShadow(QFrame::Sunken);
    // The line sits in the middle of its 10 pixels: 4 free, 2 for the line, 4 free. A bar without
    // a height yet gets 39.
    linie->setGeometry(x + 4, 0, 2, height() > 0 ? height() : 39);
    linie->show();
    eintraege.push_back(linie);
    x += 10;
}

// x returns to the end of the fixed part whatever the position, so the position has to be the
// fixed count.
void TButtonleiste::entferneAb(std::size_t position)
{
    while (eintraege.size() > position) {
        delete eintraege.back();
        eintraege.pop_back();
    }
    x = xNachFest;
}

void TButtonleiste::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!hintergrund) {
        p.fillRect(rect(), palette().window());
        return;
    }
    // Tiled from the left, one tile more than the width needs.
    const QPixmap kachel = ButtonleisteHintergrund(height());
    for (int links = 0; links < width() + kachel.width(); links += kachel.width())
        p.drawPixmap(links, 0, kachel);
}

void TfrmHaupt::erzeugeButtonleisteFest()
{
    TButtonleiste &leiste = *d->leiste;
    leiste.x = 4;
    for (const char *name :
        {"actStammdatenBearbeiten", "actMLPBearbeiten", "actMLPImport", "actMilchanlieferung",
            "actHITMeldung", "-", "actDrucken", "-", "actListenAuswahl", "-", "actListenTermine"}) {
        if (qstrcmp(name, "-") == 0)
            leiste.trenner();
        else
            leiste.knopf(aktion(QLatin1String(name)));
    }
    Q_ASSERT(leiste.eintraege.size() == festeEintraege);
    // From 4, eight buttons of 36 and three separators of 10 end at 322.
    leiste.xNachFest = leiste.x;
}

void TfrmHaupt::baueButtonleiste(const QStringList &symbol)
{
    TButtonleiste &leiste = *d->leiste;
    d->leistenListen.clear(); // owned by their buttons, which go now
    if (leiste.eintraege.empty())
        erzeugeButtonleisteFest();
    else
        leiste.entferneAb(festeEintraege);

    for (const QString &zeile : symbol) {
        const QStringList teile = zeile.split(u';');
        bool idOk = false;
        bool symbolOk = false;
        const int id = teile.value(0).toInt(&idOk);
        const int nummer = teile.value(1).toInt(&symbolOk);
        // A missing field reads as an empty string, which toInt rejects, so short rows are skipped
        // like non-numeric ones.
        if (!idOk || !symbolOk || teile.size() < 3)
            continue;
        // The name may itself hold semicolons: "12;3;A;B" gives id 12, picture 3 and the name
        // "A;B".
        const QString name = teile.mid(2).join(u';');
        auto *liste = new QAction(
            QIcon(ImgButtonleiste().image(nummer % ImgButtonleiste().count())), name, nullptr);
        liste->setProperty("tag", id);
        liste->setProperty("listenName", name);
        liste->setStatusTip(name);
        connect(liste, &QAction::triggered, this, Abgesichert([this, id] { OeffneListe(id); }));
        QWidget *knopf = leiste.knopf(liste);
        // The button now owns the list action, so entferneAb deletes both; the program actions are
        // not reparented and outlive a rebuild.
        liste->setParent(knopf);
        knopf->setProperty("tag", id);
        d->leistenListen.push_back(liste);
    }
    leiste.trenner();
    for (const char *name : {"actMilchanlieferungStatistik", "actTierbestandStatistik",
             "actBesamungsindexStatistik", "actZwischenkalbezeitStatistik"})
        leiste.knopf(aktion(QLatin1String(name)));
    leiste.trenner();
    leiste.knopf(aktion(QStringLiteral("actBetriebsstaetteAuswahl")));
}

// Without settings or a database connection both lists come back empty, and the bar shows just its
// program actions and statistics.
void TfrmHaupt::InitButtonleiste()
{
    QStringList menue;
    QStringList symbol;
    hauptdaten::GetBenutzerListen(menue, symbol);
    InitButtonleiste(menue, symbol);
}

void TfrmHaupt::InitButtonleiste(const QStringList &menue, const QStringList &symbol)
{
    baueListenMenue(menue);
    baueButtonleiste(symbol);
    AktionenAktualisieren();
}
