/*
 * Builds six settings pages, plus the path field that two of them use, and moves values between
 * their controls and the shared Einstellungen object. The pages follow one pattern: the
 * constructor creates and lays out the controls, SettingsRead fills them from the settings and
 * SettingsStore writes them back. SettingsRead has to come before SettingsStore, because storing
 * writes whatever the controls hold at that moment. The feeding page runs both directions from one
 * table, which also marks the values that are scaled. Widgets are owned through their Qt parents,
 * so nothing is deleted by hand.
 */
#include "FSettingSeiten.h"

#include "core/mainwindow/FHaupt.h"
#include "core/backup/FSicherungBasis.h"
#include "core/data/Grundeinstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Number of rows in the colour list. The row number itself is the stored setting and the argument
// of ListenMusterFarbe, so reordering rows would change the meaning of saved values.
constexpr int kMuster = 15;
// Row height in pixels; both the delegate's size hint and the fixed height of the list depend on
// it.
constexpr int kMusterHoehe = 21;

// The colour swatch of a list colour: a framed rectangle inset by 3 pixels.
class MusterDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints from the row number alone, since the items carry only empty texts. The background is
    // filled first, so the selection colour stays visible as a border around the swatch.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const bool gewaehlt = option.state & QStyle::State_Selected;
        painter->fillRect(
            option.rect, option.palette.color(gewaehlt ? QPalette::Highlight : QPalette::Base));
        painter->setPen(Qt::black);
        painter->setBrush(TfrmHaupt::ListenMusterFarbe(index.row()));
        // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence -4 rather than -3 on the right and bottom. A row 21 high gives a rectangle
        // of 14, drawn as 15 lines, which leaves 3 free above and 3 below.
        painter->drawRect(option.rect.adjusted(3, 3, -4, -4));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {60, kMusterHoehe};
    }
};

// The parent owns the label. Adding it to the layout of another widget, as the group boxes do,
// moves it to that widget.
QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Path edit

TPfadEdit::TPfadEdit(Art art, const QString &titel, const QString &hinweis, QWidget *parent)
    : QWidget(parent)
    , m_art(art)
    , m_titel(titel)
    , m_edit(new QLineEdit(this))
{
    // The hint goes only to the button's tooltip; the title is kept for the dialog that waehlen
    // opens later.
    auto *knopf = new QToolButton(this);
    knopf->setText(QStringLiteral("..."));
    knopf->setToolTip(hinweis);
    connect(knopf, &QToolButton::clicked, this, &TPfadEdit::waehlen);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(knopf);
}

// Blanks around a typed or pasted path are dropped here, so the pages store the trimmed path while
// the field keeps showing what was entered.
QString TPfadEdit::text() const
{
    return m_edit->text().trimmed();
}

void TPfadEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

// Opens a folder or a file dialog depending on the kind, starting at the path now in the field.
// The file filter lets every name through, so a program needs no particular extension.
void TPfadEdit::waehlen()
{
    const QString gewaehlt = m_art == Art::Ordner
        ? QFileDialog::getExistingDirectory(this, m_titel, text())
        : QFileDialog::getOpenFileName(this, m_titel, text(), QStringLiteral("Programme (*)"));
    // A cancelled dialog returns an empty string; the test keeps the previous path in that case.
    if (!gewaehlt.isEmpty())
        m_edit->setText(gewaehlt); // as the user chose it, without added quotes
}

// ---------------------------------------------------------------------------------------------
// Colours

