/*
 * Builds the list of animals present on one day, optionally narrowed by age and class, and the
 * dialog that asks for these conditions. Bedingung() turns the controls into a
 * TBestandslisteBedingung, which makes the SQL and the title without touching the dialog. Teile()
 * supplies the same conditions to both statements, so the list and the animal statement select
 * alike. Units and classes travel as plain index numbers from the combo boxes through the settings
 * into the switch statements, so the order of the combo entries must match the cases.
 */
#include "FBestandslisteParameter.h"

#include <controls/HVDateEdit.h>
#include <controls/ProgrammDatum.h>
#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>
#include <core/lists/ListenTools.h>
#include <lists/InternListeSpalten.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The position is the unit code: 0 days, 1 months, 2 years. It is shared by the combo boxes,
// Tage(), the title and the stored settings, so reordering the texts would change the meaning of
// saved choices.
const QStringList &einheiten()
{
    static const QStringList texte{u"Tag(e)"_s, u"Monat(e)"_s, u"Jahr(e)"_s};
    return texte;
}

constexpr int kWertMax = 100000000;

QString anzeige(const QDate &datum)
{
    return datum.toString(u"dd.MM.yyyy"_s);
}

} // namespace

// Works in long long because the dialog admits values up to 100000000: as years that is
// 36500000000 days, far beyond an int.
long long TBestandslisteBedingung::Tage(int wert, int einheit)
{
    switch (einheit) {
    case 0:
        return wert;
    case 1:
        // A month as the single-precision 30.416666 the list has always used (6 months: 182).
        return (long long)(double(wert) * double(30.416666f));
    default:
        return (long long)wert * 365;
    }
}

// Each call returns exactly four entries in a fixed order. All but the first start with AND or are
// empty, so they can be joined with blanks, but only behind the presence part.
QStringList TBestandslisteBedingung::Teile() const
{
    const QString d = SqlDatumLiteral(am);
    // The earliest birthday an age limit can name: GEBDAT + N <= D is GEBDAT <= D - N, with
    // N capped so that D - N is a date the engine knows (a huge value would overflow it).
    const long long spanne = am.toJulianDay() - QDate(1, 1, 1).toJulianDay();
    const auto grenze = [&](int wert, int einheit) {
        return SqlDatumLiteral(am.addDays(-std::min(Tage(wert, einheit), spanne)));
    };
    QStringList teile;
    // An animal counts as present if it was sold on the day itself or later, or not at all, and
    // bought on the day or earlier, or not at all. Birth on the day counts as well; a missing
    // birth date fails the comparison and drops the animal.
    teile << u"((Q1.VERKAUFT IS NULL) OR (Q1.VERKAUFT >= %1)) AND ((Q1.GEKAUFT IS NULL) OR "
             "(Q1.GEKAUFT <= %1)) AND (Q1.GEBDAT <= %1)"_s.arg(d);
    // A minimum age sets the latest birthday: for 15.03.2024 and 6 months, 182 days back gives
    // GEBDAT <= 15.09.2023.
    teile << (alterVon ? u"AND (Q1.GEBDAT <= %1)"_s.arg(grenze(wertVon, einheitVon)) : QString());
    // A maximum age turns the comparison round and sets the earliest birthday: for 15.03.2024 and
    // 2 years, 730 days back gives GEBDAT >= 16.03.2022. Both limits include the boundary day.
    teile << (alterBis ? u"AND (Q1.GEBDAT >= %1)"_s.arg(grenze(wertBis, einheitBis)) : QString());
    switch (tierklasse) {
    case 1:
        teile << u"AND (Q1.GESCHLECHT = 'M')"_s;
        break;
    case 2:
        teile << u"AND (Q1.GESCHLECHT = 'W')"_s;
        break;
    // Calvings are counted only up to the chosen day, so a past day shows the class of that time:
    // a female whose first calving was on 20.03. is still a heifer in the list of 15.03. and a cow
    // in that of 20.03.
    case 3:
        teile << u"AND (Q1.GESCHLECHT = 'W') AND (Q1.ID NOT IN (SELECT K.TIER FROM T_KALBUNGEN K "
                 "WHERE K.TIER = Q1.ID AND K.DATUM <= %1))"_s.arg(d);
        break;
    case 4:
        teile << u"AND (Q1.ID IN (SELECT K.TIER FROM T_KALBUNGEN K WHERE K.TIER = Q1.ID AND "
                 "K.DATUM <= %1))"_s.arg(d);
        break;
    default:
        // The empty entry keeps the count at four when no class is chosen.
        teile << QString();
    }
    return teile;
}

