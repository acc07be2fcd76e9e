/*
 * Connects three settings pages to their storage: the farm data page copies values between widgets
 * and the global settings object, while the two list pages show database rows in a grid and leave
 * editing to modal dialogs. For a list page SetTransaction has to come first, since it creates the
 * dataset that SettingsRead opens. Button clicks then run through SeitenAktion into the shared
 * handlers of TframeSettingListe, which call the page's own bearbeiten or loeschFrage and reload
 * the grid after a change. The dialogs work in the dataset's transaction, so the reload sees their
 * rows before anything is committed.
 */
#include "FSettingBetrieb.h"

#include "FBetriebsgruppe.h"
#include "FBetriebsstaette.h"
#include "core/data/Grundeinstellungen.h"

#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/ZeigeModal.h>
#include <db/DataSet.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A 'T'/'F' flag as a check box.
GridColumn flagSpalte(const QString &feld, const QString &titel, int breite)
{
    // A column without a caption also loses its resize handle: the GV flag, for example, is passed
    // an empty title and stays 30 wide, while STANDARD with its caption can be resized.
    return {.name = feld,
        .caption = titel,
        .width = breite,
        .resizable = !titel.isEmpty(),
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = QStringLiteral("T"),
        .uncheckedValue = QStringLiteral("F")};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Farm

TframeSettingBetrieb::TframeSettingBetrieb(QWidget *owner)
    : TframeSettingBase(owner)
    , BetriebName(new QLineEdit(this))
    , BetriebAdresse(new QLineEdit(this))
    , BetriebPLZ(new QLineEdit(this))
    , BetriebOrt(new QLineEdit(this))
    , BetriebFlache(new TEinstellungZahl(2, 0, 10000, this))
    , Wahrung(new QComboBox(this))
    , BerechZeit(new QComboBox(this))
    , KNRAnzeige(new QComboBox(this))
{
    // The limit also holds for text set by code, so a longer stored value is cut to five
    // characters when it is shown.
    BetriebPLZ->setMaxLength(5);
    BetriebPLZ->setMaximumWidth(70);
    BetriebFlache->setMaximumWidth(100);
    // The position of an entry is its stored value: SettingsRead casts the enum to an index and
    // SettingsStore casts it back. Entries here and enumerators of Waehrung must therefore keep
    // the same order.
    Wahrung->addItems({QStringLiteral("EUR"), QStringLiteral("DEM"), QStringLiteral("ATS")});
    // The same coupling by position applies to TZeitraumBerechnungen. Choosing "letzten 5 Jahre"
    // gives index 2 and stores the enumerator with value 2, so a new entry in the middle would
    // shift the meaning of values already saved.
    BerechZeit->addItems(
        {QStringLiteral("alle Daten verwenden"), QStringLiteral("letzten 10 Jahre"),
            QStringLiteral("letzten 5 Jahre"), QStringLiteral("letzten 3 Jahre"),
            QStringLiteral("letzten 2 Jahre"), QStringLiteral("letztes Jahr")});
    // The entries are samples of the display length: index 0 stands for three digits, index 1 for
    // six.
    KNRAnzeige->addItems({QStringLiteral("123"), QStringLiteral("123456")});

    auto *ort = new QHBoxLayout;
    ort->addWidget(BetriebPLZ);
    ort->addWidget(BetriebOrt);
    auto *flaeche = new QHBoxLayout;
    flaeche->addWidget(BetriebFlache);
    flaeche->addWidget(new QLabel(QStringLiteral("ha"), this));
    flaeche->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), BetriebName);
    form->addRow(QStringLiteral("Adresse:"), BetriebAdresse);
    form->addRow(QStringLiteral("PLZ/Ort:"), ort);
    form->addRow(QStringLiteral("Fläche:"), flaeche);
    form->addRow(QStringLiteral("Standardwährung"), Wahrung);
    form->addRow(QStringLiteral("Zeitraum für Berechnungen"), BerechZeit);
    form->addRow(QStringLiteral("KNR Anzeige"), KNRAnzeige);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
}

void TframeSettingBetrieb::SettingsRead()
{
    BetriebName->setText(Einstellungen->GetValueString(sBetriebName));
    BetriebAdresse->setText(Einstellungen->GetValueString(sBetriebAdresse));
    BetriebPLZ->setText(Einstellungen->GetValueString(sBetriebPLZ));
    BetriebOrt->setText(Einstellungen->GetValueString(sBetriebOrt));
    BetriebFlache->zeigeWert(Einstellungen->GetValueExtended(sBetriebFlaeche));
    // An index outside the list leaves the combo box without a selection (-1), which SettingsStore
    // recognizes and skips.
    Wahrung->setCurrentIndex(int(Einstellungen->Standardwaehrung()));
    BerechZeit->setCurrentIndex(int(Einstellungen->ZeitraumBerechnungen()));
    // Lengths other than 6 are shown as the three-digit entry, and storing the page then writes 3.
    KNRAnzeige->setCurrentIndex(Einstellungen->KNRLaenge() == 6 ? 1 : 0);
}

