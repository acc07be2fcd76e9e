/*
 * Shows the settings pages one at a time beside a category list and saves them together. The
 * constructor creates all pages in one fixed area, links those that use each other's data, shows
 * the first, starts the shared transaction and then lets each page read its values. The value of
 * TGrundKat is at once the list row, the index into m_pages and the index into kKategorien, so the
 * three must keep the same order. OkClick stores the pages and commits; done discards what is
 * still open, and the destructor frees the pages before their transaction.
 */
#include "FGrundeinstellungen.h"

#include "core/data/Datenmodul.h"
#include "FSettingBetrieb.h"
#include "FSettingEigenbesamung.h"
#include "FSettingHIT.h"
#include "FSettingMelkstand.h"
#include "FSettingPrognosen.h"
#include "FSettingRassen.h"
#include "FSettingSeiten.h"
#include "FSettingTermine.h"
#include "core/start/GlobalExceptionHandler.h"
#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <controls/SilentAbort.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

struct Kategorie
{
    const char16_t *text;
    int hilfe;
};

// Indexed by TGrundKat, so the order must follow the enum; a forgotten last entry would compile
// and leave a null text. Example: gkGV is 8, and entry 8 gives picture 10, the caption "GV
// Schlüssel" and help context 13180.
const Kategorie kKategorien[kGrundKatAnzahl] = {
    {u"00Betrieb", 13110},
    {u"09Betriebsgruppen", 13120},
    {u"09Betriebsstätten", 13130},
    {u"05Rassen", 13140},
    {u"02Fruchtbarkeit", 13150},
    {u"02Eigenbesamung", 13155},
    {u"06Termine global", 13160},
    {u"01Prognosen", 13170},
    {u"10GV Schlüssel", 13180},
    {u"08HI Tier", 13190},
    {u"08HI Tier System", 13191},
    {u"11Alpro", 0},
    {u"12Melken", 0},
    {u"12Melkstand", 0},
    {u"13Fütterung", 0},
    {u"03Farben", 13192},
    {u"04Sicherung", 13193},
    {u"04Updates", 13194},
};

// Used for the page area and for each page alike, so changing the category never resizes the
// dialog.
constexpr int kSeitenBreite = 560;
constexpr int kSeitenHoehe = 460;
constexpr int kBildGroesse = 16;

// The 14 category pictures: a coloured tile with a short sign.
QPixmap kategorieBild(int index)
{
    struct Bild
    {
        QColor farbe;
        const char *zeichen;
    };
    // The position is the picture number that starts a category text, so inserting a picture in
    // the middle would shift the ones after it. The table is built once, at the first call.
    static const Bild bilder[] = {
        {QColor(70, 130, 180), "B"},
        {QColor(120, 90, 160), "P"},
        {QColor(200, 80, 120), "F"},
        {QColor(230, 150, 30), "\xe2\x97\x8f"},
        {QColor(90, 90, 90), "S"},
        {QColor(140, 100, 60), "R"},
        {QColor(40, 150, 90), "T"},
        {QColor(160, 160, 160), "?"},
        {QColor(200, 60, 40), "H"},
        {QColor(60, 110, 60), "G"},
        {QColor(100, 120, 180), "GV"},
        {QColor(30, 120, 160), "A"},
        {QColor(60, 160, 200), "M"},
        {QColor(150, 130, 40), "F"},
    };
    QPixmap pixmap(kBildGroesse, kBildGroesse);
    pixmap.fill(Qt::transparent);
    // An unknown number gives an empty picture of the normal size, which the delegate can draw
    // like the others.
    if (index < 0 || index >= int(std::size(bilder)))
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bilder[index].farbe);
    p.drawRoundedRect(QRectF(0.5, 0.5, kBildGroesse - 1, kBildGroesse - 1), 3, 3);
    QFont schrift = p.font();
    // qstrlen counts bytes, not letters: the dot of picture 3 has three bytes in UTF-8 and would
    // count as long. The test for index 10 keeps it at 11 pixels, and only "GV" is set in 8 to fit
    // the 16-pixel tile.
    schrift.setPixelSize(qstrlen(bilder[index].zeichen) > 1 && index == 10 ? 8 : 11);
    schrift.setBold(true);
    p.setFont(schrift);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(bilder[index].zeichen));
    return pixmap;
}