// The upper limit carries a leading blank to separate it from the lower one. When it stands alone,
// trimmed() removes that blank, giving ", Alter bis 2 Jahr(e)".
QString TBestandslisteBedingung::TitelExt() const
{
    QString titel = u"am "_s + anzeige(am);
    if (alterVon || alterBis) {
        QString alter;
        if (alterVon)
            alter += u"von %1 %2"_s.arg(wertVon).arg(einheiten().value(einheitVon));
        if (alterBis)
            alter += u" bis %1 %2"_s.arg(wertBis).arg(einheiten().value(einheitBis));
        titel += u", Alter "_s + alter.trimmed();
    }
    return titel;
}

// The aliases are the field names listed in Designs->Felder, so both have to change together. Both
// arguments go into a single arg() call, which replaces %1 and %2 in one pass and does not search
// the inserted text again. The farm-site filter receives the same day as the conditions.
QString TBestandslisteBedingung::Sql(int betriebsstaette) const
{
    const QString d = SqlDatumLiteral(am);
    const QString sql
        = u"SELECT Q1.STATUSIDX Q1STATUSIDX, Q1.KNR Q1KNR, Q1.KNRDISPLAY Q1KNRDISPLAY,\n"
          "Q1.NAME Q1NAME, Q1.NUMMER Q1NUMMER, Q1.GESCHLECHT Q1GESCHLECHT,\n"
          "Q1.GEBDAT Q1GEBDAT,\n"
          "CAST(HVBO_ALTER(Q1.GEBDAT, Q1.VERKAUFT, %1) AS VARCHAR(15)) Q1T_ALTER,\n"
          "(SELECT TAGE FROM P_KUH_TAG_INFO_DATUM(Q1.ID, %1)) Q1TAGEINFO,\n"
          "(SELECT B.BEZEICHNUNG FROM P_GET_BETRIEBSSTAETTE_DATUM(Q1.ID, %1) P\n"
          " JOIN T_BETRIEBSSTAETTEN B ON B.ID = P.STALL) Q1AKT_BETRIEB,\n"
          "Q1.ID TIERID FROM V_STAMMDATEN_EX Q1\n"
          "WHERE (#Q1.ID#) AND (%2)\n"
          "ORDER BY Q1.KNR ASC NULLS LAST, Q1.GEBDAT ASC NULLS LAST, Q1.NUMMER ASC NULLS LAST"_s
              .arg(d, Teile().join(u' '));
    bool ersetzt = false;
    return BetriebsstaettenFilter(sql, betriebsstaette, ersetzt, am);
}

// Uses the same conditions, site, day and order as Sql(), so the animals come in the same
// sequence; only the columns differ.
QString TBestandslisteBedingung::SqlSw(int betriebsstaette) const
{
    const QString sql
        = u"SELECT ST.ID, ST.NAME, ST.NUMMER FROM V_STAMMDATEN_EX Q1\n"
          "JOIN T_STAMMDATEN ST ON ST.ID = Q1.ID\n"
          "WHERE (#Q1.ID#) AND (%1)\n"
          "ORDER BY Q1.KNR ASC NULLS LAST, Q1.GEBDAT ASC NULLS LAST, Q1.NUMMER ASC NULLS LAST"_s
              .arg(Teile().join(u' '));
    bool ersetzt = false;
    return BetriebsstaettenFilter(sql, betriebsstaette, ersetzt, am);
}