// Writes the whole page, changed or not, so the widgets must have been filled by SettingsRead
// before; otherwise blank fields would replace the stored values.
void TframeSettingBetrieb::SettingsStore()
{
    Einstellungen->SetValueString(sBetriebName, BetriebName->text());
    Einstellungen->SetValueString(sBetriebAdresse, BetriebAdresse->text());
    Einstellungen->SetValueString(sBetriebPLZ, BetriebPLZ->text());
    Einstellungen->SetValueString(sBetriebOrt, BetriebOrt->text());
    Einstellungen->SetValueExtended(sBetriebFlaeche, BetriebFlache->wert());
    // With no selection the cast would produce an enumerator of -1, so the stored currency is left
    // as it is.
    if (Wahrung->currentIndex() >= 0)
        Einstellungen->SetStandardwaehrung(Waehrung(Wahrung->currentIndex()));
    if (BerechZeit->currentIndex() >= 0)
        Einstellungen->SetZeitraumBerechnungen(TZeitraumBerechnungen(BerechZeit->currentIndex()));
    // The index is translated to a digit count here, unlike the two lists above: 1 becomes 6,
    // everything else 3.
    Einstellungen->SetKNRLaenge(KNRAnzeige->currentIndex() == 1 ? 6 : 3);
}

// ---------------------------------------------------------------------------------------------
// The two list pages

TframeSettingListe::TframeSettingListe(const QString &was, QWidget *owner)
    : TframeSettingBase(owner)
    , m_grid(new THVDBcxGrid(this))
    , m_hinzu(new QPushButton(QStringLiteral("Hinzufügen"), this))
    , m_bearbeiten(new QPushButton(QStringLiteral("Bearbeiten"), this))
    , m_entfernen(new QPushButton(QStringLiteral("Entfernen"), this))
{
    m_hinzu->setToolTip(was + QStringLiteral(" hinzufügen"));
    m_bearbeiten->setToolTip(was + QStringLiteral(" bearbeiten"));
    m_entfernen->setToolTip(was + QStringLiteral(" entfernen"));
    m_grid->setEmptyText(QStringLiteral("< Keine Daten vorhanden >"));
    // Cells take no typing; rows change only through the dialog that bearbeiten opens.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Builds the slot for a button from a member function pointer, so that each action runs inside
    // SeitenAktion. The pointer is captured by value because the slot outlives this constructor,
    // and the slot takes no arguments, so signal parameters are dropped.
    const auto sicher = [this](void (TframeSettingListe::*aktion)()) {
        return [this, aktion] { SeitenAktion([this, aktion] { (this->*aktion)(); }); };
    };
    connect(m_hinzu, &QPushButton::clicked, this, sicher(&TframeSettingListe::HinzuClick));
    connect(
        m_bearbeiten, &QPushButton::clicked, this, sicher(&TframeSettingListe::BearbeitenClick));
    connect(m_entfernen, &QPushButton::clicked, this, sicher(&TframeSettingListe::EntfernenClick));
    // Opening a row does the same as "Bearbeiten" and goes by the dataset's current record, not by
    // anything the signal carries.
    connect(m_grid, &THVDBcxGrid::rowOpened, this, sicher(&TframeSettingListe::BearbeitenClick));

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_hinzu);
    knoepfe->addWidget(m_bearbeiten);
    knoepfe->addWidget(m_entfernen);
    knoepfe->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(knoepfe);
}

// Defined here because the header only forward-declares db::DataSet, and unique_ptr needs the
// complete type to delete it.
TframeSettingListe::~TframeSettingListe() = default;

// Creates the dataset and attaches it to the grid without opening it; the query first runs in
// SettingsRead. The transaction has to outlive the page's dataset, which works on it.
void TframeSettingListe::datenBinden(db::Transaction &transaktion, const db::DataSetSql &sql)
{
    m_daten = std::make_unique<db::DataSet>(transaktion);
    m_daten->setSql(sql);
    m_daten->setKeyFields({QStringLiteral("ID")});
    m_grid->setDataSet(*m_daten);
}

// Needs the dataset from datenBinden, as the pointer is not checked. Closing first makes a
// repeated read run the query again instead of keeping the old rows.
void TframeSettingListe::SettingsRead()
{
    m_daten->close();
    m_daten->open();
}

// The id -1 asks the dialog for a new row. After a cancel nothing is reloaded and the grid keeps
// its position.
void TframeSettingListe::HinzuClick()
{
    if (bearbeiten(-1))
        DatenNeuLaden();
}

