/*
 * Builds the insemination window and steers its keyboard. The constructor creates the widgets
 * without any data; Init later creates the data sets and binds the controls to them, so the
 * accessors for the data sets may be used only after Init. Buttons and radio buttons hand over to
 * the action methods, which read and write the rows. The event filter leads Enter from field to
 * field and keeps the bull list's current row in step with what is typed in the bull field. The
 * list row and the flag stierPerPfeil together decide whether Enter takes the list's bull or
 * leaves the typed text.
 */
#include "FBesamungen.h"

#include "herd/BemerkungsWahl.h"
#include "herd/DialogHilfen.h"
#include "FBesamungenPrivate.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBMemo.h>
#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/Tastatur.h>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kHilfeKontext = 2210;

// Whole numbers only, within min and max; null is allowed so that the field can be left empty.
TDBFloatEdit *zahlFeld(QWidget *parent, double min, double max)
{
    auto *edit = new TDBFloatEdit(parent);
    edit->setDigits(0);
    edit->setMin(min);
    edit->setMax(max);
    edit->setAllowNull(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Pairs of shown text and stored value. neueZeile starts both columns that use them with "F", so a
// new row shows "Nein".
QList<TDBAuswahlBox::Eintrag> neinJa()
{
    return {
        {QStringLiteral("Nein"), QStringLiteral("F")}, {QStringLiteral("Ja"), QStringLiteral("T")}};
}

QPushButton *infoKnopf(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("?"), parent);
    // A push button in a QDialog is an auto-default button unless told otherwise, and Enter could
    // then press it in place of Ok.
    b->setAutoDefault(false);
    b->setFixedWidth(26);
    return b;
}

} // namespace

TfrmBesamungen::TfrmBesamungen(QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui>())
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Besamungen"));
    baueOberflaeche();
}

TfrmBesamungen::~TfrmBesamungen() = default;

