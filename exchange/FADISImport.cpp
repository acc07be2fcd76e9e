/*
 * Runs an import of milk-recording data from a fixed-size dialog with a choice page and a progress
 * page. The constructor creates the engine first, then the widgets, then sets the option states
 * and shows the choice page. ImportClick copies the check marks into the engine, hooks the
 * progress callbacks to the bars and calls the engine directly, so the dialog is busy until the
 * result comes back. The log, the result message and the optional post-processing are then taken
 * from the state the engine holds after the run.
 */
#include "FADISImport.h"

#include "ADISImportAnzeige.h"
#include "FImportNachbearbeitung.h"
#include "MLPImport.h"

#include <controls/Meldungen.h>
#include <controls/ZeigeModal.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both for the dialog's help context and for the help button, so the two stay in step.
constexpr int kHilfeKontext = 5100;
// The values are the page indexes in the stack, so they must match the order in which aufbauen()
// adds the pages.
enum Seite { kDateiSeite = 0, kImportSeite = 1 };

} // namespace

struct TfrmADISImport::Private
{
    // Created once and used again for each import in this dialog, so options and callbacks are set
    // anew before a run.
    std::unique_ptr<exchange::MLPImport> import;
    QStackedWidget *seiten = nullptr;
    QLineEdit *datei = nullptr;
    QToolButton *waehlen = nullptr;
    // Keyed by the object name of the box. Looking up a name that is not in the map gives a null
    // pointer, so names used in the code must match the table in aufbauen().
    QMap<QString, QCheckBox *> optionen;
    QGroupBox *fortschritt = nullptr;
    QLabel *bereich = nullptr;
    QProgressBar *fortBereich = nullptr;
    QProgressBar *fortPosition = nullptr;
    QTextEdit *protokoll = nullptr;
    QPushButton *import_ = nullptr;
    QPushButton *schliessen = nullptr;
    QPushButton *zurueck = nullptr;
};

TfrmADISImport::TfrmADISImport(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("ADIS-ADED Import"));
    SetzeHilfeKontext(this, kHilfeKontext);
    d->import = std::make_unique<exchange::MLPImport>(DM->Datenbank());
    // A default that callers may replace or empty; ImportClick skips the step when it is empty.
    // The list is captured by reference and therefore has to outlive the modal call, which it does
    // as a parameter of the enclosing lambda.
    NachbearbeitungZeigen = [](QWidget *o, const std::vector<int> &neueTiere) {
        ZeigeModal(
            [&neueTiere](QWidget *owner) {
                return std::make_unique<TfrmImportNachbearbeitung>(owner, neueTiere);
            },
            o);
    };
    // The order matters: optionenFreigeben() and zeigeSeite() dereference widgets that aufbauen()
    // creates.
    aufbauen();
    optionenFreigeben();
    zeigeSeite(kDateiSeite);
}

TfrmADISImport::~TfrmADISImport() = default;