// Draws a category: the picture named by the text's first two digits, then the caption.
class KategorieDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the whole row without the base class, which would show the two digits as well;
    // background and selection colours therefore have to be painted here.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool gewaehlt = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(
            option.rect, option.palette.color(gewaehlt ? QPalette::Highlight : QPalette::Base));
        QFont schrift = option.font;
        schrift.setBold(gewaehlt);
        painter->setFont(schrift);
        painter->setPen(
            option.palette.color(gewaehlt ? QPalette::HighlightedText : QPalette::Text));
        // The caption starts at 22: 2 pixels of margin, 16 for the picture and 4 of gap.
        const QRect textRect = option.rect.adjusted(22, 2, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text.mid(2));
        // "09Betriebsgruppen" gives picture 9 and the caption "Betriebsgruppen". Without two
        // leading digits the picture is left out, but the first two characters are still cut from
        // the caption.
        bool zahl = false;
        const int bild = text.left(2).toInt(&zahl);
        if (zahl) {
            // Centres the picture in the row, rounding down: a row from 0 to 23 gives 11 - 8 = 3.
            const int y = (option.rect.top() + option.rect.bottom()) / 2 - kBildGroesse / 2;
            painter->drawPixmap(option.rect.left() + 2, y, kategorieBild(bild));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {120, KategorieZeilenhoehe(QFontMetrics(option.font).height())};
    }
};

} // namespace

// kat is used as an index without a check, here and in GrundKatHilfeKontext.
QString GrundKatText(TGrundKat kat)
{
    return QString::fromUtf16(kKategorien[kat].text);
}

int GrundKatHilfeKontext(TGrundKat kat)
{
    return kKategorien[kat].hilfe;
}

// Never less than 18, so the 16-pixel picture always fits. Letter heights 13 and 14 both give 18,
// and 20 gives 24.
int KategorieZeilenhoehe(int textHoehe)
{
    return textHoehe >= 14 ? textHoehe + 4 : 18;
}

// The transaction is created first, because the pages receive it while they are built, but it is
// started only at the end. It does not wait for locks: a conflict with another transaction is
// reported at once instead of blocking the dialog.
TfrmGrundeinstellungen::TfrmGrundeinstellungen(QWidget *parent)
    : QDialog(parent)
    , m_transaktion(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .wait = false},
          QStringLiteral("TAGrundeinstellungen")))
    , m_kategorie(new QListWidget(this))
    , m_seitenFlaeche(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Grundeinstellungen"));
    SetzeHilfeKontext(this, 13100);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // A view does not own its delegate; the parent makes sure it is deleted with the list.
    m_kategorie->setItemDelegate(new KategorieDelegate(m_kategorie));
    m_kategorie->setFixedWidth(170);
    m_seitenFlaeche->setFixedSize(kSeitenBreite, kSeitenHoehe);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto *hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    connect(m_ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [this] { SeitenAktion([this] { hilfeClick(); }); });
    // Reacts to mouse and keyboard alike. Row -1 (no current row) and the page already shown are
    // ignored.
    connect(m_kategorie, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < kGrundKatAnzahl && row != m_lastKategorie)
            SeitenAktion([this, row] { ZeigeKategorie(TGrundKat(row)); });
    });

    auto *links = new QVBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("Kategorie:"), this));
    links->addWidget(m_kategorie, 1);
    auto *oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addWidget(m_seitenFlaeche);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(m_ok);
    knoepfe->addWidget(abbrechen);
    knoepfe->addWidget(hilfe);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    seitenErzeugen();
    seitenVerbinden();
    // setCurrentRow(0) alone would show nothing, as the handler above skips the row equal to
    // m_lastKategorie; hence the direct call. The first page's UpdatePage thus runs before its
    // SettingsRead and must cope with values not yet read.
    m_lastKategorie = gkBetrieb;
    m_kategorie->setCurrentRow(0);
    ZeigeKategorie(gkBetrieb);
    m_transaktion->start();
    for (TframeSettingBase *seite : m_pages)
        seite->SettingsRead();
}