TframeSettingFarben::TframeSettingFarben(QWidget *owner)
    : TframeSettingBase(owner)
    , MusterAuswahl(new QListWidget(this))
    , StatusIconSW(
          new QCheckBox(QStringLiteral("Status-Symbole bei Druck in Schwarz/Weiß drucken"), this))
    , VersteckeSymbolHintergrund(
          new QCheckBox(QStringLiteral("Hintergrund bei Symbolleiste ausblenden"), this))
{
    // setItemDelegate does not take ownership, so the list is passed as the parent and deletes the
    // delegate with itself.
    MusterAuswahl->setItemDelegate(new MusterDelegate(MusterAuswahl));
    // Holds because sizeHint gives the same size for every row; the view may then measure one item
    // instead of all of them.
    MusterAuswahl->setUniformItemSizes(true);
    for (int i = 0; i < kMuster; ++i)
        MusterAuswahl->addItem(QString());
    // Room for ten rows plus the frame at top and bottom: 21 * 10 = 210 pixels and twice the frame
    // width. The other five of the 15 rows are reached by scrolling.
    MusterAuswahl->setFixedSize(120, kMusterHoehe * 10 + 2 * MusterAuswahl->frameWidth());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Listenfarbe:"), this));
    layout->addWidget(MusterAuswahl);
    layout->addWidget(StatusIconSW);
    layout->addWidget(VersteckeSymbolHintergrund);
    layout->addStretch();
}

void TframeSettingFarben::SettingsRead()
{
    // A stored number outside 0 to 14 leaves the list without a current row.
    MusterAuswahl->setCurrentRow(Einstellungen->ListenMuster());
    StatusIconSW->setChecked(Einstellungen->GetValueBool(sStatusIconSW));
    VersteckeSymbolHintergrund->setChecked(
        Einstellungen->GetValueBool(sVersteckeSymbolHintergrund));
}