void TfrmBesamungen::baueOberflaeche()
{
    Ui &u = *ui;
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    haupt->addLayout(oben, 1);
    auto *links = new QVBoxLayout;
    oben->addLayout(links, 3);

    u.artPanel = new QWidget(this);
    auto *art = new QHBoxLayout(u.artPanel);
    art->setContentsMargins(0, 0, 0, 0);
    u.fremd = new QRadioButton(QStringLiteral("Fremdbesamung"), u.artPanel);
    u.eigen = new QRadioButton(QStringLiteral("Eigenbesamung"), u.artPanel);
    art->addWidget(u.fremd);
    art->addWidget(u.eigen);
    art->addStretch();
    links->addWidget(u.artPanel);

    auto *felder = new QGridLayout;
    // The label uses z and its field z++, so both land in the same grid row and the counter moves
    // on once per line. A new line has to keep this order.
    int z = 0;
    u.datum = new TDBHVDateEdit(this);
    felder->addWidget(new QLabel(QStringLiteral("Datum"), this), z, 0);
    felder->addWidget(u.datum, z++, 1);
    u.nr = zahlFeld(this, 1, 99);
    u.nrInfo = infoKnopf(this);
    felder->addWidget(new QLabel(QStringLiteral("Nummer"), this), z, 0);
    auto *nrZeile = new QHBoxLayout;
    nrZeile->addWidget(u.nr);
    nrZeile->addWidget(u.nrInfo);
    nrZeile->addStretch();
    felder->addLayout(nrZeile, z++, 1);
    u.stier = new TDBHVBaseEdit(this);
    u.stier->setMaxLength(15);
    felder->addWidget(new QLabel(QStringLiteral("Stier"), this), z, 0);
    felder->addWidget(u.stier, z++, 1);
    u.hbNr = new TDBHVBaseEdit(this);
    u.hbNr->setMaxLength(15);
    felder->addWidget(new QLabel(QStringLiteral("HB Nr."), this), z, 0);
    felder->addWidget(u.hbNr, z++, 1);
    u.bemerkung = new TDBMemo(this);
    u.bemerkung->setFixedHeight(60);
    u.bemerkungen = new TBemerkungsWahl(this);
    felder->addWidget(new QLabel(QStringLiteral("Bemerkung"), this), z, 0, Qt::AlignTop);
    auto *bemZeile = new QHBoxLayout;
    bemZeile->addWidget(u.bemerkung, 1);
    bemZeile->addWidget(u.bemerkungen, 0, Qt::AlignTop);
    felder->addLayout(bemZeile, z++, 1);
    links->addLayout(felder);

    u.eigenPanel = new QGroupBox(QStringLiteral("Eigenbesamung"), this);
    auto *eigen = new QGridLayout(u.eigenPanel);
    // The panel has a grid of its own, so its rows are counted from 0 again.
    z = 0;
    u.portion = new QLabel(u.eigenPanel);
    u.portion->setFrameShape(QFrame::StyledPanel);
    u.portion->setMinimumWidth(220);
    u.portion->setWordWrap(true);
    // Room for two wrapped lines is reserved even while no portion is shown, so the layout does
    // not move when portionAnzeigen fills in its text.
    u.portion->setMinimumHeight(u.portion->fontMetrics().lineSpacing() * 2 + 8);
    u.portionWahl = new QPushButton(QStringLiteral("..."), u.eigenPanel);
    u.portionWahl->setAutoDefault(false);
    u.portionWahl->setFixedWidth(30);
    eigen->addWidget(new QLabel(QStringLiteral("Verwendete Portion"), u.eigenPanel), z, 0);
    auto *portionZeile = new QHBoxLayout;
    portionZeile->addWidget(u.portion, 1);
    portionZeile->addWidget(u.portionWahl);
    eigen->addLayout(portionZeile, z++, 1);
    // Not bound to the data set. Its index is translated by PortionsteilungIndex and
    // PortionsteilungCode, so the order of the entries matters and must not be changed on its own.
    u.teilung = new QComboBox(u.eigenPanel);
    u.teilung->addItems(
        {QStringLiteral("Nein"), QStringLiteral("1. Hälfte"), QStringLiteral("2. Hälfte")});
    eigen->addWidget(new QLabel(QStringLiteral("Portionsteilung"), u.eigenPanel), z, 0);
    eigen->addWidget(u.teilung, z++, 1);
    u.scheinNr = zahlFeld(u.eigenPanel, 0, 9999999);
    eigen->addWidget(new QLabel(QStringLiteral("Besamungsschein-Nr."), u.eigenPanel), z, 0);
    eigen->addWidget(u.scheinNr, z++, 1);
    // Takes the wider range 1 to 9 for each station; the narrower range of 1 to 3 is only told in
    // the help text below.
    u.besNrBy = zahlFeld(u.eigenPanel, 1, 9);
    u.besNrInfo = infoKnopf(u.eigenPanel);
    eigen->addWidget(new QLabel(QStringLiteral("Besamungs-Nr."), u.eigenPanel), z, 0);
    auto *besZeile = new QHBoxLayout;
    besZeile->addWidget(u.besNrBy);
    besZeile->addWidget(u.besNrInfo);
    besZeile->addStretch();
    eigen->addLayout(besZeile, z++, 1);
    u.ejakulatNr = zahlFeld(u.eigenPanel, 0, 99999);
    eigen->addWidget(new QLabel(QStringLiteral("Ejakulat-Nr."), u.eigenPanel), z, 0);
    eigen->addWidget(u.ejakulatNr, z++, 1);
    u.doppel = new TDBAuswahlBox(u.eigenPanel);
    u.doppel->setEintraege(neinJa());
    eigen->addWidget(new QLabel(QStringLiteral("Doppelbesamung"), u.eigenPanel), z, 0);
    eigen->addWidget(u.doppel, z++, 1);
    u.pruefbulle = new TDBAuswahlBox(u.eigenPanel);
    u.pruefbulle->setEintraege(neinJa());
    eigen->addWidget(new QLabel(QStringLiteral("Prüfbulle"), u.eigenPanel), z, 0);
    eigen->addWidget(u.pruefbulle, z++, 1);
    links->addWidget(u.eigenPanel);
    links->addStretch();

    u.stiereGruppe = new QGroupBox(QStringLiteral("vorhandene Stiere"), this);
    auto *stiereLayout = new QVBoxLayout(u.stiereGruppe);
    u.stiere = new THVDBcxGrid(u.stiereGruppe);
    u.stiere->setObjectName(QStringLiteral("Stiere"));
    u.stiere->addColumn({.name = "STIER", .caption = "Stier", .width = 110});
    u.stiere->addColumn({.name = "NUMMER", .caption = "HB Nr.", .width = 120});
    u.stiere->addColumn({.name = "LETZTE_VERWENDUNG", .caption = "l. Verwendung", .width = 95});
    stiereLayout->addWidget(u.stiere);
    oben->addWidget(u.stiereGruppe, 2);

    const TDialogKnoepfe k = DialogKnoepfe(this, haupt, kHilfeKontext);
    u.ok = k.ok;
    u.naechste = new QPushButton(QStringLiteral("n. Bes."), this);
    u.naechste->setAutoDefault(false);
    // Stays hidden until Init shows it for baNeuTier.
    u.naechste->hide();
    // Counts on DialogKnoepfe having added its button row as the last item of haupt. Anything
    // added to haupt between that call and this line would make the cast pick the wrong item.
    static_cast<QBoxLayout *>(haupt->itemAt(haupt->count() - 1)->layout())
        ->insertWidget(2, u.naechste);

    connect(u.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    connect(u.naechste, &QPushButton::clicked, this,
        [this] { Sicher([this] { NaechsteBesamungClick(); }); });
    connect(u.portionWahl, &QPushButton::clicked, this,
        [this] { Sicher([this] { PortionWaehlen(); }); });
    // Connected to clicked, which setChecked does not emit. Code that switches the radio buttons
    // itself, such as Init, therefore has to call updateEigenbesamung afterwards.
    connect(u.fremd, &QRadioButton::clicked, this,
        [this] { Sicher([this] { SetzeEigenbesamung(false); }); });
    connect(u.eigen, &QRadioButton::clicked, this,
        [this] { Sicher([this] { SetzeEigenbesamung(true); }); });
    // The remark goes into the field of the data set and not into the memo, so that it is part of
    // the row that gets stored. Before Init there is no data set, hence the check.
    connect(u.bemerkungen, &TBemerkungsWahl::gewaehlt, this, [this](const QString &text) {
        if (d->qBesamung && d->qBesamung->isOpen())
            d->qBesamung->setValue(QStringLiteral("BEMERKUNG"), text);
    });
    connect(u.stiere, &THVDBcxGrid::rowOpened, this,
        [this] { Sicher([this] { stierUebernehmen(); }); });
    connect(u.nrInfo, &QPushButton::clicked, this, [] {
        ZeigeInfo(QStringLiteral("Geben Sie im Feld \"Nummer\" die Nummer der Besamung ein.\n"
                                 "Wenn es sich um eine Doppelbesamung ( = weitere Besamung\n"
                                 "an einem der nächsten Tage) handelt,\n"
                                 "geben Sie die Nummer der vorherigen Besamung ein.\n"
                                 "Die Nummer muss zwischen 1 und 99 sein."));
    });
    // The station is read when the button is clicked, because choosing a portion can change it
    // after Init.
    connect(u.besNrInfo, &QPushButton::clicked, this, [this] {
        if (d->station == bsRUW) {
            ZeigeInfo(QStringLiteral(
                "Geben Sie im Feld \"Besamungs-Nr.\" die Nummer der Besamung ein.\n"
                "Die Nummer muss zwischen 1 und 9 sein, nach 9 kommt wieder die 1."));
        } else {
            ZeigeInfo(
                QStringLiteral("Geben Sie im Feld \"Besamungs-Nr.\" die Nummer der Besamung ein.\n"
                               "Wenn es sich um eine Doppelbesamung ( = weitere Besamung\n"
                               "an einem der nächsten Tage) handelt,\n"
                               "geben Sie die Nummer der vorherigen Besamung ein.\n"
                               "Die Nummer muss zwischen 1 und 3 sein."));
        }
    });
    // The portion is shown in a QLabel, which has no double-click signal, so it is watched by the
    // filter like the edit fields.
    for (QWidget *w : {static_cast<QWidget *>(u.datum), static_cast<QWidget *>(u.nr),
             static_cast<QWidget *>(u.stier), static_cast<QWidget *>(u.hbNr),
             static_cast<QWidget *>(u.portion)})
        w->installEventFilter(this);
    resize(760, 470);
}

// Returning true swallows the event. The cases that need no bull list come first; past the check
// on d->qStiere the rest can rely on an open list.
bool TfrmBesamungen::eventFilter(QObject *watched, QEvent *event)
{
    // A double click stands for the "..." button and follows its enabled state, so a bought-in or
    // an already stored insemination gets no portion this way.
    if (watched == ui->portion && event->type() == QEvent::MouseButtonDblClick) {
        if (ui->portionWahl->isEnabled())
            Sicher([this] { PortionWaehlen(); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == ui->datum || watched == ui->nr)) {
        // Enter walks Datum -> Nummer -> Stier; it never stores a half entered insemination.
        return EnterZumFeld(this, static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::KeyPress && watched == ui->hbNr) {
        // The bull is complete: the next Enter stores, as after a bull taken from the list.
        return EnterFokus(ui->ok, static_cast<QKeyEvent *>(event));
    }
    // The list is missing before Init and closed by stierlisteLaden for a new own insemination,
    // where the bull comes from the portion. Keys then get the dialog's normal handling.
    if (watched != ui->stier || !d->qStiere || !d->qStiere->isOpen())
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        // The arrows move the list's row while the focus stays in the edit field. The flag records
        // that the row was picked on purpose, so Enter takes it even if the typed text does not
        // match.
        case Qt::Key_Up:
            d->qStiere->prior();
            d->stierPerPfeil = true;
            return true;
        case Qt::Key_Down:
            d->qStiere->next();
            d->stierPerPfeil = true;
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter with Ctrl or Alt is not meant for the list and goes on to the normal handling.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            // The list's bull is taken when it is the one typed or chosen with the arrows, and
            // the next Enter stores the insemination. A bull the list does not hold stays as
            // typed and its herd-book number comes next.
            db::DataSet &s = *d->qStiere;
            const QString text = ui->stier->text().trimmed();
            // With "hu" typed and the list on "HUGO" the prefix fits and the bull is taken. With
            // "hux" typed no row fits, the list stays where it was, and this comparison keeps that
            // unrelated row from being taken. An empty field without arrow keys also counts as not
            // found.
            const bool gefunden = !s.isEmpty()
                && (d->stierPerPfeil
                    || (!text.isEmpty()
                        && s.field(QStringLiteral("STIER"))
                               .asString()
                               .startsWith(text, Qt::CaseInsensitive)));
            if (gefunden) {
                Sicher([this] { stierUebernehmen(); });
                ui->ok->setFocus(Qt::OtherFocusReason);
            } else {
                ui->hbNr->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // Typing locates the bull whose name begins with the text.
        const QString text = ui->stier->text().trimmed();
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys that produce no text, such as Shift, leave both the flag and the list row alone.
        // Without this check releasing one of them would start a new search.
        if (!key->text().isEmpty()) // typed or deleted: the text decides again
            d->stierPerPfeil = false;
        if (!text.isEmpty() && !key->text().isEmpty()) {
            db::DataSet &q = *d->qStiere;
            const int spalte = q.fieldIndex(QStringLiteral("STIER"));
            // The first match in list order wins: for "hu" a list with HUBER and HUGO stops at
            // HUBER, as it is sorted by STIER. Values are read by row number, so the current row
            // moves only on a match and otherwise stays.
            for (int row = 0; row < q.rowCount(); ++row) {
                if (db::Field(QString(), q.value(row, spalte))
                        .asString()
                        .startsWith(text, Qt::CaseInsensitive)) {
                    q.setCurrentRow(row);
                    break;
                }
            }
        }
    }
    // The release is not swallowed, so the edit field still receives it.
    return QDialog::eventFilter(watched, event);
}

// The reference holds until the next Init, which replaces the data set with a new one.
db::DataSet &TfrmBesamungen::QBesamung() const
{
    return *d->qBesamung;
}

db::DataSet &TfrmBesamungen::QStiere() const
{
    return *d->qStiere;
}

int TfrmBesamungen::AktPortion() const
{
    return d->aktPortion;
}

// Empty when no portion is chosen or when portionAnzeigen did not find the chosen one.
QString TfrmBesamungen::PortionText() const
{
    return ui->portion->text();
}

QComboBox *TfrmBesamungen::Portionsteilung() const
{
    return ui->teilung;
}

QRadioButton *TfrmBesamungen::Eigenbesamung() const
{
    return ui->eigen;
}

QRadioButton *TfrmBesamungen::Fremdbesamung() const
{
    return ui->fremd;
}

TDBHVBaseEdit *TfrmBesamungen::StierEdit() const
{
    return ui->stier;
}

TDBHVDateEdit *TfrmBesamungen::DatumEdit() const
{
    return ui->datum;
}

QWidget *TfrmBesamungen::ScheinNrEdit() const
{
    return ui->scheinNr;
}

QPushButton *TfrmBesamungen::NaechsteButton() const
{
    return ui->naechste;
}

TBemerkungsWahl *TfrmBesamungen::Bemerkungen() const
{
    return ui->bemerkungen;
}

// Grows with each save on a transaction other than DM->TAStammdaten(), so several inseminations
// entered in one window add up. It is a reference into the dialog and must be read or copied
// before the dialog is destroyed.
const QList<TScheinNummer> &TfrmBesamungen::AusstehendeScheinNummern() const
{
    return d->ausstehend;
}
