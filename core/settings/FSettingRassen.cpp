/*
 * Maintains the breeds in use and their fertility day counts. A breed counts as in use while
 * VERWENDET is 'T', so adding and removing only switch that flag and the row itself stays in
 * T_RASSEN. The breeds page owns a data set of the used breeds; the fertility page binds its edits
 * to a data set passed to it and shows the breed its cursor stands on. The add dialog works in the
 * transaction of the breeds page, marks the chosen breed and returns its ID, after which the list
 * is reloaded.
 */
#include "FSettingRassen.h"

#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <db/DataSet.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Breeds are chosen from the stored list, never added or deleted here.
db::TableDef rassenTabelle()
{
    return {.table = QStringLiteral("T_RASSEN"),
        .columns
        = {QStringLiteral("BEZEICHNUNG"), QStringLiteral("VERWENDET"), QStringLiteral("RASSE_KURZ"),
            QStringLiteral("KALB_BESAMEN_ANZEIGEN"), QStringLiteral("NAECHSTES_RINDERN"),
            QStringLiteral("KUH_BESAMEN_ANZEIGEN"), QStringLiteral("TRAECHTIG_UNTERSUCHUNG"),
            QStringLiteral("TROCKENSTELLEN"), QStringLiteral("SOLL_KALBEN")},
        .where = QStringLiteral("VERWENDET = 'T'"),
        .orderBy = QStringLiteral("BEZEICHNUNG"),
        .selectList = QStringLiteral("ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                                     "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, "
                                     "KUH_BESAMEN_ANZEIGEN, TRAECHTIG_UNTERSUCHUNG, "
                                     "TROCKENSTELLEN, SOLL_KALBEN"),
        .canInsert = false,
        .canRemove = false};
}

// Shared by the breeds page and the add dialog, so both lists look alike.
GridColumn rasseSpalte()
{
    return {
        .name = QStringLiteral("BEZEICHNUNG"), .caption = QStringLiteral("Rasse"), .width = 250};
}

// The fertility page's rows: label before, field, label after, range.
struct Tageszeile
{
    const char16_t *vor;
    // Serves as the edit's object name too, from which SetRassenInfo takes the field to bind.
    const char16_t *feld;
    const char16_t *nach;
    // Upper limit in days; the lower one is 1 for all rows.
    int max;
};
// SOLL_KALBEN has to stay last: the constructor takes the last edit as SollKalben and puts the
// calculation button into the last row.
constexpr Tageszeile kTageszeilen[] = {
    {u"Kälber mit", u"KALB_BESAMEN_ANZEIGEN", u"Tagen zum besamen anzeigen", 1000},
    {u"nächstes Rindern", u"NAECHSTES_RINDERN", u"Tage nach Besamung", 50},
    {u"Kühe mit", u"KUH_BESAMEN_ANZEIGEN", u"Tagen nach Kalbung zum bes. anzeigen", 300},
    {u"Trächtigkeitsuntersuchung", u"TRAECHTIG_UNTERSUCHUNG", u"Tage nach Besamung", 300},
    {u"trockenstellen mit", u"TROCKENSTELLEN", u"Tagen nach Besamung", 500},
    {u"soll kalben mit", u"SOLL_KALBEN", u"Tagen nach Besamung", 600},
};

// Per calving of a cow of the breed after the start of the period: the longest gestation
// strictly between 270 and 320 days over the inseminations before it.
const QString kTragezeiten
    = QStringLiteral("SELECT COUNT(*), SUM(D) FROM (SELECT K.ID, MAX(K.DATUM - B.DATUM) AS D "
                     "FROM T_KALBUNGEN K JOIN T_STAMMDATEN S ON S.ID = K.TIER "
                     "JOIN T_BESAMUNGEN B ON B.TIER = K.TIER AND B.DATUM < K.DATUM "
                     "WHERE S.GESCHLECHT = 'W' AND S.RASSE = :RASSE AND K.DATUM > :START "
                     "AND K.DATUM - B.DATUM > 270 AND K.DATUM - B.DATUM < 320 GROUP BY K.ID)");

} // namespace

// ---------------------------------------------------------------------------------------------
// Breeds