void TframeSettingFarben::SettingsStore()
{
    // Without a current row currentRow is -1; the stored colour is then left as it is instead of
    // being overwritten with an invalid index.
    if (MusterAuswahl->currentRow() >= 0)
        Einstellungen->SetListenMuster(MusterAuswahl->currentRow());
    Einstellungen->SetValueBool(sStatusIconSW, StatusIconSW->isChecked());
    Einstellungen->SetValueBool(
        sVersteckeSymbolHintergrund, VersteckeSymbolHintergrund->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Backup

TframeSettingSicherung::TframeSettingSicherung(QWidget *owner)
    : TframeSettingBase(owner)
    , Sicherungsverzeichnis(
          new TPfadEdit(TPfadEdit::Art::Ordner, QStringLiteral("Sicherungsverzeichnis"),
              QStringLiteral("Wählen Sie das Sicherungsverzeichnis aus"), this))
    , AutoSicherung(new QCheckBox(
          QStringLiteral("automatische Sicherung am Programmende (1 mal täglich)"), this))
    , AutoSicherungVerzeichnis(
          new TPfadEdit(TPfadEdit::Art::Ordner, QStringLiteral("Sicherungsverzeichnis"),
              QStringLiteral("Wählen Sie das Sicherungsverzeichnis aus"), this))
    , AutoSicherungAnzahl(new TEinstellungZahl(0, 2, 100, this))
{
    AutoSicherungAnzahl->setMaximumWidth(60);
    // The automatic backup controls are created as children of the page and move into this box
    // when its layout takes them. The manual folder stays outside, as it is a separate setting.
    auto *auto_ = new QGroupBox(this);
    auto *autoLayout = new QVBoxLayout(auto_);
    autoLayout->addWidget(AutoSicherung);
    autoLayout->addWidget(label(QStringLiteral("Sicherungsverzeichnis"), this));
    autoLayout->addWidget(AutoSicherungVerzeichnis);
    auto *anzahl = new QHBoxLayout;
    anzahl->addWidget(label(QStringLiteral("Max. Anzahl der zu verwendenden Sicherungen"), this));
    anzahl->addWidget(AutoSicherungAnzahl);
    anzahl->addStretch();
    autoLayout->addLayout(anzahl);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Sicherungsverzeichnis (manuelle Sicherung)"), this));
    layout->addWidget(Sicherungsverzeichnis);
    layout->addWidget(auto_);
    layout->addStretch();
}

void TframeSettingSicherung::SettingsRead()
{
    // The folder the backup really uses (the stored default is a Windows drive).
    Sicherungsverzeichnis->setText(SicherungsOrdner(
        Einstellungen->GetValueString(sSicherungsverzeichnis), Einstellungen->Datenverzeichnis()));
    AutoSicherung->setChecked(Einstellungen->GetValueBool(sAutoSicherungDo));
    AutoSicherungVerzeichnis->setText(Einstellungen->AutoSicherungVerzeichnis());
    AutoSicherungAnzahl->zeigeWert(Einstellungen->GetValueInt(sAutoSicherungAnzahl));
}

// Writes the folder as shown. Since SettingsRead puts the resolved folder into the field, that one
// becomes the stored value even if the user changed nothing.
void TframeSettingSicherung::SettingsStore()
{
    Einstellungen->SetValueString(sSicherungsverzeichnis, Sicherungsverzeichnis->text());
    Einstellungen->SetValueBool(sAutoSicherungDo, AutoSicherung->isChecked());
    Einstellungen->SetAutoSicherungVerzeichnis(AutoSicherungVerzeichnis->text());
    Einstellungen->SetValueInt(sAutoSicherungAnzahl, int(AutoSicherungAnzahl->wert()));
}

// ---------------------------------------------------------------------------------------------
// Updates

TframeSettingUpdates::TframeSettingUpdates(QWidget *owner)
    : TframeSettingBase(owner)
    , updateCheck(new QComboBox(this))
    , updateCheckDatum(new QLabel(this))
{
    // The entries must stay in the order of TUpdateIntervall, because the combo index is cast to
    // that type and back without a lookup.
    updateCheck->addItems(
        {QStringLiteral("Nie"), QStringLiteral("Jedes Monat"), QStringLiteral("Jedes halbe Jahr")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Automatische Prüfung auf Updates:"), updateCheck);
    form->addRow(QStringLiteral("Letzte Prüfung:"), updateCheckDatum);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
}

void TframeSettingUpdates::SettingsRead()
{
    updateCheck->setCurrentIndex(int(Einstellungen->UpdateIntervall()));
    const QDate letzte = Einstellungen->LastUpdateCheckDate();
    // An invalid date means that no check has been recorded. The label is for display only;
    // SettingsStore does not write the date.
    updateCheckDatum->setText(letzte.isValid() ? letzte.toString(QStringLiteral("dd.MM.yyyy"))
                                               : QStringLiteral("Noch nie"));
}

void TframeSettingUpdates::SettingsStore()
{
    const int pos = updateCheck->currentIndex();
    // Keeps an index outside the enum, such as -1 for no selection, from being cast and stored;
    // the old interval then remains.
    if (pos >= uiNie && pos <= uiHalbJahr)
        Einstellungen->SetUpdateIntervall(TUpdateIntervall(pos));
}

// ---------------------------------------------------------------------------------------------
// Milking system

TframeSettingAlpro::TframeSettingAlpro(QWidget *owner)
    : TframeSettingBase(owner)
    , AlproProg(new TPfadEdit(TPfadEdit::Art::Programm, QStringLiteral("iso32.exe Datei auswählen"),
          QStringLiteral("Wählen Sie das Programm iso32.exe aus"), this))
    , AlproSyncProg(
          new TPfadEdit(TPfadEdit::Art::Programm, QStringLiteral("AlproSync.exe Datei auswählen"),
              QStringLiteral("Wählen Sie das Programm AlproSync.exe aus"), this))
    , AlproPowerOff(
          new QCheckBox(QStringLiteral("PC nach automatischen Alpro Sync ausschalten"), this))
    , AutoSicherung(new QCheckBox(
          QStringLiteral("automatische Sicherung nach Synchronisierung (1 mal täglich)"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        label(QStringLiteral("Programm für Datenaustausch mit Alpro (iso32.exe)"), this));
    layout->addWidget(AlproProg);
    layout->addWidget(label(QStringLiteral("Alpro Sync Programm (AlproSync.exe)"), this));
    layout->addWidget(AlproSyncProg);
    layout->addWidget(AlproPowerOff);
    layout->addWidget(AutoSicherung);
    layout->addStretch();
}

// The paths are shown as stored, with no test whether the programs exist.
void TframeSettingAlpro::SettingsRead()
{
    AlproProg->setText(Einstellungen->GetValueString(sAlproProg));
    AlproSyncProg->setText(Einstellungen->GetValueString(sAlproSync));
    AlproPowerOff->setChecked(Einstellungen->GetValueBool(sAlproPowerOff));
    AutoSicherung->setChecked(Einstellungen->GetValueBool(sAlproSicherung));
}

void TframeSettingAlpro::SettingsStore()
{
    Einstellungen->SetValueString(sAlproProg, AlproProg->text());
    Einstellungen->SetValueString(sAlproSync, AlproSyncProg->text());
    Einstellungen->SetValueBool(sAlproPowerOff, AlproPowerOff->isChecked());
    // Uses its own key, sAlproSicherung. The check box of the same name on the backup page writes
    // sAutoSicherungDo, so the two can be set independently.
    Einstellungen->SetValueBool(sAlproSicherung, AutoSicherung->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Milking

TframeSettingMelken::TframeSettingMelken(QWidget *owner)
    : TframeSettingBase(owner)
    , nTankKalbung(new TEinstellungZahl(0, 0, 1000, this))
    , Mindermenge(new TEinstellungZahl(0, 0, 99, this))
{
    // Each row reads as one sentence with the number field in the middle column; the texts before
    // and after it belong together.
    auto *raster = new QGridLayout;
    raster->addWidget(label(QStringLiteral("Die ersten"), this), 0, 0);
    raster->addWidget(nTankKalbung, 0, 1);
    raster->addWidget(label(QStringLiteral("Tage nach Kalbung nicht in Tank melken"), this), 0, 2);
    raster->addWidget(label(QStringLiteral("Warnung Mindermenge bei"), this), 1, 0);
    raster->addWidget(Mindermenge, 1, 1);
    raster->addWidget(label(QStringLiteral("% von 7-Tage Schnitt"), this), 1, 2);
    nTankKalbung->setMaximumWidth(60);
    Mindermenge->setMaximumWidth(60);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addStretch();
}

void TframeSettingMelken::SettingsRead()
{
    nTankKalbung->zeigeWert(Einstellungen->GetValueInt(sMelkenNTankKalbung));
    Mindermenge->zeigeWert(Einstellungen->GetValueInt(sMelkenMindermenge));
}

// Both settings are whole numbers, one in days and one in percent, so the conversion to int needs
// no scaling or rounding here.
void TframeSettingMelken::SettingsStore()
{
    Einstellungen->SetValueInt(sMelkenNTankKalbung, int(nTankKalbung->wert()));
    Einstellungen->SetValueInt(sMelkenMindermenge, int(Mindermenge->wert()));
}

// ---------------------------------------------------------------------------------------------
// Feeding

namespace {

// Ties one number field of the feeding page to its setting. The field is a pointer to member, so a
// single constant table works for any instance of the page.
struct Futterzeile
{
    TEinstellungZahl *TframeSettingFuetterung::*edit;
    TSettingsValue wert;
    bool kg; // stored in hundredths of a kg
};

// SettingsRead and SettingsStore both walk this table, so a field missing here would be neither
// loaded nor saved. The last column has to agree with the unit the setting is stored in; a wrong
// flag would shift the value by a factor of 100.
const Futterzeile kFutterzeilen[] = {
    {&TframeSettingFuetterung::MinMengeStart, sFutterMinMengeStart, true},
    {&TframeSettingFuetterung::KalbZiel, sFutterKalbZiel, true},
    {&TframeSettingFuetterung::KalbTage, sFutterKalbTage, false},
    {&TframeSettingFuetterung::KalbTageEx, sFutterKalbTageEx, false},
    {&TframeSettingFuetterung::MinMenge, sFutterMinMenge, true},
    {&TframeSettingFuetterung::MaxMenge, sFutterMaxMenge, true},
    {&TframeSettingFuetterung::MinDiff, sFutterMinDiff, true},
    {&TframeSettingFuetterung::TrockenTage, sFutterTrockenTage, false},
    {&TframeSettingFuetterung::WarnungAbruf, sFutterWarnung, false},
};

} // namespace

// The fields flagged as kg in kFutterzeilen are created with 2 as first argument, the day and
// percent fields with 0; the two places have to be kept in step.
TframeSettingFuetterung::TframeSettingFuetterung(QWidget *owner)
    : TframeSettingBase(owner)
    , MinMengeStart(new TEinstellungZahl(2, 0, 100, this))
    , KalbZiel(new TEinstellungZahl(2, 0, 100, this))
    , KalbTage(new TEinstellungZahl(0, 0, 100, this))
    , KalbTageEx(new TEinstellungZahl(0, 0, 100, this))
    , MinMenge(new TEinstellungZahl(2, 0, 100, this))
    , MaxMenge(new TEinstellungZahl(2, 0, 100, this))
    , MinDiff(new TEinstellungZahl(2, 0, 100, this))
    , TrockenTage(new TEinstellungZahl(0, 0, 100, this))
    , WarnungAbruf(new TEinstellungZahl(0, 0, 100, this))
{
    // Builds one titled box with a row per pair of text and field. The optional last argument is
    // put behind the field in every row of the box; only the monitoring box uses it. The caller
    // still has to add the returned box to the page layout.
    const auto gruppe
        = [this](const QString &titel, const QList<QPair<QString, TEinstellungZahl *>> &zeilen,
              const QString &nach = {}) {
              auto *g = new QGroupBox(titel, this);
              auto *raster = new QGridLayout(g);
              int r = 0;
              for (const auto &[text, edit] : zeilen) {
                  edit->setMaximumWidth(70);
                  raster->addWidget(label(text, this), r, 0);
                  raster->addWidget(edit, r, 1);
                  if (!nach.isEmpty())
                      raster->addWidget(label(nach, this), r, 2);
                  ++r;
              }
              // The empty fourth column takes up the spare width, so the fields stay next to their
              // texts when the page grows.
              raster->setColumnStretch(3, 1);
              return g;
          };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe(QStringLiteral(" 1. Phase: Direkt nach der Kalbung "),
        {{QStringLiteral("Start-Menge: (kg)"), MinMengeStart},
            {QStringLiteral("Ziel-Menge: (kg)"), KalbZiel},
            {QStringLiteral("Zielmenge am Tag"), KalbTage},
            {QStringLiteral("Mindestmenge bis Tag"), KalbTageEx}}));
    layout->addWidget(gruppe(QStringLiteral(" 2. Phase: Laufende Laktation "),
        {{QStringLiteral("Mindest-Menge: (kg)"), MinMenge},
            {QStringLiteral("Maximal-Menge: (kg)"), MaxMenge},
            {QStringLiteral("Mindest-Differenz für Rationsänderung: (kg)"), MinDiff}}));
    layout->addWidget(gruppe(QStringLiteral("3. Phase: Trockenstellen"),
        {{QStringLiteral("Tage vor Trockenstellen Menge schrittweise auf Null reduzieren"),
            TrockenTage}}));
    layout->addWidget(gruppe(QStringLiteral("Überwachung"),
        {{QStringLiteral("Warnung bei Abruf von weniger als"), WarnungAbruf}},
        QStringLiteral("% der Ration")));
    layout->addStretch();
}

// Amounts are divided by 100.0, not 100, to keep the fraction: a stored 250 is shown as 2.5. Days
// and percentages are passed on unchanged.
void TframeSettingFuetterung::SettingsRead()
{
    for (const Futterzeile &z : kFutterzeilen) {
        const int gespeichert = Einstellungen->GetValueInt(z.wert);
        (this->*z.edit)->zeigeWert(z.kg ? gespeichert / 100.0 : gespeichert);
    }
}

// The reverse of SettingsRead for the same rows: 2.5 kg goes back as 250.
void TframeSettingFuetterung::SettingsStore()
{
    for (const Futterzeile &z : kFutterzeilen) {
        const double wert = (this->*z.edit)->wert();
        // Amounts are rounded because the product can fall just below the whole number: 0.29 * 100
        // gives 28.999..., which int alone would cut to 28 instead of 29. The other values are
        // simply converted to int.
        Einstellungen->SetValueInt(z.wert, int(z.kg ? std::lround(wert * 100) : wert));
    }
}