// In an empty list there is no current record to read, so the id falls back to -1 and "Bearbeiten"
// acts like "Hinzufügen".
void TframeSettingListe::BearbeitenClick()
{
    const int id = m_daten->isEmpty() ? -1 : m_daten->field(QStringLiteral("ID")).asInt(-1);
    if (bearbeiten(id))
        DatenNeuLaden();
}

// The derived page supplies only the question; asking and deleting both happen in DeleteConfirmed,
// and only its success triggers the reload.
void TframeSettingListe::EntfernenClick()
{
    if (DeleteConfirmed(*m_daten, loeschFrage()))
        DatenNeuLaden();
}

void TframeSettingListe::DatenNeuLaden()
{
    // The id must be read before close(), while there is still a current record. After an edit
    // this is the edited row; after an insert it is the row that was current before the dialog
    // opened.
    const int id = m_daten->isEmpty() ? 0 : m_daten->field(QStringLiteral("ID")).asInt(0);
    m_daten->close();
    m_daten->open();
    LocateInteger(*m_daten, QStringLiteral("ID"), id);
}

// ---------------------------------------------------------------------------------------------
// Farm groups

TframeSettingBetriebsgruppen::TframeSettingBetriebsgruppen(QWidget *owner)
    : TframeSettingListe(QStringLiteral("Betriebsgruppe"), owner)
{
}

// The binding comes before the columns, which refer to fields of this query by name.
void TframeSettingBetriebsgruppen::SetTransaction(db::Transaction &transaktion)
{
    datenBinden(transaktion, BetriebsgruppenSql());
    m_grid->addColumn(flagSpalte(QStringLiteral("GV"), {}, 30));
    m_grid->addColumn({.name = QStringLiteral("BEZEICHNUNG"),
        .caption = QStringLiteral("Bezeichnung"),
        .width = 200});
    m_grid->addColumn(
        {.name = QStringLiteral("BNR"), .caption = QStringLiteral("Betriebsnummer"), .width = 150});
}

bool TframeSettingBetriebsgruppen::bearbeiten(int id)
{
    // The dialog has this page as parent but is owned by the unique_ptr, so it is gone when the
    // method returns instead of piling up under the page.
    auto dialog = std::make_unique<TfrmBetriebsgruppe>(this);
    // Handing over the dataset's own transaction lets DatenNeuLaden show the posted row while the
    // settings dialog can still discard it.
    dialog->Init(m_daten->transaction(), id);
    return dialog->exec() == QDialog::Accepted;
}

QString TframeSettingBetriebsgruppen::loeschFrage() const
{
    return QStringLiteral("Wollen Sie diese Gruppe wirklich löschen?");
}

// ---------------------------------------------------------------------------------------------
// Farm sites

TframeSettingBetriebsstaetten::TframeSettingBetriebsstaetten(QWidget *owner)
    : TframeSettingListe(QStringLiteral("Betriebsstätte"), owner)
{
}

void TframeSettingBetriebsstaetten::SetTransaction(db::Transaction &transaktion)
{
    datenBinden(transaktion, BetriebsstaettenSql());
    m_grid->addColumn(
        flagSpalte(QStringLiteral("STANDARD"), QStringLiteral("Standard-Betriebsstätte"), 150));
    m_grid->addColumn({.name = QStringLiteral("BEZEICHNUNG"),
        .caption = QStringLiteral("Bezeichnung"),
        .width = 140});
    m_grid->addColumn(
        {.name = QStringLiteral("BNR"), .caption = QStringLiteral("Betriebsnummer"), .width = 120});
    // The group's name comes from the query, not from the group page, which is why showEvent has
    // to reload it.
    m_grid->addColumn({.name = QStringLiteral("GRP_BEZEICHNUNG"),
        .caption = QStringLiteral("Gruppe"),
        .width = 120});
    m_grid->addColumn(flagSpalte(QStringLiteral("GV"), {}, 30));
}

// Dereferences m_gruppen, so SetBetriebsgruppenDS must have been called with a dataset before a
// site can be added or edited.
bool TframeSettingBetriebsstaetten::bearbeiten(int id)
{
    auto dialog = std::make_unique<TfrmBetriebsstaette>(this);
    dialog->Init(m_daten->transaction(), *m_gruppen, id);
    return dialog->exec() == QDialog::Accepted;
}

QString TframeSettingBetriebsstaetten::loeschFrage() const
{
    return QStringLiteral("Wollen Sie diese Betriebsstätte wirklich löschen?");
}

// The page can be shown before SetTransaction or SettingsRead has run, so a missing or closed
// dataset skips the reload. Going through DatenNeuLaden keeps the selected site across page
// changes.
void TframeSettingBetriebsstaetten::showEvent(QShowEvent *event)
{
    TframeSettingListe::showEvent(event);
    // The group page may have renamed or renumbered a group meanwhile.
    if (m_daten && m_daten->isOpen())
        SeitenAktion([this] { DatenNeuLaden(); });
}
