/*
 * Shows how the morning and evening milkings of each day in a period went, one grid row per day.
 * The query delivers counts, sums and raw times grouped by date, and berechnet derives the
 * remaining cells from a row of that result. A change in either date edit starts a timer, whose
 * timeout calls SetzeZeitraum; that stores the period in m_von and m_bis, brings the edits into
 * line and reloads the list. DatenOeffnen binds the two stored dates to the query, so they have to
 * be set before the list is opened.
 */
#include "FMelkarbeit.h"

#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammMelkenDaten.h"
#include "MelkListenDaten.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <db/DataSet.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Per milking n: ENDEn, DAUERn, KUHSTUNDEn, BOVAROn, STARTn; then the day's totals.
enum Berechnet {
    // The first five values are offsets within one milking, which begins at (n - 1) * PRO_MELKUNG.
    // KUHSTUNDE of the second milking is therefore 5 + 2 = 7.
    ENDE = 0,
    DAUER = 1,
    KUHSTUNDE = 2,
    MILCHKUH = 3,
    START = 4,
    PRO_MELKUNG = 5,
    // The day's totals start at 10, just past the two blocks 0 to 4 and 5 to 9, so one comparison
    // tells a total from a milking's value.
    GESAMTMENGE = 2 * PRO_MELKUNG,
    GESAMTEIMER,
    GESAMTDAUER
};

// One row per day with milkings. Starts and ends are seconds after midnight, so a milking
// that runs past midnight keeps its end after its start.
QString melkarbeitSql()
{
    // COUNT skips null amounts, so KUHZAHL is the number of cows with an amount. The IIF sums
    // split the milk by kind, 'N' and 'E', and stay null rather than 0 on a day without milk of
    // that kind. The columns ERSTER_START, LETZTER_START and ENDE_SEK that berechnet looks up are
    // not named in this text; they have to come from the two inserted fragments.
    return QStringLiteral(
        "SELECT M.DATUM,\n"
        "COUNT(M.MENGE1) KUHZAHL1, SUM(IIF(M.ART1 = 'N', M.MENGE1, NULL)) MILCH1,\n"
        "SUM(IIF(M.ART1 = 'E', M.MENGE1, NULL)) EIMER1, MIN(M.START1) START1, %1,\n"
        "COUNT(M.MENGE2) KUHZAHL2, SUM(IIF(M.ART2 = 'N', M.MENGE2, NULL)) MILCH2,\n"
        "SUM(IIF(M.ART2 = 'E', M.MENGE2, NULL)) EIMER2, MIN(M.START2) START2, %2\n"
        "FROM T_MELKEN M WHERE M.DATUM >= :VON AND M.DATUM <= :BIS\n"
        "GROUP BY M.DATUM ORDER BY M.DATUM")
        .arg(MelkZeitraumSql(QStringLiteral("M"), 1), MelkZeitraumSql(QStringLiteral("M"), 2));
}

std::optional<qint64> ganz(const db::Value &wert)
{
    // Null is sorted out before the conversion, because 0 is a real time here: midnight, counted
    // in seconds.
    if (std::holds_alternative<std::monostate>(wert))
        return std::nullopt;
    return db::toVariant(wert).toLongLong();
}

// Text function of the duration columns: a null duration leaves the cell blank instead of showing
// a duration of zero.
QString dauerText(const QVariant &wert)
{
    return wert.isNull() ? QString() : MelkDauerText(wert.toInt(), false);
}

} // namespace

