/*
 * Builds and shows the message form with up to four kinds of button and turns the user's choice
 * into a modal result. ZeigeHITDialog() is the way in: it asks the replacement function if one is
 * set, otherwise runs the form from ErzeugeHITDialog(). Button numbers index kKnoepfe and are
 * translated by HITKnopfErgebnis(), and message types index the title and icon tables, so the
 * order of the enums and the tables must stay in step.
 */
#include "FHITDialog.h"

#include <controls/MessageRequest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

std::function<int(const QString &, THITDialogTyp, const QList<THITKnopf> &)> ZeigeHITDialogAntwort;

int HITKnopfErgebnis(THITKnopf knopf)
{
    switch (knopf) {
    case hkRichtig:
        return ModalResult::Retry;
    case hkAendern:
        return ModalResult::Ok;
    case hkVerwerfen:
        return ModalResult::Cancel;
    case hkTrennen:
        return ModalResult::Abort;
    }
    // Reached only by a value outside the enum, which then counts like "Verwerfen".
    return ModalResult::Cancel;
}

namespace {

struct KnopfArt
{
    // The object name is plain ASCII and read as Latin-1, while the caption may hold umlauts and
    // is read as UTF-8.
    const char *name;
    const char *caption;
};
// Indexed directly by THITKnopf without a range check: entry 1 must belong to hkAendern, and a new
// button needs its row here.
constexpr KnopfArt kKnoepfe[] = {
    {"Richtig", "Richtig"},
    {"Andern", "Ändern"},
    {"Verwerfen", "Verwerfen"},
    {"Trennen", "Verbindung trennen"},
};

class TfrmHITDialog final : public QDialog
{
public:
    using QDialog::QDialog;
    int escapeErgebnis = ModalResult::Ok;

protected:
    // QDialog sends Escape and a close request here. Ending with escapeErgebnis instead of
    // Rejected keeps the answer "Ändern", whichever buttons the form shows.
    void reject() override { done(escapeErgebnis); }
};

} // namespace

std::unique_ptr<QDialog> ErzeugeHITDialog(
    const QString &meldung, THITDialogTyp typ, const QList<THITKnopf> &knoepfe)
{
    auto form = std::make_unique<TfrmHITDialog>(QApplication::activeWindow());
    form->setObjectName(QStringLiteral("HITDialog"));
    form->setModal(true);
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    static const char *const titel[] = {"Warnung", "Fehler", "Information", "Bestätigung"};
    // Types 0 to 3 index the table; htOhne (4) lies past its end and takes the application's name
    // instead, and further down it gets no icon.
    form->setWindowTitle(typ >= htWarnung && typ <= htBestaetigung
            ? QString::fromUtf8(titel[typ])
            : QApplication::applicationName());

    const QFontMetrics fm(form->font());
    // Average letter width over 52 letters, the base for all horizontal measures; the text height
    // serves the vertical ones. Widths count in quarters of w, heights in eighths of h. With w =
    // 7, w * 10 / 4 gives 17; multiplying first matters, as 10 / 4 alone would be cut to 2.
    const int w = fm.horizontalAdvance(
                      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        / 52;
    const int h = fm.height();

    auto *text = new QLabel(meldung, form.get());
    text->setObjectName(QStringLiteral("Message"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QScreen *screen = QApplication::primaryScreen();
    const int maxBreite = screen ? screen->availableGeometry().width() / 2 : 640;
    const QRect mass = fm.boundingRect(
        QRect(0, 0, maxBreite, 10000), Qt::TextWordWrap | Qt::TextExpandTabs, meldung);
    // A short text keeps its measured width plus 4 pixels, a long one wraps at the limit. On a
    // 1920 pixel wide work area the limit is 960: a 300 pixel text gets a minimum of 304.
    text->setMinimumWidth(std::min(maxBreite, mass.width() + 4));
    text->setMaximumWidth(maxBreite);

    auto *oben = new QHBoxLayout;
    oben->setSpacing(w * 10 / 4);
    const QStyle::StandardPixmap bilder[]
        = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
            QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    if (typ >= htWarnung && typ <= htBestaetigung) {
        auto *icon = new QLabel(form.get());
        icon->setObjectName(QStringLiteral("Image"));
        icon->setPixmap(form->style()->standardIcon(bilder[typ]).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        oben->addWidget(icon, 0, Qt::AlignTop);
    }
    oben->addWidget(text, 1);

    // All buttons share one width: at least w * 50 / 4 (87 for w = 7), or the widest caption plus
    // 24 if that is more.
    int knopfBreite = w * 50 / 4;
    for (THITKnopf k : knoepfe)
        knopfBreite = std::max(
            knopfBreite, fm.horizontalAdvance(QString::fromUtf8(kKnoepfe[k].caption)) + 8 + 16);
    auto *unten = new QHBoxLayout;
    unten->setSpacing(w * 4 / 4);
    unten->addStretch();
    // Sorts a copy, so the buttons appear in enum order however the caller listed them.
    QList<THITKnopf> sortiert = knoepfe;
    std::sort(sortiert.begin(), sortiert.end());
    for (THITKnopf k : sortiert) {
        auto *knopf = new QPushButton(QString::fromUtf8(kKnoepfe[k].caption), form.get());
        knopf->setObjectName(QString::fromLatin1(kKnoepfe[k].name));
        knopf->setFixedSize(knopfBreite, h * 14 / 8);
        // Buttons in a dialog are auto-default, and a focused one would take over Enter. Without
        // it "Richtig" stays the default; a list without that button has none.
        knopf->setAutoDefault(false);
        knopf->setDefault(k == hkRichtig);
        const int ergebnis = HITKnopfErgebnis(k);
        QObject::connect(knopf, &QPushButton::clicked, form.get(),
            [f = form.get(), ergebnis] { f->done(ergebnis); });
        unten->addWidget(knopf);
    }
    unten->addStretch();

    auto *layout = new QVBoxLayout(form.get());
    layout->setContentsMargins(w * 8 / 4, h * 8 / 8, w * 8 / 4, h * 8 / 8);
    layout->setSpacing(h * 10 / 8);
    layout->addLayout(oben);
    layout->addLayout(unten);
    // Ties the form to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return form;
}

int ZeigeHITDialog(const QString &meldung, THITDialogTyp typ, const QList<THITKnopf> &knoepfe)
{
    if (ZeigeHITDialogAntwort)
        return ZeigeHITDialogAntwort(meldung, typ, knoepfe);
    const std::unique_ptr<QDialog> form = ErzeugeHITDialog(meldung, typ, knoepfe);
    return form->exec();
}