TfrmGrundeinstellungen::~TfrmGrundeinstellungen()
{
    // The pages' datasets live in the dialog's transaction: free them first (last page first,
    // as later pages are bound to datasets of earlier ones), then the transaction rolls back
    // what "Ok" did not commit.
    for (auto seite = m_pages.rbegin(); seite != m_pages.rend(); ++seite) {
        // Deleting a page also removes it from the children of m_seitenFlaeche, so Qt does not
        // delete it a second time.
        delete *seite;
        *seite = nullptr;
    }
}

void TfrmGrundeinstellungen::seitenErzeugen()
{
    m_kategorie->clear();
    for (int k = 0; k < kGrundKatAnzahl; ++k) {
        m_kategorie->addItem(GrundKatText(TGrundKat(k)));
        // Each enumerator needs its case: there is no default, and a category without one would
        // leave a null pointer that is used right after the switch.
        TframeSettingBase *seite = nullptr;
        switch (TGrundKat(k)) {
        case gkBetrieb:
            seite = new TframeSettingBetrieb(this);
            break;
        case gkBetriebsgruppen:
            seite = new TframeSettingBetriebsgruppen(this);
            break;
        case gkBetriebsstaetten:
            seite = new TframeSettingBetriebsstaetten(this);
            break;
        case gkRassen:
            seite = new TframeSettingRassen(this);
            break;
        case gkFruchtbarkeit:
            seite = new TframeSettingFruchtbarkeit(this);
            break;
        case gkEigenbesamung:
            seite = new TframeSettingEigenbesamung(this);
            break;
        case gkTermine:
            seite = new TframeSettingTermine(this);
            break;
        case gkPrognosen:
            seite = new TframeSettingPrognosen(this);
            break;
        case gkGV:
            seite = new TframeSettingGV(this);
            break;
        case gkHIT:
            seite = new TframeSettingHIT(this);
            break;
        case gkHITSystem:
            seite = new TframeSettingHITSystem(this);
            break;
        case gkAlpro:
            seite = new TframeSettingAlpro(this);
            break;
        case gkMelken:
            seite = new TframeSettingMelken(this);
            break;
        case gkMelkstand:
            seite = new TframeSettingMelkstand(this);
            break;
        case gkFuetterung:
            seite = new TframeSettingFuetterung(this);
            break;
        case gkFarben:
            seite = new TframeSettingFarben(this);
            break;
        case gkSicherung:
            seite = new TframeSettingSicherung(this);
            break;
        case gkUpdates:
            seite = new TframeSettingUpdates(this);
            break;
        }
        // The page is created with the dialog as its owner and then moved into the page area,
        // which from here on is its Qt parent.
        seite->setParent(m_seitenFlaeche);
        seite->setGeometry(0, 0, kSeitenBreite, kSeitenHoehe);
        // Pages start disabled and hidden; ZeigeKategorie is the one place that enables and shows
        // them, and it keeps that to one page at a time.
        seite->setEnabled(false);
        seite->hide();
        // The dialog has not started the transaction at this point, so SetTransaction should bind
        // to it but not count on an active one.
        seite->SetTransaction(*m_transaktion);
        m_pages[k] = seite;
    }
}

