/*
 * Lists the cows to be milked on one day, with that day's milking row and the cow's instructions
 * beside her master data. TagSql and ParameterSetzen supply the query and its filter for dry cows,
 * berechnet works out the cells that are not plain fields, and DatenOeffnen adds the footer
 * durations once the rows are loaded. The three buttons open modal dialogs for the focused cow or
 * for the whole day, and the list is reloaded afterwards so that it shows what they stored.
 */
#include "FMelken.h"

#include "herd/DialogHilfen.h"
#include "FMelkenEdit.h"
#include "FMelkenPlatzKorrektur.h"
#include "FMelkenStatus.h"
#include "herd/animal/FrameStammMelkenDaten.h"
#include "MelkListenDaten.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace {

// Numbers for the computed cells, bound by rechne and told apart in berechnet. They are not column
// positions in the grid.
enum Berechnet { GESAMTMENGE, PLATZ1TEXT, PLATZ2TEXT, INFO, L_TAGE, PROZENT };

// A missing milking counts 0 in the day's total and in the seven days' average, as on the
// animal's milking page.
QString melkenSql()
{
    // The day stands in the join condition and not in WHERE, so a cow without a milking row stays
    // in the list with empty amounts. The calving is the latest one up to the chosen day, which
    // keeps past days right when she has calved since. The average runs over seven dates including
    // the chosen one, for the 10th from the 4th to the 10th, and a date without a row does not
    // enter it. IS DISTINCT FROM also keeps cows whose status is null, which a plain <> would
    // drop.
    return QStringLiteral(
        "SELECT S.ID, S.NUMMER, S.KNRDISPLAY,\n"
        "(SELECT MAX(K.DATUM) FROM T_KALBUNGEN K WHERE K.TIER = S.ID AND K.DATUM <= :DATUM) "
        "L_KALBUNG,\n"
        "(SELECT AVG(CAST(%1 AS DOUBLE PRECISION)) FROM T_MELKEN N\n"
        " WHERE N.DATUM > CAST(:DATUM AS DATE) - 7 AND N.DATUM <= :DATUM AND N.TIER = S.ID) "
        "SCHNITT,\n"
        "S.STATUSIDX, S.NAME, M.ID MELKEN_ID, M.MENGE1, M.MENGE2, M.MENGE1_MOD, M.MENGE2_MOD,\n"
        "M.PLATZ1, M.PLATZ2, M.FLUSS1, M.FLUSS2, M.DAUER1, M.DAUER2, M.START1, M.START2,\n"
        "M.ART1, M.ART2, I.ERINNERUNG1, I.ERINNERUNG2, I.ERINNERUNG3, I.ERINNERUNG4,\n"
        "I.NICHT_MELKEN, I.NICHT_IN_TANK, I.BEHANDELN_FRUEH, I.BEHANDELN_ABEND,\n"
        "I.SEPARIEREN_FRUEH, I.SEPARIEREN_ABEND\n"
        "FROM V_STAMMDATEN_EX S\n"
        "LEFT OUTER JOIN T_MELKEN M ON (M.TIER = S.ID AND M.DATUM = :DATUM)\n"
        "LEFT OUTER JOIN T_MELKEN_INFO I ON (I.TIER = S.ID)\n"
        "WHERE S.STATUS IS DISTINCT FROM :TROCKEN AND %2\n"
        "ORDER BY S.KNR NULLS LAST")
        .arg(MelkTagesSummeSql(QStringLiteral("N")),
            MelkKuhBedingung(QStringLiteral("S"), QStringLiteral("CAST(:DATUM AS DATE)")));
}

} // namespace

