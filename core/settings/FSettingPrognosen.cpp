/*
 * Edits the livestock-unit keys and the day counts of the herd forecast. The key page holds a data
 * set on T_GV_SCHLUESSEL whose current row is the key in the grid; adding, choosing and storing
 * first save the grid into that row and then reload. The reload also fills the forecast page's
 * combo in the same order, so an index in either combo leads to an ID through GetGvId. The
 * forecast page keeps its numbers in the settings and can compute four of them from past sales,
 * inseminations and calvings. Both pages need SetTransaction before they touch the database.
 */
#include "FSettingPrognosen.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"

#include <controls/DBTools.h>
#include <controls/HVPropGrid.h>
#include <db/DataSet.h>
#include <db/GermanFormat.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The factors in the order of the grid's rows, with those of a new key.
struct Faktor
{
    // Caption of the grid row, also given to the data set as the label of the field.
    const char16_t *zeile;
    const char16_t *spalte;
    // Written by GVHinzuClick when a key is added; existing keys are not affected by it.
    double neu;
};
// Loading and saving walk this array in step with the grid items: item 0 is the name, items 1 to
// 12 are these factors. An entry added here needs a column of that name in T_GV_SCHLUESSEL.
constexpr Faktor kFaktoren[] = {
    {u"Bovaros", u"BOVARO", 1.0},
    {u"Kälber bis 6 Monate", u"KALB6M", 0.3},
    {u"Männl. Rinder ü. 6 M. - 1 J.", u"M6M1J", 0.6},
    {u"Männl. Rinder ü. 1 J. - 2 J.", u"M1J2J", 0.6},
    {u"Männl. Rinder ü. 2 J.", u"MU2J", 1.0},
    {u"Weibl. Rinder ü. 6 M. - 1 J. Eigen", u"W6M1J", 0.6},
    {u"Weibl. Rinder ü. 6 M. - 1 J. Pension", u"P6M1J", 0.6},
    {u"Weibl. Rinder ü. 1 - 2 J. Eigen", u"W1J2J", 0.6},
    {u"Weibl. Rinder ü. 1 - 2 J. Pension", u"P1J2J", 0.6},
    {u"Weibl. Rinder ü. 2 J. Eigen", u"WU2J", 1.0},
    {u"Weibl. Rinder ü. 2 J. Pension", u"PU2J", 1.0},
    {u"Mutter- und Ammenkühe", u"MUTTERKUH", 1.0},
};

QString spalte(const Faktor &f)
{
    return QString::fromUtf16(f.spalte);
}

// ID is selected but not listed among the columns; SetTransaction declares it as the key field and
// has it filled from the generator. NULLS LAST puts keys without a name at the end of the combos.
db::DataSetSql gvSql()
{
    QStringList spalten{QStringLiteral("BEZEICHNUNG")};
    for (const Faktor &f : kFaktoren)
        spalten << spalte(f);
    return db::tableSql({.table = QStringLiteral("T_GV_SCHLUESSEL"),
        .columns = spalten,
        .orderBy = QStringLiteral("BEZEICHNUNG NULLS LAST"),
        .selectList = QStringLiteral("ID, ") + spalten.join(QStringLiteral(", "))});
}

// Young stock: the first insemination on or after the start, younger than 1000 days.
const QString kErsteBesamung
    = QStringLiteral("SELECT COUNT(*), SUM(D) FROM (SELECT B.TIER, MIN(B.DATUM - S.GEBDAT) AS D "
                     "FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON S.ID = B.TIER "
                     "WHERE B.DATUM >= :D AND B.DATUM - S.GEBDAT < 1000 GROUP BY B.TIER)");
// Cows: per calving on or after the start, the first insemination within 180 days after it.
const QString kBesamungNachKalbung = QStringLiteral(
    "SELECT COUNT(*), SUM(D) FROM (SELECT K.ID, MIN(B.DATUM - K.DATUM) AS D "
    "FROM T_KALBUNGEN K JOIN T_BESAMUNGEN B ON B.TIER = K.TIER AND B.DATUM > K.DATUM "
    "AND B.DATUM - K.DATUM < 180 WHERE K.DATUM >= :D GROUP BY K.ID)");

} // namespace

