/*
 * Edits one portion of a delivery. The number fields are bound to the record directly, whereas
 * station and container are plain combo boxes: Geladen fills them from the record and
 * VorDemSpeichern writes them back. The bull is held as an id in the record, and its label follows
 * each change of that field. Before saving, the total is compared with the uses already booked.
 */
#include "FContainerPortion.h"

#include "herd/DialogHilfen.h"
#include "herd/selection/FBullenWahl.h"

#include <common/Besamungsstation.h>
#include <controls/DbFloat.h>
#include <controls/Meldungen.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <db/GermanFormat.h>
#include <db/Query.h>

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmContainerPortion::TfrmContainerPortion(QWidget *owner)
    : TfrmContainerEditBasis(owner, u"Portion"_s, u"T_CONTAINER_PORTION"_s,
        {u"ID"_s, u"LIEFERUNG"_s, u"BULLE"_s, u"ANZAHL_GESAMT"_s, u"EJAKULAT_NR"_s, u"KOSTEN"_s,
            u"STATION"_s, u"BEHAELTER"_s},
        u"GEN_T_CONTAINER_PORTION_ID"_s)
{
    auto *bullZeile = new QHBoxLayout;
    m_bulle = new QLabel(this);
    m_bulle->setObjectName(u"Bulle"_s);
    m_bulle->setFrameShape(QFrame::Panel);
    m_bulle->setFrameShadow(QFrame::Sunken);
    m_bulle->setMinimumWidth(220);
    m_bulle->installEventFilter(this);
    auto *wahl = new QPushButton(u"..."_s, this);
    wahl->setObjectName(u"BulleWahl"_s);
    wahl->setMaximumWidth(30);
    wahl->setAutoDefault(false);
    bullZeile->addWidget(m_bulle, 1);
    bullZeile->addWidget(wahl);
    // The name serves as object name and as data field, so it must be a column passed to the base
    // class above. The last argument tells whether the field may stay empty; only the total must
    // be filled.
    const auto zahl = [this](const QString &name, int digits, double max, bool leer) {
        auto *e = new TDBFloatEdit(this);
        e->setObjectName(name);
        e->setDigits(digits);
        e->setMin(0);
        e->setMax(max);
        e->setAllowNull(leer);
        e->setAlignment(Qt::AlignRight);
        e->setDataSet(&Datensatz());
        e->setDataField(name);
        return e;
    };
    m_anzahl = zahl(u"ANZAHL_GESAMT"_s, 0, 9999999, false);
    m_ejakulat = zahl(u"EJAKULAT_NR"_s, 0, 99999, true);
    m_kosten = zahl(u"KOSTEN"_s, 2, 9999999.99, true);
    m_station = new QComboBox(this);
    m_station->setObjectName(u"Station"_s);
    m_behaelter = new QComboBox(this);
    m_behaelter->setObjectName(u"Behaelter"_s);
    m_behaelter->setEditable(true);
    m_behaelter->lineEdit()->setMaxLength(15);
    Formular()->addRow(u"Bulle"_s, bullZeile);
    Formular()->addRow(u"Anzahl Gesamt"_s, m_anzahl);
    Formular()->addRow(u"Ejakulat Nr."_s, m_ejakulat);
    Formular()->addRow(u"Kosten"_s, m_kosten);
    Formular()->addRow(u"Station"_s, m_station);
    Formular()->addRow(u"Behälter"_s, m_behaelter);
    connect(wahl, &QPushButton::clicked, this, Abgesichert([this] { BulleWaehlen(); }));
    // The label is no bound control, so it is redrawn whenever BULLE changes, whoever sets it.
    connect(&Datensatz(), &db::DataSet::fieldChanged, this, [this](const QString &feld) {
        if (feld.compare(u"BULLE"_s, Qt::CaseInsensitive) == 0)
            zeigeBulle();
    });

    // The own-insemination stations in the order of the settings.
    const QString codes = Einstellungen ? Einstellungen->GetEigenbesamungStationen() : QString();
    for (const BesamungsstationEintrag &e :
        BesamungsstationenListe(codes.toLatin1().toStdString(), false)) {
        m_station->addItem(QString::fromLatin1(e.name.data(), qsizetype(e.name.size())));
        const std::string_view code = BesamungsstationCode(e.station);
        // Entry n of the combo box and entry n of m_stationsCodes always belong together; whoever
        // adds to one must add to the other.
        m_stationsCodes << QString::fromLatin1(code.data(), qsizetype(code.size()));
    }
    // Started here already because the query for the container names below reads through this
    // transaction.
    TAEdit().start();
    db::Query q(TAEdit(),
        u"SELECT DISTINCT BEHAELTER FROM T_CONTAINER_PORTION WHERE BEHAELTER IS NOT NULL AND "
        "BEHAELTER <> '' ORDER BY BEHAELTER NULLS LAST"_s);
    q.execute();
    while (q.next())
        m_behaelter->addItem(q.field(0).asString().trimmed());
    resize(420, 280);
}