TfrmMelken::TfrmMelken(QWidget *parent)
    : TfrmMelkTagListe(parent)
    , EinzelEdit(new QPushButton(QStringLiteral("Bearbeiten"), Panel()))
    , MPKorrektur(new QPushButton(QStringLiteral("MP Korrektur"), Panel()))
    , Melkstatus(new QPushButton(QStringLiteral("Melkstatus"), Panel()))
    , trockenAusblenden(new QCheckBox(QStringLiteral("Trockene ausblenden"), Panel()))
{
    setObjectName(QStringLiteral("frmMelken"));
    setWindowTitle(QStringLiteral("Melken"));
    // Lets the loop fill the four members by number. The settings count from 1 and the array from
    // 0; without settings the texts become "Erinnerung 1" to "Erinnerung 4".
    QString *erinnerungen[] = {&Erinnerung1, &Erinnerung2, &Erinnerung3, &Erinnerung4};
    for (int i = 1; i <= 4; ++i) {
        *erinnerungen[i - 1] = Einstellungen
            ? Einstellungen->GetValueIndexedString(sMelkenErinnerung, i)
            : QStringLiteral("Erinnerung %1").arg(i);
    }
    // Start values only; fusszeilen replaces them after each load.
    DauerMorgen = DauerAbend = QStringLiteral("00:00");

    EinzelEdit->setObjectName(QStringLiteral("EinzelEdit"));
    EinzelEdit->setToolTip(QStringLiteral("Einzelwerte für das Tier bearbeiten"));
    MPKorrektur->setObjectName(QStringLiteral("MPKorrektur"));
    MPKorrektur->setToolTip(QStringLiteral("Korrektur der Melkplätze"));
    Melkstatus->setObjectName(QStringLiteral("Melkstatus"));
    trockenAusblenden->setObjectName(QStringLiteral("trockenAusblenden"));
    trockenAusblenden->setChecked(true);
    QHBoxLayout *panel = PanelLayout();
    panel->addSpacing(12);
    panel->addWidget(EinzelEdit);
    panel->addWidget(MPKorrektur);
    panel->addWidget(Melkstatus);
    panel->addSpacing(12);
    panel->addWidget(trockenAusblenden);
    panel->addStretch();

    baueListe();
    // Qt emits clicked for the user's action and not for setChecked, so ticking the box from code
    // does not reload the list.
    connect(trockenAusblenden, &QCheckBox::clicked, this,
        [this] { Sicher([this] { UpdateListe(); }); });
    connect(
        EinzelEdit, &QPushButton::clicked, this, [this] { Sicher([this] { EinzelEditClick(); }); });
    connect(
        Melkstatus, &QPushButton::clicked, this, [this] { Sicher([this] { MelkstatusClick(); }); });
    connect(MPKorrektur, &QPushButton::clicked, this,
        [this] { Sicher([this] { MPKorrekturClick(); }); });
}

TfrmMelken::~TfrmMelken() = default;

// Sets up bands and columns once, from the constructor. The column names have to match the query's
// fields or be served by a value function.
void TfrmMelken::baueListe()
{
    THVDBcxGrid &g = *Liste();
    g.setBands({{.caption = QStringLiteral("Tier"), .bold = true},
        {.caption = QStringLiteral("Morgen"), .bold = true},
        {.caption = QStringLiteral("Abend"), .bold = true}});
    const auto rechne
        = [this](int spalte) { return [this, spalte](int row) { return berechnet(row, spalte); }; };
    MelkTierSpalten(g);
    g.addColumn(
        {.name = "INFO", .caption = "Info", .width = 120, .band = 0, .value = rechne(INFO)});
    // The callback turns a column name into a Berechnet number. Any name other than GESAMTMENGE
    // and PROZENT gets the days in milk, so a further computed day column needs its own case here.
    TagSpalten(g, kMelkTagSpalten, TagGrid::Herde, [&](const QString &name) {
        return rechne(name == u"GESAMTMENGE" ? GESAMTMENGE : name == u"PROZENT" ? PROZENT : L_TAGE);
    });
    MelkungSpalten(g, 1, rechne(PLATZ1TEXT), true);
    MelkungSpalten(g, 2, rechne(PLATZ2TEXT), true);
    g.addColumn({.name = "ART1", .visible = false, .band = 1});
    g.addColumn({.name = "ART2", .visible = false, .band = 2});
    // The styler receives a grid position, so the column's name is looked up on each call; the
    // style then does not depend on the order of the columns.
    g.setCellStyler([this](int row, int spalte, GridCellStyle &stil) {
        MelkEimerStil(QDaten(), Liste()->gridColumn(spalte).name, row, stil);
    });
}