void TfrmADISImport::aufbauen()
{
    auto *haupt = new QVBoxLayout(this);
    d->seiten = new QStackedWidget(this);
    haupt->addWidget(d->seiten, 1);

    // Page 1: the file and what to import.
    auto *dateiSeite = new QWidget(d->seiten);
    auto *dLayout = new QVBoxLayout(dateiSeite);
    auto *dateiZeile = new QHBoxLayout;
    auto *dateiLabel = new QLabel(QStringLiteral("Datei"), dateiSeite);
    d->datei = new QLineEdit(dateiSeite);
    d->datei->setObjectName(QStringLiteral("ADISDatei"));
    dateiLabel->setBuddy(d->datei);
    d->waehlen = new QToolButton(dateiSeite);
    d->waehlen->setText(QStringLiteral("…"));
    d->waehlen->setToolTip(QStringLiteral("Wählen Sie die Datei aus"));
    dateiZeile->addWidget(dateiLabel);
    dateiZeile->addWidget(d->datei, 1);
    dateiZeile->addWidget(d->waehlen);
    dLayout->addLayout(dateiZeile);
    auto *optionen = new QGroupBox(QStringLiteral("Optionen"), dateiSeite);
    auto *oLayout = new QGridLayout(optionen);
    // One row per option: object name, caption, initial check mark and grid cell. Row 0 holds the
    // leading box of a column and the rows below depend on it; ONeuePM in row 1, column 1 thus
    // sits 20 pixels indented under OMLPDaten. A new dependent box must also be added to
    // optionenFreigeben().
    const struct
    {
        const char *name;
        const char *text;
        bool an;
        int zeile;
        int spalte;
    } boxen[] = {{"OStammdaten", "Stammdaten", false, 0, 0},
        {"ONeueTiere", "neue Tiere", false, 1, 0}, {"OBullen", "neue Bullen", false, 2, 0},
        {"ONeueBesamungen", "neue Besamungen", false, 3, 0},
        {"ONeueKalbungen", "neue Kalbungen", false, 4, 0}, {"OMLPDaten", "MLP-Daten", true, 0, 1},
        {"ONeuePM", "Neue PM", true, 1, 1}};
    for (const auto &b : boxen) {
        auto *box = new QCheckBox(QString::fromUtf8(b.text), optionen);
        box->setObjectName(QString::fromLatin1(b.name));
        box->setChecked(b.an);
        // The boxes that depend on another are indented under it.
        const bool unter = b.zeile > 0;
        auto *zelle = new QHBoxLayout;
        zelle->setContentsMargins(unter ? 20 : 0, 0, 0, 0);
        zelle->addWidget(box);
        oLayout->addLayout(zelle, b.zeile, b.spalte);
        d->optionen.insert(box->objectName(), box);
    }
    // The boxes occupy rows 0 to 4 at most; the empty row 5 takes up the spare height and keeps
    // them together at the top.
    oLayout->setRowStretch(5, 1);
    dLayout->addWidget(optionen, 1);
    d->seiten->addWidget(dateiSeite);

    // Page 2: progress and log.
    auto *importSeite = new QWidget(d->seiten);
    auto *iLayout = new QVBoxLayout(importSeite);
    d->fortschritt = new QGroupBox(QStringLiteral("Fortschritt"), importSeite);
    d->fortschritt->setObjectName(QStringLiteral("GroupBox2"));
    auto *fLayout = new QVBoxLayout(d->fortschritt);
    d->bereich = new QLabel(d->fortschritt);
    d->bereich->setObjectName(QStringLiteral("Label2"));
    d->fortBereich = new QProgressBar(d->fortschritt);
    d->fortPosition = new QProgressBar(d->fortschritt);
    // The range is 0 to 1 rather than 0 to 0, because Qt shows a progress bar whose minimum and
    // maximum are both 0 as a moving busy indicator.
    for (QProgressBar *p : {d->fortBereich, d->fortPosition}) {
        p->setTextVisible(false);
        p->setRange(0, 1);
        p->setValue(0);
    }
    fLayout->addWidget(d->bereich);
    fLayout->addWidget(d->fortBereich);
    fLayout->addWidget(d->fortPosition);
    iLayout->addWidget(d->fortschritt);
    auto *fehler = new QGroupBox(QStringLiteral("Fehlerprotokoll"), importSeite);
    auto *pLayout = new QVBoxLayout(fehler);
    d->protokoll = new QTextEdit(fehler);
    d->protokoll->setObjectName(QStringLiteral("Protokoll"));
    d->protokoll->setReadOnly(true);
    d->protokoll->setAcceptRichText(false);
    d->protokoll->setLineWrapMode(QTextEdit::NoWrap);
    d->protokoll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    d->protokoll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the standard menu of the text field: Qt now emits a signal instead, and the handler
    // below opens the German one.
    d->protokoll->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menue = new QMenu(d->protokoll);
    QAction *alles = menue->addAction(QStringLiteral("Alles markieren"));
    QAction *kopieren = menue->addAction(QStringLiteral("Kopieren"));
    kopieren->setShortcut(QKeySequence::Copy);
    connect(alles, &QAction::triggered, d->protokoll, &QTextEdit::selectAll);
    connect(kopieren, &QAction::triggered, d->protokoll, &QTextEdit::copy);
    connect(
        d->protokoll, &QWidget::customContextMenuRequested, this, [this, menue](const QPoint &pos) {
            // For a scroll area the position is relative to the viewport, not the outer frame, so
            // it is mapped from there.
            menue->popup(d->protokoll->viewport()->mapToGlobal(pos));
        });
    pLayout->addWidget(d->protokoll);
    iLayout->addWidget(fehler, 1);
    d->seiten->addWidget(importSeite);

    auto *knoepfe = new QHBoxLayout;
    auto *hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    d->zurueck = new QPushButton(QStringLiteral("< Zurück"), this);
    d->zurueck->setObjectName(QStringLiteral("Zurueck"));
    d->import_ = new QPushButton(QStringLiteral("Importieren"), this);
    d->import_->setObjectName(QStringLiteral("Import"));
    d->schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    d->schliessen->setObjectName(QStringLiteral("Schliessen"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. With this off, Enter goes to the import button, which is made the
    // default next.
    for (QPushButton *k : {hilfe, d->zurueck, d->import_, d->schliessen})
        k->setAutoDefault(false);
    d->import_->setDefault(true);
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(d->zurueck);
    knoepfe->addWidget(d->import_);
    knoepfe->addWidget(d->schliessen);
    haupt->addLayout(knoepfe);

    connect(hilfe, &QPushButton::clicked, this, Abgesichert([] { ZeigeHilfe(kHilfeKontext); }));
    connect(d->zurueck, &QPushButton::clicked, this, [this] { zeigeSeite(kDateiSeite); });
    connect(d->import_, &QPushButton::clicked, this, Abgesichert([this] { ImportClick(); }));
    connect(d->schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->waehlen, &QToolButton::clicked, this, Abgesichert([this] { dateiWaehlen(); }));
    // Only the two leading boxes affect others. The signal is clicked, which setChecked() does not
    // emit, so a check mark set from code leaves the dependent boxes as they are.
    for (const char *name : {"OStammdaten", "OMLPDaten"}) {
        connect(d->optionen.value(QString::fromLatin1(name)), &QCheckBox::clicked, this,
            &TfrmADISImport::optionenFreigeben);
    }
    setFixedSize(520, 420);
}

// Enables the dependent boxes according to their leading box. Disabling does not remove a check
// mark, so a selection comes back when the leading box is ticked again; ImportClick hands the
// marks to the engine whether or not their boxes are enabled.
void TfrmADISImport::optionenFreigeben()
{
    const bool stamm = d->optionen.value(QStringLiteral("OStammdaten"))->isChecked();
    for (const char *name : {"ONeueTiere", "OBullen", "ONeueBesamungen", "ONeueKalbungen"})
        d->optionen.value(QString::fromLatin1(name))->setEnabled(stamm);
    d->optionen.value(QStringLiteral("ONeuePM"))
        ->setEnabled(d->optionen.value(QStringLiteral("OMLPDaten"))->isChecked());
}

// Import is offered on the file page and the way back on the progress page, so the two buttons are
// not visible together.
void TfrmADISImport::zeigeSeite(int seite)
{
    d->seiten->setCurrentIndex(seite);
    d->zurueck->setVisible(seite == kImportSeite);
    d->import_->setVisible(seite == kDateiSeite);
}

// The option boxes are not in the list; during a run they are on the file page, which is hidden by
// then.
void TfrmADISImport::sperren(bool gesperrt)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             d->datei, d->waehlen, d->import_, d->schliessen, d->zurueck})
        w->setEnabled(!gesperrt);
}