void TfrmContainerPortion::Geladen()
{
    // The stored station stays chosen, also one that is no longer among the own stations:
    // editing the count must not move the portion to another station.
    const QString code = Datensatz().field(u"STATION"_s).asString().trimmed();
    // A new portion has no station yet and so gets the first one of the settings, or none if the
    // list is empty.
    m_station->setCurrentIndex(m_station->count() > 0 ? 0 : -1);
    if (!code.isEmpty()) {
        int index = static_cast<int>(m_stationsCodes.indexOf(code));
        // A foreign station is appended to both lists. With two own stations it gets index 2 in
        // each, and VorDemSpeichern writes back the same code, even if its name shows as
        // "Fehler!".
        if (index < 0) {
            TBesamungsstation station{};
            const QByteArray latin = code.toLatin1();
            const bool bekannt = BesamungsstationIndex(latin.toStdString(), station);
            const std::string_view name = bekannt ? BesamungsstationName(station) : "Fehler!";
            m_station->addItem(QString::fromLatin1(name.data(), qsizetype(name.size())));
            m_stationsCodes << code;
            index = m_station->count() - 1;
        }
        m_station->setCurrentIndex(index);
    }
    m_behaelter->setCurrentText(Datensatz().field(u"BEHAELTER"_s).asString().trimmed());
    zeigeBulle();
}

// Without a bull, or with an id that is not found, the text stays empty and clears the former
// name.
void TfrmContainerPortion::zeigeBulle()
{
    const int bulle = Datensatz().field(u"BULLE"_s).asInt(0);
    QString text;
    if (bulle > 0) {
        db::Query q(TAEdit(), u"SELECT NAME, HBNR FROM T_BULLEN_STAMM WHERE ID = :ID"_s);
        q.setParam(u"ID"_s, bulle);
        q.execute();
        if (q.next())
            text = q.field(0).asString().trimmed() + u"    "_s + q.field(1).asString().trimmed();
    }
    m_bulle->setText(text);
}

void TfrmContainerPortion::SetzeBulle(int id)
{
    // No call to zeigeBulle is needed; the fieldChanged connection updates the label.
    Datensatz().setValue(u"BULLE"_s, id);
}

void TfrmContainerPortion::BulleWaehlen()
{
    TfrmBullenWahl wahl(this);
    wahl.GeheZuBulle(Datensatz().field(u"BULLE"_s).asInt(0));
    if (wahl.exec() == QDialog::Accepted && wahl.BulleId() > 0)
        SetzeBulle(wahl.BulleId());
}

// Copies the unbound boxes into the record, then checks it; false stops the save. The copying
// comes first, so the record holds the new values even when the check fails.
bool TfrmContainerPortion::VorDemSpeichern()
{
    const int index = m_station->currentIndex();
    if (index >= 0 && index < m_stationsCodes.size())
        Datensatz().setValue(u"STATION"_s, m_stationsCodes.at(index));
    const QString behaelter = m_behaelter->currentText().trimmed();
    // An emptied box is stored as null, not as an empty text.
    Datensatz().setValue(u"BEHAELTER"_s, behaelter.isEmpty() ? db::Value() : db::Value(behaelter));
    if (Datensatz().field(u"BULLE"_s).asInt(0) <= 0) {
        ZeigeInfo(u"Wählen Sie einen Bullen vor dem abspeichern aus."_s);
        return false;
    }
    // Fewer than the uses already booked would leave a stock below zero: asked, default No.
    const int id = Datensatz().field(u"ID"_s).asInt(0);
    // A record just being inserted has no uses yet, so the stock is checked for existing portions
    // only.
    if (id <= 0 || Datensatz().state() != db::DataSetState::Edit)
        return true;
    db::Query q(TAEdit(),
        u"SELECT SUM(IIF(PORTIONSTEILUNG = 'F', 1, 0.5)) FROM T_CONTAINER_VERWENDUNG "
        "WHERE PORTION = :ID"_s);
    q.setParam(u"ID"_s, id);
    q.execute();
    // SUM over no rows yields one row with null, which becomes 0.
    const double verwendet = q.next() ? q.field(0).asDouble(0.0) : 0.0;
    const int gesamt = Datensatz().field(u"ANZAHL_GESAMT"_s).asInt(0);
    // Two whole uses and one half make 2.5: a total of 3 passes, while 2 leads to the question
    // with -0.5 left. The tiny margin keeps rounding from raising it when both are equal.
    if (gesamt + 1e-9 >= verwendet)
        return true;
    return ZeigeFrage(u"Von dieser Portion sind schon %1 verwendet; mit %2 insgesamt wären es "
                      "%3 vorhanden.\nWollen Sie trotzdem speichern?"_s.arg(
                          GermanFormat::number(verwendet, 1), GermanFormat::integer(gesamt),
                          GermanFormat::number(gesamt - verwendet, 1)),
               1)
        == ModalResult::Yes;
}

bool TfrmContainerPortion::eventFilter(QObject *watched, QEvent *event)
{
    // A QLabel has no signal for a double click, so it is caught here and opens the same selection
    // as the "..." button.
    if (watched == m_bulle && event->type() == QEvent::MouseButtonDblClick) {
        Sicher([this] { BulleWaehlen(); });
        return true;
    }
    return TfrmContainerEditBasis::eventFilter(watched, event);
}