// Works in two steps: the text cells are answered first, and only the three figures go on to the
// calculation of the day's values. Empty results become a null QVariant, as does a row outside the
// dataset.
QVariant TfrmMelken::berechnet(int row, int spalte) const
{
    const db::DataSet &ds = QDaten();
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto wert
        = [&](const char *feld) { return ds.value(row, ds.fieldIndex(QString::fromLatin1(feld))); };
    switch (spalte) {
    case PLATZ1TEXT:
    case PLATZ2TEXT: {
        const QString text = MelkplatzText(wert(spalte == PLATZ1TEXT ? "PLATZ1" : "PLATZ2"));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case INFO: {
        // One flag for each instruction field, ten in the query, in the order of MelkInfoFelder;
        // the array must not be shorter than that list. A cow without a T_MELKEN_INFO row has
        // nulls here, which do not equal "T", so her flags stay false.
        std::array<bool, 10> gesetzt{};
        for (size_t i = 0; i < MelkInfoFelder.size(); ++i)
            gesetzt[i] = db::toVariant(wert(MelkInfoFelder[i])).toString() == u"T";
        // The reminder texts come from the settings and can be of any length, so the joined text
        // is cut at 200 characters.
        const QString text
            = MelkenInfoText(gesetzt, {Erinnerung1, Erinnerung2, Erinnerung3, Erinnerung4})
                  .left(200);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        break;
    }
    // Total, percentage and days in milk come from one calculation. It is given the day on display
    // and not today's date, so the figures fit a past day as well.
    const MelkTagWerte w = MelkenTagWerte(MelkZahl(wert("MENGE1")), MelkZahl(wert("MENGE2")),
        MelkZahl(wert("SCHNITT")), Tag(), MelkDatum(wert("L_KALBUNG")));
    switch (spalte) {
    case GESAMTMENGE:
        return w.gesamt ? QVariant(*w.gesamt) : QVariant();
    case PROZENT:
        return w.prozent ? QVariant(*w.prozent) : QVariant();
    case L_TAGE:
        return w.laktationsTage ? QVariant(*w.laktationsTage) : QVariant();
    default:
        return {};
    }
}

QString TfrmMelken::TagSql() const
{
    return melkenSql();
}

// Binds TROCKEN only; the query's other parameter, DATUM, is not set in this class.
void TfrmMelken::ParameterSetzen()
{
    // "-" is no status: with the box cleared the dry cows stay in.
    QDaten().setParam(QStringLiteral("TROCKEN"),
        trockenAusblenden->isChecked() ? QStringLiteral("R") : QStringLiteral("-"));
}

// The footers are computed from the loaded rows, so the base class has to open the data first.
void TfrmMelken::DatenOeffnen()
{
    TfrmMelkTagListe::DatenOeffnen();
    fusszeilen();
}

// Hands each cow's start and duration to the collector of her milking and turns the two results
// into footer texts.
void TfrmMelken::fusszeilen()
{
    const db::DataSet &ds = QDaten();
    MelkZeitraumSammler morgen, abend;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const auto wert = [&](const char *feld) {
            return ds.value(r, ds.fieldIndex(QString::fromLatin1(feld)));
        };
        morgen.add(MelkZeit(wert("START1")), MelkZeit(wert("DAUER1")));
        abend.add(MelkZeit(wert("START2")), MelkZeit(wert("DAUER2")));
    }
    // Without a result, as on a day with no milking yet, a duration of 0 is formatted, so the
    // footer is not left blank.
    DauerMorgen = MelkDauerText(morgen.ergebnis().dauer().value_or(0), true);
    DauerAbend = MelkDauerText(abend.ergebnis().dauer().value_or(0), true);
    THVDBcxGrid &g = *Liste();
    // The columns are found by name because their positions depend on what was added before them.
    g.setFooterText(g.gridColumnIndex(QStringLiteral("DAUER1")), DauerMorgen);
    g.setFooterText(g.gridColumnIndex(QStringLiteral("DAUER2")), DauerAbend);
}

void TfrmMelken::EinzelEditClick()
{
    // Without a focused cow there is nothing to edit: no row for a missing animal.
    const int tier = AktTierID();
    if (tier <= 0)
        return;
    // The dialog edits the focused cow on the day on display, which need not be today.
    TfrmMelkenEdit dialog(this);
    dialog.GeheZuEinzelwert(tier, Tag());
    DialogModal(dialog);
    // Reloads whatever way the dialog was closed; the other two handlers do so only if DialogModal
    // reports success.
    UpdateListe();
}

// Like EinzelEditClick this needs a focused cow, but no day is passed on: the status is opened for
// the animal alone.
void TfrmMelken::MelkstatusClick()
{
    const int tier = AktTierID();
    if (tier <= 0)
        return;
    TfrmMelkenStatus dialog(this);
    dialog.GeheZuTier(tier);
    if (DialogModal(dialog))
        UpdateListe();
}

// Works on the whole day, so it needs no focused cow and runs with an empty list too.
void TfrmMelken::MPKorrekturClick()
{
    TfrmMelkenPlatzKorrektur dialog(this);
    dialog.GeheZuTag(Tag());
    if (DialogModal(dialog))
        UpdateListe();
}

// The new window is handed over by unique_ptr, so ZeigeMelkTagListe owns it from here on.
void ZeigeMelken(QWidget *owner, const AnzahlChanged &onAnzahlChanged)
{
    ZeigeMelkTagListe(std::make_unique<TfrmMelken>(owner), owner, onAnzahlChanged);
}
