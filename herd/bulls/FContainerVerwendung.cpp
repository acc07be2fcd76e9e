/*
 * Edits one use of a semen portion through controls that write straight into the record of the
 * base class. Changes come back through the record's fieldChanged signal, which re-enables the
 * matching controls and rebuilds the insemination text, so setting a field is enough to refresh
 * the window. The count is the exception: it is no field of the record and is read from its
 * control by both save hooks. VorDemSpeichern compares the planned consumption with the stock and
 * may ask, and NachDemSpeichern adds the further rows when several uses are booked at once.
 */
#include "FContainerVerwendung.h"

#include "herd/DialogHilfen.h"
#include "herd/reproduction/FBesamungWahl.h"
#include "herd/animal/FrameStammTierAuswahlBox.h"

#include <controls/DBHVDateEdit.h>
#include <controls/FloatEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <db/GermanFormat.h>
#include <db/Query.h>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cmath>

using namespace Qt::StringLiterals;

TfrmContainerVerwendung::TfrmContainerVerwendung(QWidget *owner)
    : TfrmContainerEditBasis(owner, u"Verwendung"_s, u"T_CONTAINER_VERWENDUNG"_s,
        {u"ID"_s, u"PORTION"_s, u"ART"_s, u"BESAMUNG"_s, u"DATUM"_s, u"PORTIONSTEILUNG"_s},
        u"GEN_T_CONTAINER_VERWENDUNG_ID"_s)
{
    // A new use starts as "Vernichtet" and as a whole portion. Because that kind is not an
    // insemination, the count is open for input from the start.
    Datensatz().onNewRecord = [](db::DataSet &ds) {
        ds.setValue(u"ART"_s, u"N"_s);
        ds.setValue(u"DATUM"_s, ProgrammDatum());
        ds.setValue(u"PORTIONSTEILUNG"_s, u"F"_s);
    };
    // Each entry pairs the visible caption with the code stored in ART. The rest of the class
    // tests for "B" alone and treats the other codes alike.
    m_art = new TDBAuswahlBox(this);
    m_art->setObjectName(u"Art"_s);
    m_art->setEintraege({{u"Besamung"_s, u"B"_s}, {u"Verlust"_s, u"L"_s}, {u"Vernichtet"_s, u"N"_s},
        {u"Rückgabe"_s, u"R"_s}});
    m_art->setDataSet(&Datensatz());
    m_art->setDataField(u"ART"_s);
    auto *datum = new TDBHVDateEdit(this);
    datum->setObjectName(u"Datum"_s);
    datum->setDataSet(&Datensatz());
    datum->setDataField(u"DATUM"_s);
    m_teilung = new TDBAuswahlBox(this);
    m_teilung->setObjectName(u"Portionsteilung"_s);
    // "F" stands for an undivided portion; both "1" and "2" count as half a portion in the stock
    // check.
    m_teilung->setEintraege(
        {{u"Nein"_s, u"F"_s}, {u"1. Hälfte"_s, u"1"_s}, {u"2. Hälfte"_s, u"2"_s}});
    m_teilung->setDataSet(&Datensatz());
    m_teilung->setDataField(u"PORTIONSTEILUNG"_s);
    auto *besZeile = new QHBoxLayout;
    m_besamung = new QLabel(this);
    m_besamung->setObjectName(u"Besamung"_s);
    m_besamung->setFrameShape(QFrame::Panel);
    m_besamung->setFrameShadow(QFrame::Sunken);
    m_besamung->setMinimumSize(260, 54);
    m_besamung->setAutoFillBackground(true);
    m_besamung->setToolTip(
        u"Besamung: Datum, Bulle, HB-Nr.\nBesamungsschein-Nr\nKuh: KNR, Name, Nummer"_s);
    // A QLabel has no double-click signal, so the double click that opens the selection is caught
    // in eventFilter.
    m_besamung->installEventFilter(this);
    m_wahl = new QPushButton(u"..."_s, this);
    m_wahl->setObjectName(u"BesamungWahl"_s);
    m_wahl->setMaximumWidth(30);
    m_wahl->setAutoDefault(false);
    m_entfernen = new QPushButton(this);
    m_entfernen->setObjectName(u"BesamungEntfernen"_s);
    m_entfernen->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    m_entfernen->setToolTip(u"Besamung aus Verwendung entfernen"_s);
    m_entfernen->setMaximumWidth(30);
    m_entfernen->setAutoDefault(false);
    besZeile->addWidget(m_besamung, 1);
    besZeile->addWidget(m_wahl);
    besZeile->addWidget(m_entfernen);
    // Not bound to the record, since the count becomes a number of rows and not a column value.
    // Zero can be entered, but both save hooks then act as for a single use.
    m_anzahl = new TFloatEdit(this);
    m_anzahl->setObjectName(u"Anzahl"_s);
    m_anzahl->setDigits(0);
    m_anzahl->setMin(0);
    m_anzahl->setMax(999);
    m_anzahl->setValue(1);
    Formular()->addRow(u"Art"_s, m_art);
    Formular()->addRow(u"Datum"_s, datum);
    Formular()->addRow(u"Portionsteilung"_s, m_teilung);
    Formular()->addRow(u"Besamung"_s, besZeile);
    Formular()->addRow(u"Anzahl"_s, m_anzahl);
    connect(m_wahl, &QPushButton::clicked, this, [this] { Sicher([this] { BesamungWaehlen(); }); });
    connect(m_entfernen, &QPushButton::clicked, this,
        [this] { Sicher([this] { SetzeBesamung(db::Value()); }); });
    // Listens to the record and not to the controls, so values set from code, as in SetzeBesamung,
    // update the window too.
    connect(&Datensatz(), &db::DataSet::fieldChanged, this, [this](const QString &feld) {
        if (feld.compare(u"ART"_s, Qt::CaseInsensitive) == 0)
            freigeben();
        else if (feld.compare(u"BESAMUNG"_s, Qt::CaseInsensitive) == 0)
            zeigeBesamung();
    });
    resize(440, 300);
}