// Needs all pages to exist and to have their transaction. The casts are unchecked and rely on
// seitenErzeugen having put exactly these types at these indexes.
void TfrmGrundeinstellungen::seitenVerbinden()
{
    auto *gruppen = static_cast<TframeSettingBetriebsgruppen *>(m_pages[gkBetriebsgruppen]);
    auto *staetten = static_cast<TframeSettingBetriebsstaetten *>(m_pages[gkBetriebsstaetten]);
    auto *rassen = static_cast<TframeSettingRassen *>(m_pages[gkRassen]);
    auto *fruchtbarkeit = static_cast<TframeSettingFruchtbarkeit *>(m_pages[gkFruchtbarkeit]);
    auto *prognosen = static_cast<TframeSettingPrognosen *>(m_pages[gkPrognosen]);
    auto *gv = static_cast<TframeSettingGV *>(m_pages[gkGV]);
    auto *hit = static_cast<TframeSettingHIT *>(m_pages[gkHIT]);
    auto *hitSystem = static_cast<TframeSettingHITSystem *>(m_pages[gkHITSystem]);
    // The sites page uses the dataset owned by the groups page, so it must be freed before that
    // one; the destructor's reverse order sees to it.
    staetten->SetBetriebsgruppenDS(gruppen->Daten());
    // Breeds and fertility, and further down livestock units and forecasts, are linked in both
    // directions: each page of a pair reaches into the other.
    rassen->SetRassenCombo(fruchtbarkeit->RassCombo);
    fruchtbarkeit->SetRassenInfo(rassen->QRassen());
    gv->SetGVPrognose(prognosen->GVPrognose);
    prognosen->SetSettingGV(gv);
    hitSystem->SetInfo(hit, m_transaktion.get());
}

// Also works when kat is already shown, as the first call from the constructor needs: the page is
// hidden, shown again and updated.
void TfrmGrundeinstellungen::ZeigeKategorie(TGrundKat kat)
{
    TframeSettingBase *alt = m_pages[m_lastKategorie];
    alt->setEnabled(false);
    alt->hide();
    {
        // When the call comes from code and not from a click, the list still has to follow. With
        // its signal on, the handler would see a row other than m_lastKategorie and call this
        // method again, and UpdatePage would run twice.
        const QSignalBlocker still(m_kategorie);
        m_kategorie->setCurrentRow(kat);
    }
    // Set before UpdatePage, so that an error there leaves list, visible page and m_lastKategorie
    // in agreement.
    m_lastKategorie = kat;
    TframeSettingBase *neu = m_pages[kat];
    neu->setEnabled(true);
    neu->show();
    // hilfeClick reads this context back, so the "Hilfe" button follows the page.
    SetzeHilfeKontext(this, GrundKatHilfeKontext(kat));
    neu->UpdatePage();
}

// The pages store in category order and the commit comes after the last of them. If one throws,
// the commit is skipped, the dialog stays open and the user can correct the entry and press "Ok"
// again.
bool TfrmGrundeinstellungen::OkClick()
{
    try {
        Einstellungen->StartUpdate();
        // Starting is conditional, as the transaction is normally still active since the
        // constructor.
        if (!m_transaktion->isActive())
            m_transaktion->start();
        for (TframeSettingBase *seite : m_pages)
            seite->SettingsStore();
        m_transaktion->commit();
        Einstellungen->EndeUpdate();
    } catch (const SilentAbort &) {
        return false; // the page has told the user; the dialog stays open
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
        return false;
    }
    accept();
    return true;
}

// Reached by "Ok", "Abbrechen", Escape and the window's close button alike, through accept or
// reject.
void TfrmGrundeinstellungen::done(int result)
{
    // Whatever "Ok" did not commit is discarded: the settings object's open writes here, the
    // table changes of the pages when the transaction ends with the dialog.
    Einstellungen->RollbackUpdate();
    // A rejected close ends the transaction here and does not leave it open until the dialog
    // object is destroyed.
    if (result != QDialog::Accepted && m_transaktion->isActive())
        m_transaktion->rollback();
    QDialog::done(result);
}

void TfrmGrundeinstellungen::hilfeClick()
{
    ZeigeHilfe(HilfeKontext(this));
}