void TfrmADISImport::dateiWaehlen()
{
    // Starts in the folder of the file already entered, or in Qt's default folder when the field
    // is empty. A cancelled dialog returns an empty name, and the field then keeps its text.
    const QString datei = QFileDialog::getOpenFileName(this, QStringLiteral("ADIS Datei auswählen"),
        d->datei->text().isEmpty() ? QString() : QFileInfo(d->datei->text()).absolutePath(),
        QStringLiteral("MLP Dateien (*.ads *.ADS *.vit *.VIT *.zip *.ZIP);;Alle "
                       "Dateien (*)"));
    if (!datei.isEmpty())
        d->datei->setText(datei);
}

int TfrmADISImport::ImportClick()
{
    const auto option = [this](const char *name) {
        return d->optionen.value(QString::fromLatin1(name))->isChecked();
    };
    // Asked before anything is locked or reset, so a refusal leaves the dialog on the file page as
    // it was.
    if (option("OStammdaten") && ZeigeFrage(ADISStammdatenWarnung(), 1) != ModalResult::Yes)
        return 1;

    sperren(true);
    // Unlocks on each way out, including an exception from the engine, which would otherwise leave
    // the buttons disabled. As the guard lives until the function returns, the controls stay
    // locked during the result message and the post-processing too.
    const auto entsperren = qScopeGuard([this] { sperren(false); });
    exchange::MLPImport &import = *d->import;
    import.setOptionen({.stammdaten = option("OStammdaten"),
        .neueTiere = option("ONeueTiere"),
        .neueBesamungen = option("ONeueBesamungen"),
        .neueKalbungen = option("ONeueKalbungen"),
        .neueBullen = option("OBullen"),
        .mlp = option("OMLPDaten"),
        .neuesPM = option("ONeuePM")});
    // A second import in the same dialog would otherwise start with the bars of the first.
    d->fortBereich->setValue(0);
    d->fortPosition->setValue(0);
    import.setFortschritt({.datei = [this](int p, int m) { fortDatei(p, m);
}
, .bereich = [this](const QString &b, int m, bool i) { fortBereich(b, m, i); },
  .position = [this](int p) { fortPosition(p); }
});
d->protokoll->clear();
// Switched before the engine call, since that call does not return until the import has ended.
zeigeSeite(kImportSeite);

// The trimmed path goes to the engine and into the message, so both speak of the same file.
const QString datei = d->datei->text().trimmed();
const int ergebnis = import.importDatei(datei);
d->protokoll->setPlainText(ADISProtokollText(import.protokoll()));
// The option is a copy, so it has to be written back to take effect. Starting from the current one
// keeps its other settings; only the tab stops for the log's columns change, to 10, 110 and 185.
QTextOption tabs = d->protokoll->document()->defaultTextOption();
tabs.setTabArray({10, 110, 185});
d->protokoll->document()->setDefaultTextOption(tabs);

// Read once, because both the wording of the message and the decision below depend on it.
const bool nachbearbeitung = import.nachbearbeitungNotwendig();
TImportMeldung meldung
    = ADISImportMeldung(ergebnis, import.importierteZeilen(), nachbearbeitung, datei);
ADISImportHinweiseAnfuegen(meldung, ergebnis, import.protokoll(), import.endezeileFehlt());
ZeigeMeldung(meldung.text, meldung.art, MsgDlgBtn::OK);
// Only a delivery that was kept may need post-processing; after -3 nothing of it exists.
if ((ergebnis == exchange::kImportFertig || ergebnis == exchange::kImportLesefehler)
    && nachbearbeitung && NachbearbeitungZeigen) {
    NachbearbeitungZeigen(this, import.neueTiere());
}
return ergebnis;
}