void TfrmContainerVerwendung::Geladen()
{
    // Both displays are derived from the record and have to be rebuilt once another one is loaded;
    // later edits are covered by the fieldChanged handler.
    freigeben();
    zeigeBesamung();
}

void TfrmContainerVerwendung::freigeben()
{
    // The insemination controls belong to kind "B". The count is open just for a new record of
    // another kind: an existing record is one row, so there is nothing to multiply, and an
    // insemination uses a single portion.
    const bool besamung = Datensatz().field(u"ART"_s).asString().trimmed() == u"B";
    for (QWidget *w : std::initializer_list<QWidget *>{m_besamung, m_wahl, m_entfernen})
        w->setEnabled(besamung);
    m_besamung->setBackgroundRole(besamung ? QPalette::Base : QPalette::Button);
    const bool anzahl = !besamung && Datensatz().state() == db::DataSetState::Insert;
    m_anzahl->setEnabled(anzahl);
    m_anzahl->setBackgroundRole(anzahl ? QPalette::Base : QPalette::Button);
}

QString TfrmContainerVerwendung::BesamungsText(db::Transaction &ta, int besamung)
{
    // A NULL reference arrives here as 0, because the caller reads the field with that default,
    // and gives an empty text without a query.
    if (besamung <= 0)
        return {};
    db::Query q(ta,
        u"SELECT B.DATUM, B.STIER, B.NUMMER, B.BESAMUNGSSCHEIN_NR,\n"
        "(SELECT K.KNRDISPLAY FROM P_GET_KNR(S.KNR) K), S.NAME, S.NUMMER\n"
        "FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON S.ID = B.TIER WHERE B.ID = :ID"_s);
    q.setParam(u"ID"_s, besamung);
    q.execute();
    if (!q.next())
        return {};
    const auto t = [&](int i) { return q.field(i).asString().trimmed(); };
    const QString zeile1 = GermanFormat::date(q.field(0).asDate().value_or(QDate())) + u",  "_s
        + t(1) + u"  "_s + t(2);
    const QString zeile3 = t(4) + u"  "_s + t(5) + u"  "_s + t(6);
    // The line breaks are added even around empty parts, so a missing certificate number leaves a
    // blank middle line and the cow stays on the third.
    return zeile1.trimmed() + u'\n' + t(3) + u'\n' + zeile3.trimmed();
}

void TfrmContainerVerwendung::zeigeBesamung()
{
    m_besamung->setText(BesamungsText(TAEdit(), Datensatz().field(u"BESAMUNG"_s).asInt(0)));
}

void TfrmContainerVerwendung::SetzeBesamung(const db::Value &id)
{
    // There is no explicit refresh here, as the fieldChanged handler redraws the label. An empty
    // db::Value removes the insemination from the use.
    Datensatz().setValue(u"BESAMUNG"_s, id);
}

void TfrmContainerVerwendung::BesamungWaehlen()
{
    TfrmBesamungWahl wahl(this);
    // Starts the selection on the insemination already entered. Cancelling, or accepting without a
    // valid row, leaves the field unchanged.
    wahl.GeheZuBesamung(Datensatz().field(u"BESAMUNG"_s).asInt(0));
    if (wahl.exec() == QDialog::Accepted && wahl.BesamungId() > 0)
        SetzeBesamung(wahl.BesamungId());
}