TfrmBestandslisteParameter::TfrmBestandslisteParameter(QWidget *owner)
    : TfrmInternListeDialog(owner,
        {.objektName = u"frmBestandslisteParameter"_s,
            .titel = u"Bestandsliste"_s,
            .hilfe = 10800,
            .transaktion = u"TABestandslisteParameter"_s})
    , AlterVon(new QCheckBox(u"von"_s, this))
    , AlterBis(new QCheckBox(u"bis"_s, this))
    , WertVon(new QSpinBox(this))
    , WertBis(new QSpinBox(this))
    , EinheitVon(new QComboBox(this))
    , EinheitBis(new QComboBox(this))
    , Tierklasse(new QComboBox(this))
    , am(new THVDateEdit(this))
{
    AlterVon->setObjectName(u"AlterVon"_s);
    AlterBis->setObjectName(u"AlterBis"_s);
    WertVon->setObjectName(u"WertVon"_s);
    WertBis->setObjectName(u"WertBis"_s);
    EinheitVon->setObjectName(u"EinheitVon"_s);
    EinheitBis->setObjectName(u"EinheitBis"_s);
    Tierklasse->setObjectName(u"Tierklasse"_s);
    am->setObjectName(u"am"_s);
    // The range has to be set before the stored values are loaded: a QSpinBox ends at 99 by
    // default and would cut a stored 120 to 99.
    for (QSpinBox *wert : {WertVon, WertBis}) {
        wert->setRange(0, kWertMax);
        wert->setButtonSymbols(QAbstractSpinBox::NoButtons);
        wert->setAlignment(Qt::AlignRight);
    }
    // The entries must exist before setCurrentIndex() below, which cannot select anything in an
    // empty combo box.
    EinheitVon->addItems(einheiten());
    EinheitBis->addItems(einheiten());
    Tierklasse->addItems(
        {u"Alle Tiere"_s, u"männliche"_s, u"weibliche"_s, u"Kalbinnen"_s, u"Kühe"_s});

    const QDate tag = Einstellungen->GetValueDate(sBestandslisteParameterAm);
    // Without a stored day the list starts with the program date.
    am->setDate(tag.isValid() ? tag : ProgrammDatum());
    AlterVon->setChecked(Einstellungen->GetValueBool(sBestandslisteParameterAlterVon));
    AlterBis->setChecked(Einstellungen->GetValueBool(sBestandslisteParameterAlterBis));
    WertVon->setValue(std::max(0, Einstellungen->GetValueInt(sBestandslisteParameterWertVon)));
    WertBis->setValue(std::max(0, Einstellungen->GetValueInt(sBestandslisteParameterWertBis)));
    // Clamping keeps a stored number outside the list from leaving the box without a selection: 7
    // becomes 2, the years.
    EinheitVon->setCurrentIndex(
        std::clamp(Einstellungen->GetValueInt(sBestandslisteParameterEinheitVon), 0, 2));
    EinheitBis->setCurrentIndex(
        std::clamp(Einstellungen->GetValueInt(sBestandslisteParameterEinheitBis), 0, 2));
    Tierklasse->setCurrentIndex(
        std::clamp(Einstellungen->GetValueInt(sBestandslisteParameterTierklasse), 0, 4));

    auto *alter = new QGroupBox(u"Alter"_s, this);
    auto *raster = new QGridLayout(alter);
    raster->addWidget(AlterVon, 0, 0);
    raster->addWidget(WertVon, 0, 1);
    raster->addWidget(EinheitVon, 0, 2);
    raster->addWidget(AlterBis, 1, 0);
    raster->addWidget(WertBis, 1, 1);
    raster->addWidget(EinheitBis, 1, 2);
    auto *klasse = new QGroupBox(u"Tierklasse"_s, this);
    (new QVBoxLayout(klasse))->addWidget(Tierklasse);
    auto *zeitpunkt = new QGroupBox(u"Zeitpunkt"_s, this);
    auto *zeile = new QHBoxLayout(zeitpunkt);
    zeile->addWidget(new QLabel(u"am"_s, zeitpunkt));
    zeile->addWidget(am);
    zeile->addStretch();
    auto *oben = new QHBoxLayout;
    oben->addWidget(alter);
    auto *rechts = new QVBoxLayout;
    rechts->addWidget(klasse);
    rechts->addWidget(zeitpunkt);
    oben->addLayout(rechts);

    // clicked is not emitted by setChecked(), so the stored states loaded above do not reach
    // AlterAnzeigen() by themselves; the direct call below sets the fields for them.
    connect(AlterVon, &QCheckBox::clicked, this, [this] { AlterAnzeigen(); });
    connect(AlterBis, &QCheckBox::clicked, this, [this] { AlterAnzeigen(); });
    AlterAnzeigen();

    // Titles are read as UTF-8 because they contain umlauts, as in "trächtig"; the field names are
    // plain ASCII. Without a width a column gets 50.
    const auto spalte = [](const char *feld, const char *titel, int pos, int breite = 50) {
        return TInternSpalte{QString::fromLatin1(feld), QString::fromUtf8(titel), pos, breite};
    };
    Designs->Betriebsstaette = Einstellungen->AktBetriebListen();
    Designs->IsTierListe = true;
    Designs->StandardDesigns
        = Einstellungen->GetValueString(sBestandslisteParameterStandardDesigns);
    Designs->InternArt = u"BESTANDSLISTEPARAMETER"_s;
    Designs->Felder
        = u"Q1STATUSIDX;Q1KNR;Q1KNRDISPLAY;Q1NAME;Q1NUMMER;Q1GESCHLECHT;Q1GEBDAT;Q1T_ALTER;"
          "Q1TAGEINFO;Q1AKT_BETRIEB;TIERID"_s;
    SetzeInternSpalten(*Designs,
        {spalte("Q1STATUSIDX", "Status-Symbol", 0, 30), spalte("Q1KNR", "KNR-Intern", 0, 85),
            spalte("Q1KNRDISPLAY", "KNR", 0, 55), spalte("Q1NAME", "Name", 0, 100),
            spalte("Q1NUMMER", "Nummer", 0, 120), spalte("Q1GESCHLECHT", "G.", 0, 35),
            spalte("Q1GEBDAT", "Geb.Dat.", 0, 85), spalte("Q1T_ALTER", "Alter", 0, 90),
            spalte("Q1TAGEINFO", "Tage-Info (seit Kalbung/trächtig/bis Kalbung)", 0, 285),
            spalte("Q1AKT_BETRIEB", "Aktueller Betrieb", 0, 120),
            spalte("TIERID", "Tier-ID", 0, 60)},
        {spalte("Q1STATUSIDX", "Status-Symbol", 0), spalte("Q1KNR", "KNR-Intern", 5),
            spalte("Q1KNRDISPLAY", "KNR", 5), spalte("Q1NAME", "Name", 20),
            spalte("Q1NUMMER", "Nummer", 40), spalte("Q1GESCHLECHT", "G.", 70),
            spalte("Q1GEBDAT", "Geb.Dat.", 77), spalte("Q1T_ALTER", "Alter", 98),
            spalte("Q1TAGEINFO", "Tage-Info", 115), spalte("Q1AKT_BETRIEB", "Akt. Betrieb", 145),
            spalte("TIERID", "Tier-ID", 300)});
    // The loop below hides widgets found through the layout, so it must follow this call, and it
    // relies on the period row being the first item there.
    Aufbauen(oben);
    // The list is of a day: the period row of the base stays out of sight.
    if (QLayoutItem *periode = layout()->itemAt(0); periode && periode->layout())
        for (int i = 0; i < periode->layout()->count(); ++i)
            if (QWidget *w = periode->layout()->itemAt(i)->widget())
                w->hide();
    resize(600, 540);
}