TframeSettingRassen::TframeSettingRassen(QWidget *owner)
    : TframeSettingBase(owner)
    , m_grid(new THVDBcxGrid(this))
{
    m_grid->setEmptyText(QStringLiteral("< Keine Rasse eingestellt >"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->addColumn(rasseSpalte());
    auto *hinzu = new QPushButton(QStringLiteral("Hinzufügen"), this);
    auto *entf = new QPushButton(QStringLiteral("Entfernen"), this);
    connect(hinzu, &QPushButton::clicked, this,
        [this] { SeitenAktion([this] { RasseHinzuClick(); }); });
    connect(
        entf, &QPushButton::clicked, this, [this] { SeitenAktion([this] { RasseEntfClick(); }); });

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(hinzu);
    knoepfe->addWidget(entf);
    knoepfe->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Im Programm verwendbare Rassen"), this));
    layout->addWidget(m_grid);
    layout->addLayout(knoepfe);
}

// Defined where db::DataSet is complete, which the owning pointer needs for deleting it.
TframeSettingRassen::~TframeSettingRassen() = default;

// Has to come before the first load or store, as m_rassen is null until then.
void TframeSettingRassen::SetTransaction(db::Transaction &transaktion)
{
    m_rassen = std::make_unique<db::DataSet>(transaktion);
    m_rassen->setTable(rassenTabelle());
    m_grid->setDataSet(*m_rassen);
}

void TframeSettingRassen::SettingsRead()
{
    RassenLaden(-1);
}

// Day counts typed but not yet posted are a pending edit of this data set, so posting it stores
// them as well.
void TframeSettingRassen::SettingsStore()
{
    SafePost(*m_rassen);
}

// Runs the query again and returns to the breed with this ID; -1 keeps the current one. The reload
// is what makes a breed appear or vanish after its flag has changed.
void TframeSettingRassen::RassenLaden(int id)
{
    // Taken before the close below, which discards the current row.
    if (id == -1 && m_rassen->isOpen() && !m_rassen->isEmpty())
        id = m_rassen->field(QStringLiteral("ID")).asInt(-1);
    // Closing cancels a pending edit: what was typed on the fertility page is stored first.
    if (m_rassen->isOpen())
        SafePost(*m_rassen);
    m_rassen->close();
    m_rassen->open();
    // The combo gets its entries in the order of the data set. Its selection is left to UpdatePage
    // of the fertility page.
    if (m_rassenCombo) {
        m_rassenCombo->clear();
        const int spalte = m_rassen->fieldIndex(QStringLiteral("BEZEICHNUNG"));
        for (int row = 0; row < m_rassen->rowCount(); ++row)
            m_rassenCombo->addItem(db::toVariant(m_rassen->value(row, spalte)).toString());
    }
    // The cursor goes to the first row before the search, as the ID may no longer be in the list,
    // for example after a breed was removed.
    m_rassen->first();
    LocateInteger(*m_rassen, QStringLiteral("ID"), id);
}

void TframeSettingRassen::RasseHinzuClick()
{
    // A pending edit is stored before the dialog opens its own data set on the same table and
    // transaction.
    SafePost(*m_rassen);
    TfrmRasse dialog(this);
    dialog.Init(m_rassen->transaction());
    // GewaehlteRasse is the ID of the breed just marked, so the reload ends on it. After a cancel
    // nothing has changed and no reload is needed.
    if (dialog.exec() == QDialog::Accepted)
        RassenLaden(dialog.GewaehlteRasse());
}

void TframeSettingRassen::RasseEntfClick()
{
    if (m_rassen->isEmpty())
        return;
    if (ZeigeFrage(QStringLiteral("Wollen Sie diese Rasse wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    // Clearing the flag takes the breed out of this list and makes it available in the add dialog
    // again, with its day counts kept. Animals refer to a breed by its ID, so the row has to
    // remain.
    m_rassen->edit();
    m_rassen->setValue(QStringLiteral("VERWENDET"), QStringLiteral("F"));
    SafePost(*m_rassen);
    // The row no longer meets VERWENDET = 'T' and drops out with the reload.
    RassenLaden(-1);
}

// ---------------------------------------------------------------------------------------------
// Fertility

TframeSettingFruchtbarkeit::TframeSettingFruchtbarkeit(QWidget *owner)
    : TframeSettingBase(owner)
    , RassCombo(new QComboBox(this))
{
    auto *rasse = new QGroupBox(QStringLiteral("Rasse:"), this);
    auto *rasseLayout = new QHBoxLayout(rasse);
    rasseLayout->addWidget(RassCombo);
    // Reacts to the user's choice alone; UpdatePage can set the index without moving the cursor of
    // the data set.
    connect(RassCombo, &QComboBox::activated, this,
        [this](int index) { SeitenAktion([this, index] { RassComboSelect(index); }); });

    auto *raster = new QGridLayout;
    int zeile = 0;
    for (const Tageszeile &z : kTageszeilen) {
        auto *edit = new TDBFloatEdit(this);
        edit->setObjectName(QString::fromUtf16(z.feld));
        edit->setDigits(0);
        edit->setMin(1);
        edit->setMax(z.max);
        edit->setAllowNull(false);
        edit->setMaximumWidth(70);
        m_edits.append(edit);
        raster->addWidget(new QLabel(QString::fromUtf16(z.vor), this), zeile, 0);
        raster->addWidget(edit, zeile, 1);
        raster->addWidget(new QLabel(QString::fromUtf16(z.nach), this), zeile, 2);
        ++zeile;
    }
    // Relies on the order of kTageszeilen, whose last entry is SOLL_KALBEN.
    SollKalben = m_edits.last();
    auto *berechnen = new QPushButton(QStringLiteral("Berechnen"), this);
    // The loop has moved zeile one past the end: after six rows it is 6, and the button belongs in
    // row 5.
    raster->addWidget(berechnen, zeile - 1, 3);
    connect(berechnen, &QPushButton::clicked, this,
        [this] { SeitenAktion([this] { BerechnenSollKalbenClick(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rasse);
    layout->addLayout(raster);
    layout->addStretch();
}

// The edits are child widgets, which Qt deletes after this body has run. Unbinding them first
// keeps their destruction independent of the data set, which this page was merely given.
TframeSettingFruchtbarkeit::~TframeSettingFruchtbarkeit()
{
    for (TDBFloatEdit *edit : std::as_const(m_edits))
        edit->setDataSet(nullptr);
}

// Binds all edits to the same data set, so they follow its current row: moving the cursor is
// enough to show another breed.
void TframeSettingFruchtbarkeit::SetRassenInfo(db::DataSet *rassen)
{
    m_rassen = rassen;
    for (TDBFloatEdit *edit : std::as_const(m_edits)) {
        edit->setDataSet(rassen);
        edit->setDataField(edit->objectName());
    }
}

// Brings the combo in line with the data set's cursor, which may have moved on the breeds page. No
// data set, an empty one or a breed without a name gives no selection.
void TframeSettingFruchtbarkeit::UpdatePage()
{
    const QString name = m_rassen && !m_rassen->isEmpty()
        ? m_rassen->field(QStringLiteral("BEZEICHNUNG")).asString()
        : QString();
    RassCombo->setCurrentIndex(name.isEmpty() ? -1 : RassCombo->findText(name));
}

// Moves the cursor of the data set, and the bound edits then show the chosen breed. The search
// goes by name, the only thing the combo entries carry.
void TframeSettingFruchtbarkeit::RassComboSelect(int index)
{
    if (!m_rassen || index < 0)
        return;
    m_rassen->locate(QStringLiteral("BEZEICHNUNG"), RassCombo->itemText(index));
}

// Computes the mean gestation of the current breed since the start of the calculation period. One
// value per calving counts: inseminations 301 and 280 days before it give 301, while one 322 days
// before is outside the limits and ignored.
void TframeSettingFruchtbarkeit::BerechnenSollKalbenClick()
{
    if (!m_rassen || m_rassen->isEmpty())
        return;
    const std::optional<int> mittel = GerundeterMittelwert(m_rassen->transaction(), kTragezeiten,
        {{QStringLiteral("RASSE"), m_rassen->field(QStringLiteral("ID")).asInt(0)},
            {QStringLiteral("START"), Einstellungen->ZeitraumBerechnungenStart()}});
    // The mean goes into the field and not into the edit, which is bound to it. Without usable
    // calvings the old value stays.
    if (mittel)
        m_rassen->setValue(QStringLiteral("SOLL_KALBEN"), *mittel);
}

// ---------------------------------------------------------------------------------------------
// Adding a breed

TfrmRasse::TfrmRasse(QWidget *parent)
    : QDialog(parent)
    , m_liste(new THVDBcxGrid(this))
    , m_ok(new QPushButton(QStringLiteral("Ok"), this))
{
    setWindowTitle(QStringLiteral("Rasse hinzufügen"));
    SetzeHilfeKontext(this, 13140);
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setEmptyText(QStringLiteral("< Keine Rasse vorhanden >"));
    m_liste->addColumn(rasseSpalte());
    // Opening a row in the list does the same as the Ok button.
    connect(
        m_liste, &THVDBcxGrid::rowOpened, this, [this] { SeitenAktion([this] { OkClick(); }); });
    auto *knoepfe = OkAbbrechenZeile(*this, m_ok, [this] { OkClick(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_liste);
    layout->addLayout(knoepfe);
    resize(320, 360);
}

TfrmRasse::~TfrmRasse() = default;

// Must be called before the dialog is shown, since the list has no data set until then. It offers
// the breeds with VERWENDET = 'F'; a row where the flag is null appears neither here nor on the
// breeds page.
void TfrmRasse::Init(db::Transaction &transaktion)
{
    m_rasse = std::make_unique<db::DataSet>(transaktion);
    m_rasse->setTable({.table = QStringLiteral("T_RASSEN"),
        .columns = {QStringLiteral("VERWENDET")},
        .where = QStringLiteral("VERWENDET = 'F'"),
        .orderBy = QStringLiteral("BEZEICHNUNG"),
        .selectList = QStringLiteral("BEZEICHNUNG, ID, VERWENDET"),
        .canInsert = false,
        .canRemove = false});
    m_rasse->open();
    m_liste->setDataSet(*m_rasse);
    // With nothing to choose, Ok stays disabled and the dialog can only be cancelled.
    m_ok->setEnabled(!m_rasse->isEmpty());
}

void TfrmRasse::OkClick()
{
    // Opening a row calls this method too, without passing the disabled Ok button, so the empty
    // list is checked again.
    if (!m_rasse || m_rasse->isEmpty())
        return;
    m_rasse->edit();
    m_rasse->setValue(QStringLiteral("VERWENDET"), QStringLiteral("T"));
    SafePost(*m_rasse);
    // The ID is kept for the caller, whose reload looks for it. accept() comes last, so an
    // exception from the post leaves the dialog open and the caller's list as it was.
    m_gewaehlt = m_rasse->field(QStringLiteral("ID")).asInt(0);
    accept();
}