// Builds the panel, the grid and the timer but loads nothing. Both stored dates stay invalid until
// SetzeZeitraum is called.
TfrmMelkarbeit::TfrmMelkarbeit(QWidget *parent)
    : TfrmMelkListeBasis(parent)
    , Von(new THVDateEdit(Panel()))
    , Bis(new THVDateEdit(Panel()))
    , UpdateTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMelkarbeit"));
    setWindowTitle(QStringLiteral("Melkarbeit"));
    Von->setObjectName(QStringLiteral("Von"));
    Von->setFixedWidth(120);
    Bis->setObjectName(QStringLiteral("Bis"));
    Bis->setFixedWidth(120);
    PanelLayout()->addWidget(new QLabel(QStringLiteral("Von:"), Panel()));
    PanelLayout()->addWidget(Von);
    PanelLayout()->addSpacing(12);
    PanelLayout()->addWidget(new QLabel(QStringLiteral("Bis:"), Panel()));
    PanelLayout()->addWidget(Bis);
    PanelLayout()->addStretch();
    // A row stands for a day and not for one cow, so there is no animal to go to and the inherited
    // action is hidden.
    QAction *zuTier = Aktion(QStringLiteral("actZuTierGehen"));
    zuTier->setEnabled(false);
    zuTier->setVisible(false);

    THVDBcxGrid &g = *Liste();
    g.setBands({{.caption = QStringLiteral("Tag"), .bold = true},
        {.caption = QStringLiteral("Morgen"), .bold = true},
        {.caption = QStringLiteral("Abend"), .bold = true}});
    // Binds a Berechnet number to a value function that takes only the row. The number is captured
    // by value, so each column of the loop below keeps its own.
    const auto rechne
        = [this](int spalte) { return [this, spalte](int row) { return berechnet(row, spalte); }; };
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    g.addColumn({.name = "DATUM", .caption = "Datum", .width = 80, .band = 0});
    g.addColumn({.name = "GESAMTMENGE",
        .caption = "Gesamtmilch",
        .width = 90,
        .alignment = rechts,
        .band = 0,
        .displayFormat = "0.0",
        .value = rechne(GESAMTMENGE)});
    g.addColumn({.name = "GESAMTEIMER",
        .caption = "Eimermilch",
        .width = 75,
        .alignment = rechts,
        .band = 0,
        .displayFormat = "0.0",
        .value = rechne(GESAMTEIMER)});
    g.addColumn({.name = "GESAMTDAUER",
        .caption = "Dauer",
        .width = 55,
        .alignment = rechts,
        .band = 0,
        .value = rechne(GESAMTDAUER),
        .text = dauerText});
    // Band 0 holds the day, so the number of the milking is also the number of its band. The
    // suffix nr matches the query's column names.
    for (int n = 1; n <= 2; ++n) {
        const QString nr = QString::number(n);
        const int basis = (n - 1) * PRO_MELKUNG;
        g.addColumn({.name = "KUHZAHL" + nr,
            .caption = "Gemolkene\nKühe",
            .width = 80,
            .alignment = rechts,
            .band = n});
        g.addColumn({.name = "MILCH" + nr,
            .caption = "Gesamtmilch",
            .width = 90,
            .alignment = rechts,
            .band = n,
            .displayFormat = "0.0"});
        g.addColumn({.name = "EIMER" + nr,
            .caption = "Eimermilch",
            .width = 75,
            .alignment = rechts,
            .band = n,
            .displayFormat = "0.0"});
        g.addColumn({.name = "KUHSTUNDE" + nr,
            .caption = "Kühe/Stunde",
            .width = 85,
            .alignment = rechts,
            .band = n,
            .displayFormat = "0.0",
            .value = rechne(basis + KUHSTUNDE)});
        g.addColumn({.name = "BOVARO" + nr,
            .caption = "Milch/Kuh",
            .width = 70,
            .alignment = rechts,
            .band = n,
            .displayFormat = "0.0",
            .value = rechne(basis + MILCHKUH)});
        // START1 and START2 also exist in the query, but the value function takes the start from
        // the same computed period as end and duration, so the three cells agree with each other.
        g.addColumn({.name = "START" + nr,
            .caption = "Start",
            .width = 50,
            .alignment = rechts,
            .band = n,
            .displayFormat = "hh:nn",
            .value = rechne(basis + START)});
        g.addColumn({.name = "ENDE" + nr,
            .caption = "Ende",
            .width = 50,
            .alignment = rechts,
            .band = n,
            .displayFormat = "hh:nn",
            .value = rechne(basis + ENDE)});
        g.addColumn({.name = "DAUER" + nr,
            .caption = "Dauer",
            .width = 55,
            .alignment = rechts,
            .band = n,
            .value = rechne(basis + DAUER),
            .text = dauerText});
    }

    // Every further change restarts the single shot, so several quick changes of the dates lead to
    // one reload, a second after the last of them.
    UpdateTimer->setSingleShot(true);
    UpdateTimer->setInterval(1000);
    connect(UpdateTimer, &QTimer::timeout, this, [this] {
        // An edit without a date keeps the bound used so far.
        Sicher([this] { SetzeZeitraum(Von->date().value_or(m_von), Bis->date().value_or(m_bis)); });
    });
    connect(Von, &THVDateEdit::dateChanged, UpdateTimer, qOverload<>(&QTimer::start));
    connect(Bis, &THVDateEdit::dateChanged, UpdateTimer, qOverload<>(&QTimer::start));
}

TfrmMelkarbeit::~TfrmMelkarbeit() = default;

// Keeps the hidden action disabled whenever the actions are updated.
void TfrmMelkarbeit::UpdateAktionen()
{
    Aktion(QStringLiteral("actZuTierGehen"))->setEnabled(false);
}