bool TfrmContainerVerwendung::VorDemSpeichern()
{
    // More than the portion still holds is asked for, default No: a mistyped number must not
    // book the stock below zero unnoticed.
    const auto teil = [](const QString &teilung) { return teilung.trimmed() == u"F" ? 1.0 : 0.5; };
    const QString art = Datensatz().field(u"ART"_s).asString().trimmed();
    // An insemination counts as one whatever the count control still shows. For other kinds
    // decimals are cut off and anything below 1 is raised to 1, so 2.7 becomes 2 and 0 becomes 1.
    const int n = art == u"B" ? 1 : std::max(1, static_cast<int>(std::trunc(m_anzahl->value())));
    // Three uses of a first half give 3 * 0.5 = 1.5 portions; with 1.0 in stock the question
    // appears.
    const double verbrauch = n * teil(Datensatz().field(u"PORTIONSTEILUNG"_s).asString());
    const int portion = Datensatz().field(u"PORTION"_s).asInt(0);
    db::Query q(TAEdit(), u"SELECT ANZAHL_VORHANDEN FROM V_CONTAINER_INHALT WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, portion);
    q.execute();
    // If the view has no row for the portion there is nothing to compare with, and saving goes on
    // without a question.
    if (!q.next())
        return true;
    double vorhanden = q.field(0).asDouble(0.0);
    if (Datensatz().state() == db::DataSetState::Edit) {
        // The stored use is in the stock already.
        db::Query alt(TAEdit(),
            u"SELECT PORTION, PORTIONSTEILUNG FROM T_CONTAINER_VERWENDUNG WHERE ID = :ID"_s);
        alt.setParam(u"ID"_s, Datensatz().field(u"ID"_s).asInt(0));
        alt.execute();
        // Adds the old consumption back, but only if the stored use was for this same portion;
        // after a change of portion the new one has not been charged yet. Example: stock 0, stored
        // as whole, now changed to a half: 0 + 1.0 covers 0.5 and no question is asked.
        if (alt.next() && alt.field(0).asInt(0) == portion)
            vorhanden += teil(alt.field(1).asString());
    }
    // The small tolerance keeps a rounding error in the floating-point stock from raising the
    // question when the amounts are equal.
    if (verbrauch <= vorhanden + 1e-9)
        return true;
    return ZeigeFrage(u"Es sind nur noch %1 Portionen vorhanden, gebucht werden %2.\n"
                      "Wollen Sie trotzdem speichern?"_s.arg(
                          GermanFormat::number(vorhanden, 1), GermanFormat::number(verbrauch, 1)),
               1)
        == ModalResult::Yes;
}

void TfrmContainerVerwendung::NachDemSpeichern()
{
    const QString art = Datensatz().field(u"ART"_s).asString().trimmed();
    const int n = art == u"B" ? 1 : static_cast<int>(std::trunc(m_anzahl->value()));
    // The record itself is the first use, so counts of 0 and 1 need no further rows.
    if (n < 2)
        return;
    // BESAMUNG can be fixed to NULL because kind "B" has n = 1 and never gets this far. ID is not
    // supplied, so the database has to assign it.
    db::Query insert(TAEdit(),
        u"INSERT INTO T_CONTAINER_VERWENDUNG\n  (ART, BESAMUNG, DATUM, PORTION, PORTIONSTEILUNG)\n"
        "VALUES\n  (:ART, NULL, :DATUM, :PORTION, :PORTIONSTEILUNG)"_s); // QInsert
    // Starts at 1 because the saved record already counts: an entry of 4 adds three rows. Each
    // copy takes kind, date, portion and division from the record, so it must still be the current
    // one here.
    for (int i = 1; i < n; ++i) {
        insert.setParam(u"ART"_s, art);
        insert.setParam(u"DATUM"_s, Datensatz().field(u"DATUM"_s).value());
        insert.setParam(u"PORTION"_s, Datensatz().field(u"PORTION"_s).value());
        insert.setParam(u"PORTIONSTEILUNG"_s, Datensatz().field(u"PORTIONSTEILUNG"_s).value());
        insert.execute();
    }
}

bool TfrmContainerVerwendung::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_besamung && event->type() == QEvent::MouseButtonDblClick) {
        // While the label is disabled for another kind of use the double click does nothing, yet
        // it is still consumed.
        if (m_besamung->isEnabled())
            Sicher([this] { BesamungWaehlen(); });
        return true;
    }
    return TfrmContainerEditBasis::eventFilter(watched, event);
}