// ---------------------------------------------------------------------------------------------
// Livestock-unit keys

TframeSettingGV::TframeSettingGV(QWidget *owner)
    : TframeSettingBase(owner)
    , GVSchluessel(new QComboBox(this))
    , Werte(new THVPropGrid(this))
{
    Werte->setTitleValues(QStringLiteral("Bezeichnung"));
    Werte->setTitleData(QStringLiteral("Werte"));
    Werte->setColumnWidth(0, 250);
    auto *hinzu = SeitenKnopf(QStringLiteral("+"), QStringLiteral("Schlüssel hinzufügen"), this);
    auto *loeschen = SeitenKnopf(QStringLiteral("-"), QStringLiteral("Schlüssel entfernen"), this);
    connect(
        hinzu, &QToolButton::clicked, this, [this] { SeitenAktion([this] { GVHinzuClick(); }); });
    connect(loeschen, &QToolButton::clicked, this,
        [this] { SeitenAktion([this] { GVLoschenClick(); }); });
    // activated fires for a choice by the user and not for setCurrentIndex or clear, so
    // SchluesselLaden can refill the combo without calling itself through this slot.
    connect(GVSchluessel, &QComboBox::activated, this,
        [this](int index) { SeitenAktion([this, index] { GVSchluesselSelect(index); }); });

    auto *gruppe = new QGroupBox(QStringLiteral("GV Schlüssel:"), this);
    auto *zeile = new QHBoxLayout(gruppe);
    zeile->addWidget(GVSchluessel, 1);
    zeile->addWidget(hinzu);
    zeile->addWidget(loeschen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addWidget(Werte, 1);
}

// Defined here because the header only forward-declares db::DataSet, and the unique_ptr needs the
// complete type to delete it.
TframeSettingGV::~TframeSettingGV() = default;

// Creates the data set that the other methods use without a null check, so it has to run before
// SettingsRead, SettingsStore or a button.
void TframeSettingGV::SetTransaction(db::Transaction &transaktion)
{
    m_daten = std::make_unique<db::DataSet>(transaktion);
    m_daten->setSql(gvSql());
    m_daten->setKeyFields({QStringLiteral("ID")});
    m_daten->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_T_GV_SCHLUESSEL_ID"));
    for (const Faktor &f : kFaktoren)
        m_daten->setFieldLabel(spalte(f), QString::fromUtf16(f.zeile));
}

void TframeSettingGV::SettingsRead()
{
    SchluesselLaden(-1);
}

// Saves the key now in the grid; the ones shown earlier were saved when the user moved on from
// them.
void TframeSettingGV::SettingsStore()
{
    SchluesselSpeichern();
}

// Reloads the table and shows the key with this ID; -1 stands for the key that is current now.
// Both combos, the ID list and the grid are rebuilt together, so that they describe the same rows.
void TframeSettingGV::SchluesselLaden(int id)
{
    // The current ID has to be read before close(), as the row is gone afterwards.
    if (id == -1 && m_daten->isOpen() && !m_daten->isEmpty())
        id = m_daten->field(QStringLiteral("ID")).asInt(-1);
    m_daten->close();
    m_daten->open();
    GVSchluessel->clear();
    if (m_gvPrognose)
        m_gvPrognose->clear();
    m_gvIds.Clear();
    const int prognose = Einstellungen->GetValueInt(sTierbestandStatGVSchluessel);
    const int idSpalte = m_daten->fieldIndex(QStringLiteral("ID"));
    const int nameSpalte = m_daten->fieldIndex(QStringLiteral("BEZEICHNUNG"));
    int k1 = -1, k2 = -1;
    for (int row = 0; row < m_daten->rowCount(); ++row) {
        const QString name = db::toVariant(m_daten->value(row, nameSpalte)).toString();
        const int rowId = db::toVariant(m_daten->value(row, idSpalte)).toInt();
        GVSchluessel->addItem(name);
        if (m_gvPrognose)
            m_gvPrognose->addItem(name);
        m_gvIds.Add(quint32(rowId));
        if (rowId == id)
            k1 = row;
        if (rowId == prognose)
            k2 = row;
    }
    // Starting from the first row fits the fallback below, which selects entry 0 in the combo when
    // the ID is not found.
    m_daten->first();
    LocateInteger(*m_daten, QStringLiteral("ID"), id);
    // With the IDs 4, 7 and 9, an id of 7 gives k1 = 1, while an id of 5 leaves -1 and becomes 0.
    // In an empty table k1 and k2 stay -1, which means no selection.
    if (k1 < 0 && !m_daten->isEmpty())
        k1 = 0;
    if (k2 < 0 && !m_daten->isEmpty())
        k2 = 0;
    GVSchluessel->setCurrentIndex(k1);
    if (m_gvPrognose)
        m_gvPrognose->setCurrentIndex(k2);

    Werte->beginUpdate();
    THVProperties &p = Werte->properties();
    p.clear();
    // An empty table leaves the grid without items; SchluesselSpeichern recognises that by the
    // item count.
    if (!m_daten->isEmpty()) {
        THVPropertiesItem &name = p.add();
        name.setName(QStringLiteral("Bezeichnung"));
        name.setValue(m_daten->field(QStringLiteral("BEZEICHNUNG")).asString());
        for (const Faktor &f : kFaktoren) {
            THVPropertiesItem &item = p.add();
            item.setName(QString::fromUtf16(f.zeile));
            item.setValueType(THVEditType::etNumber);
            item.setDigits(2);
            item.setMin(0);
            item.setMax(2.5);
            // A null factor appears as 0,00. The text uses the German number format because
            // SchluesselSpeichern reads it back with the matching parser.
            item.setValue(GermanFormat::number(m_daten->field(spalte(f)).asDouble(0), 2));
        }
    }
    Werte->endUpdate();
}

// Writes the grid into the current row of the data set, so it must run before the cursor moves to
// another key.
void TframeSettingGV::SchluesselSpeichern()
{
    // Nothing to keep without a key (an empty table) or before the first load.
    const THVProperties &p = Werte->properties();
    // A filled grid has 13 items, the name and 12 factors. The other counts mean that it does not
    // show a key, and reading items by position would be wrong.
    if (!m_daten->isOpen() || m_daten->isEmpty() || p.count() != 1 + int(std::size(kFaktoren)))
        return;
    m_daten->edit();
    // An empty name is none: the database refuses it with its own message.
    const QString name = p.item(0).value().trimmed();
    if (name.isEmpty())
        m_daten->setNull(QStringLiteral("BEZEICHNUNG"));
    else
        m_daten->setValue(QStringLiteral("BEZEICHNUNG"), name);
    // Item 0 is the name, so the factors start at 1.
    int zeile = 1;
    for (const Faktor &f : kFaktoren) {
        // Text that does not parse as a number is stored as 0; values are kept with two decimals.
        const double wert = GermanFormat::parseNumber(p.item(zeile++).value()).value_or(0);
        m_daten->setValue(spalte(f), db::Decimal::fromDouble(wert, 2));
    }
    SafePost(*m_daten);
    // The save may have taken values another seat stored meanwhile: the grid shows the key as
    // stored, else its next save would write the values read before back over them.
    SchluesselLaden(-1);
}

void TframeSettingGV::GVSchluesselSelect(int index)
{
    // The data set still stands on the key being left, so its values are saved before another one
    // is loaded into the grid.
    SchluesselSpeichern();
    if (index >= 0 && index < m_gvIds.Count())
        SchluesselLaden(GetGvId(index));
}

void TframeSettingGV::GVHinzuClick()
{
    SchluesselSpeichern();
    // Counted before the append: with three keys the new one is called "Neuer Eintrag 4".
    const int anzahl = m_daten->rowCount();
    m_daten->append();
    m_daten->setValue(
        QStringLiteral("BEZEICHNUNG"), QStringLiteral("Neuer Eintrag %1").arg(anzahl + 1));
    for (const Faktor &f : kFaktoren)
        m_daten->setValue(spalte(f), db::Decimal::fromDouble(f.neu, 2));
    SafePost(*m_daten);
    // The appended row is current after the post, so -1 keeps it selected through the reload. The
    // cursor then goes to the value of the name row, ready for typing.
    SchluesselLaden(-1);
    Werte->setCurrentCell(0, 1);
    Werte->setFocus();
}

void TframeSettingGV::GVLoschenClick()
{
    if (DeleteConfirmed(
            *m_daten, QStringLiteral("Wollen Sie diesen GV - Schlüssel wirklich löschen?"))) {
        // Moving to the first row lets the reload with -1 pick up that row's ID, so the first
        // remaining key is shown. If the last key was deleted, combo and grid end up empty.
        m_daten->first();
        SchluesselLaden(-1);
    }
}

// ---------------------------------------------------------------------------------------------
// Forecast

TframeSettingPrognosen::TframeSettingPrognosen(QWidget *owner)
    : TframeSettingBase(owner)
    , Kuhzahl(new TEinstellungZahl(0, 0, 1000, this))
    , m_verkaufen(new TEinstellungZahl(0, 0, 1000, this))
    , BesamenMit(new TEinstellungZahl(0, 0, 1000, this))
    , KuheBesamen(new TEinstellungZahl(0, 0, 400, this))
    , MasttierVerk(new TEinstellungZahl(0, 0, 1000, this))
    , GVAnzeigen(new QCheckBox(QStringLiteral("GV in Tierbestandsgrafik anzeigen"), this))
    , GVPrognose(new QComboBox(this))
{
    auto *raster = new QGridLayout;
    // Builds one line of the grid; a null berechnen gives a line without a button. The click
    // handler copies the member pointer, since it runs long after this lambda's arguments are
    // gone.
    const auto zeile = [&](int r, const QString &vor, TEinstellungZahl *edit, const QString &nach,
                           void (TframeSettingPrognosen::*berechnen)()) {
        edit->setMaximumWidth(70);
        raster->addWidget(new QLabel(vor, this), r, 0);
        raster->addWidget(edit, r, 1);
        raster->addWidget(new QLabel(nach, this), r, 2);
        if (berechnen) {
            auto *k = new QPushButton(QStringLiteral("Berechnen"), this);
            connect(k, &QPushButton::clicked, this,
                [this, berechnen] { SeitenAktion([this, berechnen] { (this->*berechnen)(); }); });
            raster->addWidget(k, r, 3);
        }
    };
    zeile(0, QStringLiteral("max. Kuhzahl:"), Kuhzahl, {}, nullptr);
    zeile(1, QStringLiteral("m. Kälber mit"), m_verkaufen, QStringLiteral("Tagen verkaufen"),
        &TframeSettingPrognosen::BerechnenMVerkaufenClick);
    zeile(2, QStringLiteral("Kälber mit"), BesamenMit, QStringLiteral("Tagen besamen"),
        &TframeSettingPrognosen::BerechnenKalberBesamenClick);
    zeile(3, QStringLiteral("1. Besamung"), KuheBesamen, QStringLiteral("Tage nach Kalbung"),
        &TframeSettingPrognosen::BerechnenKuheBesamenClick);
    zeile(4, QStringLiteral("Masttiere mit"), MasttierVerk, QStringLiteral("Tagen verkaufen"),
        &TframeSettingPrognosen::BerechnenMastverkaufenClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    layout->addWidget(GVAnzeigen);
    layout->addWidget(new QLabel(QStringLiteral("zu verwendender GV - Schlüssel"), this));
    layout->addWidget(GVPrognose);
    layout->addStretch();
}

// The key combo is not set here: SchluesselLaden of the key page fills it and selects the entry,
// once SetGVPrognose has handed the combo over.
void TframeSettingPrognosen::SettingsRead()
{
    Kuhzahl->zeigeWert(Einstellungen->GetValueInt(sPrognoseMaxKuhzahl));
    m_verkaufen->zeigeWert(Einstellungen->GetValueInt(sPrognoseMKalbVerkaufen));
    BesamenMit->zeigeWert(Einstellungen->GetValueInt(sPrognoseKalbBesamen));
    KuheBesamen->zeigeWert(Einstellungen->GetValueInt(sPrognoseKuhBesamen));
    MasttierVerk->zeigeWert(Einstellungen->GetValueInt(sPrognoseMastVerkaufen));
    GVAnzeigen->setChecked(Einstellungen->GetValueBool(sTierbestandStatGVLinie));
}

void TframeSettingPrognosen::SettingsStore()
{
    Einstellungen->SetValueInt(sPrognoseMaxKuhzahl, int(Kuhzahl->wert()));
    Einstellungen->SetValueInt(sPrognoseMKalbVerkaufen, int(m_verkaufen->wert()));
    Einstellungen->SetValueInt(sPrognoseKalbBesamen, int(BesamenMit->wert()));
    Einstellungen->SetValueInt(sPrognoseKuhBesamen, int(KuheBesamen->wert()));
    Einstellungen->SetValueInt(sPrognoseMastVerkaufen, int(MasttierVerk->wert()));
    Einstellungen->SetValueBool(sTierbestandStatGVLinie, GVAnzeigen->isChecked());
    // The setting holds the key's ID and not its position. Without a selection, as with an empty
    // key table, the stored ID stays unchanged.
    if (GVPrognose->currentIndex() >= 0 && m_settingGV)
        Einstellungen->SetValueInt(
            sTierbestandStatGVSchluessel, m_settingGV->GetGvId(GVPrognose->currentIndex()));
}

// Puts the average age in days at sale into the edit, over animals sold since the start of the
// calculation period: sales at 20 and 30 days give 25. The condition becomes part of the SQL text,
// so pass fixed text; the date travels as parameter :D.
void TframeSettingPrognosen::verkaufsalter(TEinstellungZahl *edit, const QString &bedingung)
{
    if (!m_transaktion->isActive())
        m_transaktion->start();
    const int tage = DM->GetSQLValueInteger(*m_transaktion,
        QStringLiteral("SELECT AVG(VERKAUFT - GEBDAT) FROM T_STAMMDATEN WHERE ") + bedingung
            + QStringLiteral(" AND VERKAUFT IS NOT NULL AND VERKAUFT >= :D"),
        false, {{QStringLiteral("D"), Einstellungen->ZeitraumBerechnungenStart()}});
    // Without a positive result the value entered before stays.
    if (tage > 0)
        edit->setValue(tage);
}

// Expects a statement that yields one row with a count and a sum of days, and has :D as its only
// parameter. When no mean comes back, the edit keeps its value.
void TframeSettingPrognosen::mittelwert(TEinstellungZahl *edit, const QString &sql)
{
    const std::optional<int> tage = GerundeterMittelwert(
        *m_transaktion, sql, {{QStringLiteral("D"), Einstellungen->ZeitraumBerechnungenStart()}});
    if (tage)
        edit->setValue(*tage);
}

// Like the other three calculations it changes the edit alone; the setting follows in
// SettingsStore.
void TframeSettingPrognosen::BerechnenMVerkaufenClick()
{
    verkaufsalter(m_verkaufen, QStringLiteral("GESCHLECHT = 'M' AND STATUS = 'J'"));
}

// One value per animal enters the mean: inseminations at 450 and 471 days of age count as 450.
// Ages of 1000 days or more are left out.
void TframeSettingPrognosen::BerechnenKalberBesamenClick()
{
    mittelwert(BesamenMit, kErsteBesamung);
}

// One value per calving: inseminations 62 and 83 days after it count as 62. An insemination on day
// 180 no longer belongs to the calving, and a calving without a match is not counted.
void TframeSettingPrognosen::BerechnenKuheBesamenClick()
{
    mittelwert(KuheBesamen, kBesamungNachKalbung);
}

// There is no condition on the sex here, unlike the calculation for calves.
void TframeSettingPrognosen::BerechnenMastverkaufenClick()
{
    verkaufsalter(MasttierVerk, QStringLiteral("STATUS = 'M'"));
}