// Disabling only locks the fields. Their numbers stay, are still saved, and return when the box is
// ticked again.
void TfrmBestandslisteParameter::AlterAnzeigen()
{
    const auto setzen = [](QCheckBox *box, QWidget *wert, QWidget *einheit) {
        for (QWidget *w : {wert, einheit}) {
            w->setEnabled(box->isChecked());
            w->setBackgroundRole(box->isChecked() ? QPalette::Base : QPalette::Button);
        }
    };
    setzen(AlterVon, WertVon, EinheitVon);
    setzen(AlterBis, WertBis, EinheitBis);
}

TBestandslisteBedingung TfrmBestandslisteParameter::Bedingung() const
{
    // An emptied date field falls back to the program date, so the statements always have a day to
    // work with. The values of an unticked limit are passed on too; its flag keeps them out of the
    // conditions.
    return TBestandslisteBedingung{.am = am->date().value_or(ProgrammDatum()),
        .alterVon = AlterVon->isChecked(),
        .wertVon = WertVon->value(),
        .einheitVon = EinheitVon->currentIndex(),
        .alterBis = AlterBis->isChecked(),
        .wertBis = WertBis->value(),
        .einheitBis = EinheitBis->currentIndex(),
        .tierklasse = Tierklasse->currentIndex()};
}

// Saves what Bedingung() yields rather than the raw controls, so an emptied date is stored as the
// program date and shown as such next time.
void TfrmBestandslisteParameter::ParameterSpeichern()
{
    const TBestandslisteBedingung b = Bedingung();
    Einstellungen->SetValueDate(sBestandslisteParameterAm, b.am);
    Einstellungen->SetValueBool(sBestandslisteParameterAlterVon, b.alterVon);
    Einstellungen->SetValueBool(sBestandslisteParameterAlterBis, b.alterBis);
    Einstellungen->SetValueInt(sBestandslisteParameterWertVon, b.wertVon);
    Einstellungen->SetValueInt(sBestandslisteParameterWertBis, b.wertBis);
    Einstellungen->SetValueInt(sBestandslisteParameterEinheitVon, b.einheitVon);
    Einstellungen->SetValueInt(sBestandslisteParameterEinheitBis, b.einheitBis);
    Einstellungen->SetValueInt(sBestandslisteParameterTierklasse, b.tierklasse);
    Einstellungen->SetValueString(sBestandslisteParameterStandardDesigns, Designs->StandardDesigns);
}

void TfrmBestandslisteParameter::SqlSetzen()
{
    // The controls are read once, so both statements and the title describe the same choice.
    const TBestandslisteBedingung b = Bedingung();
    Designs->SQL = b.Sql(Designs->Betriebsstaette);
    Designs->SQL_SW = b.SqlSw(Designs->Betriebsstaette);
    Designs->TitelExt = b.TitelExt();
}