// Computes one cell from the loaded row. An empty QVariant means there is nothing to show, which
// also covers a closed dataset and a row outside it.
QVariant TfrmMelkarbeit::berechnet(int row, int spalte) const
{
    const db::DataSet &ds = QDaten();
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto wert = [&](const QString &feld) { return ds.value(row, ds.fieldIndex(feld)); };
    // Reads two sets of three times per milking, for example ERSTER_START1 and ERSTER_START_M1,
    // and lets MelkZeitraumAus make one period of them.
    const auto zeitraum = [&](int n) {
        const QString nr = QString::number(n);
        const auto werte = [&](const QString &art) {
            return MelkZeitraumWerte{ganz(wert(u"ERSTER_START"_s + art + nr)),
                ganz(wert(u"LETZTER_START"_s + art + nr)), ganz(wert(u"ENDE_SEK"_s + art + nr))};
        };
        return MelkZeitraumAus(werte(QString()), werte(u"_M"_s));
    };
    const auto variante = [](const auto &wert) { return wert ? QVariant(*wert) : QVariant(); };
    // The totals must be dealt with before the division below: 10 / 5 + 1 would ask for a third
    // milking, for which the query has no fields.
    if (spalte >= GESAMTMENGE) {
        switch (spalte) {
        case GESAMTMENGE:
            return variante(
                MelkTagesSumme(MelkZahl(wert(u"MILCH1"_s)), MelkZahl(wert(u"MILCH2"_s))));
        case GESAMTEIMER:
            return variante(
                MelkTagesSumme(MelkZahl(wert(u"EIMER1"_s)), MelkZahl(wert(u"EIMER2"_s))));
        // GESAMTDAUER adds the two durations, so the hours between the milkings do not count. With
        // 100 and 80 the result is 180; if one is missing the other stands alone, and if both are
        // missing the cell stays empty.
        default: {
            const std::optional<int> d1 = zeitraum(1).dauer();
            const std::optional<int> d2 = zeitraum(2).dauer();
            if (!d1 && !d2)
                return {};
            return d1.value_or(0) + d2.value_or(0);
        }
        }
    }
    // Splits the number back into milking and offset: 7 gives 7 / 5 + 1 = 2 and 7 % 5 = 2, the
    // cows per hour of the evening.
    const int n = spalte / PRO_MELKUNG + 1;
    const QString nr = QString::number(n);
    const MelkZeitraum z = zeitraum(n);
    const int kuehe = db::toVariant(wert(u"KUHZAHL"_s + nr)).toInt();
    switch (spalte % PRO_MELKUNG) {
    case START:
        return variante(z.startZeit());
    case ENDE:
        return variante(z.endeZeit());
    case DAUER:
        return variante(z.dauer());
    case KUHSTUNDE:
        return variante(KueheProStunde(kuehe, z.dauer()));
    default: {
        // Tank and bucket milk together, over every cow with an amount.
        if (kuehe <= 0)
            return {};
        // With 600 in the tank and 30 in the bucket, 21 cows give 630 / 21 = 30. If there are cows
        // but no sum at all, the result is 0 and not an empty cell.
        return MelkTagesSumme(MelkZahl(wert(u"MILCH"_s + nr)), MelkZahl(wert(u"EIMER"_s + nr)))
                   .value_or(0)
            / kuehe;
    }
    }
}

void TfrmMelkarbeit::SetzeZeitraum(const QDate &von, const QDate &bis)
{
    // A pending timer would otherwise load the list once more after this call.
    UpdateTimer->stop();
    m_von = von;
    m_bis = bis;
    // The query needs the earlier date first, so the 20th to the 5th becomes the 5th to the 20th.
    if (m_von.isValid() && m_bis.isValid() && m_von > m_bis)
        std::swap(m_von, m_bis);
    // Written back only when different: dateChanged starts the timer, and an unconditional write
    // could set off one reload after another.
    if (Von->date() != m_von)
        Von->setDate(m_von);
    if (Bis->date() != m_bis)
        Bis->setDate(m_bis);
    UpdateListe();
}

// Closes the dataset before giving it SQL and parameters, and leaves the opening to TfrmListe.
void TfrmMelkarbeit::DatenOeffnen()
{
    db::DataSet &daten = QDaten();
    if (daten.isOpen())
        daten.close();
    daten.setSql({.select = melkarbeitSql()});
    daten.setParam(QStringLiteral("VON"), m_von);
    daten.setParam(QStringLiteral("BIS"), m_bis);
    TfrmListe::DatenOeffnen();
}

void ZeigeMelkarbeit(QWidget *owner, const AnzahlChanged &onAnzahlChanged)
{
    // The window belongs to this pointer until ZeigeListenKind takes it over. If loading fails,
    // the early return destroys it before it was shown.
    auto fenster = std::make_unique<TfrmMelkarbeit>(owner);
    TfrmMelkarbeit *arbeit = fenster.get();
    const QDate bis = ProgrammDatum();
    // Both bounds are inclusive in the query, so going back 14 days covers 15 dates: the 15th
    // gives the 1st to the 15th.
    if (!LadeListenFenster(
            [&] { arbeit->SetzeZeitraum(bis.addDays(-14), bis); }, QStringLiteral("Melkarbeit")))
        return;
    ZeigeListenKind(std::move(fenster), owner, onAnzahlChanged);
}