// Position 2 of 5 gives "Fortschritt: 2 von 5 Dateien". When the maximum is below the position, as
// with 1 of 0, the total is not usable and the plain title is shown.
void TfrmADISImport::fortDatei(int position, int max)
{
    d->fortschritt->setTitle(max < position
            ? QStringLiteral("Fortschritt")
            : QStringLiteral("Fortschritt: %1 von %2 Dateien").arg(position).arg(max));
}

// Starts a new area: shows its name, moves the area bar if asked and sets the position bar back to
// 0 with a new maximum.
void TfrmADISImport::fortBereich(const QString &bereich, int max, bool incr)
{
    d->bereich->setText(bereich);
    // Draws the label at once; an ordinary update would wait until control returns to the event
    // loop.
    d->bereich->repaint();
    // Read again on each call, as the number of areas belongs to the engine. At least 1, to keep
    // the bar out of Qt's busy display.
    d->fortBereich->setMaximum(std::max(1, d->import->bereichAnzahl()));
    // A maximum of -1 puts the area bar at 1 whatever it showed before and ignores incr. Otherwise
    // incr moves it one step, capped at the end: with 4 areas, 1 becomes 2 and 4 stays 4.
    if (max == -1) {
        d->fortBereich->setValue(1);
        d->fortPosition->setMaximum(1);
    } else {
        if (incr)
            d->fortBereich->setValue(
                std::min(d->fortBereich->value() + 1, d->fortBereich->maximum()));
        d->fortPosition->setMaximum(std::max(1, max));
    }
    d->fortPosition->setValue(0);
}

void TfrmADISImport::fortPosition(int position)
{
    // QProgressBar ignores a value beyond its maximum instead of limiting it. With a maximum of
    // 100, position 120 is therefore passed as 100 so that the bar fills.
    d->fortPosition->setValue(std::min(position, d->fortPosition->maximum()));
}

exchange::MLPImport &TfrmADISImport::Import() const
{
    // The engine belongs to the dialog; the reference is valid only as long as the dialog lives.
    return *d->import;
}

QLineEdit *TfrmADISImport::ADISDatei() const
{
    return d->datei;
}

QCheckBox *TfrmADISImport::Option(const QString &name) const
{
    // Null for a name that is not in the table of aufbauen().
    return d->optionen.value(name);
}

QTextEdit *TfrmADISImport::Protokoll() const
{
    return d->protokoll;
}

QStackedWidget *TfrmADISImport::Seiten() const
{
    return d->seiten;
}

QGroupBox *TfrmADISImport::FortschrittGruppe() const
{
    return d->fortschritt;
}

QLabel *TfrmADISImport::Bereich() const
{
    return d->bereich;
}

QProgressBar *TfrmADISImport::FortschrittBereich() const
{
    return d->fortBereich;
}

QProgressBar *TfrmADISImport::FortschrittPosition() const
{
    return d->fortPosition;
}

QPushButton *TfrmADISImport::Knopf(const QString &name) const
{
    // Searches by object name, so it finds the buttons that aufbauen() named; the help button has
    // no name and cannot be reached this way.
    return findChild<QPushButton *>(name);
}
