/*
 * Base of the dialogs that choose a period and a design for a built-in list. A derived constructor
 * fills the fields of the chooser and then calls Aufbauen, which lays everything out and has the
 * designs read. Before an action that needs rows or SQL, the chooser calls back into UpdateData,
 * which stores the parameters, lets the derived class write the SQL and reopens the one data set.
 * The chooser only borrows that data set, which lives on the read-only transaction until the
 * dialog goes.
 */
#include "FInternListeDialog.h"

#include "core/data/Datenmodul.h"
#include "FInternListeWahl.h"
#include "core/start/GlobalExceptionHandler.h"
#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmInternListeDialog::TfrmInternListeDialog(QWidget *owner, const Art &art)
    : QDialog(owner)
    , von(new THVDateEdit(this))
    , bis(new THVDateEdit(this))
    , Designs(new TframeInternListeWahl(this))
    , m_ta(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true},
          art.transaktion))
    , m_daten(std::make_unique<db::DataSet>(*m_ta))
{
    setObjectName(art.objektName);
    setWindowTitle(art.titel);
    SetzeHilfeKontext(this, art.hilfe);
    Designs->Betriebsstaette = -1;
    Designs->Query = m_daten.get();
    // QDialog turns close() into reject() and so into done(), where the parameters are stored.
    Designs->OnClose = [this] { close(); };
    Designs->OnShowHelp = [hilfe = art.hilfe] { ZeigeHilfe(hilfe); };
    Designs->OnUpdateData = [this] { UpdateData(); };
}

// Defined here because unique_ptr needs the full types of the transaction and the data set, which
// the header only declares.
TfrmInternListeDialog::~TfrmInternListeDialog() = default;

void TfrmInternListeDialog::Aufbauen(QLayout *parameter)
{
    auto *zeitraum = new QHBoxLayout;
    zeitraum->addWidget(new QLabel(QStringLiteral("von"), this));
    zeitraum->addWidget(von);
    zeitraum->addWidget(new QLabel(QStringLiteral("bis"), this));
    zeitraum->addWidget(bis);
    zeitraum->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(zeitraum);
    if (parameter)
        layout->addLayout(parameter);
    layout->addWidget(Designs, 1);
    // Init reads the designs by InternArt and StandardDesigns, so the derived class must have set
    // both by now.
    Designs->Init(true);
    resize(560, 520);
}

void TfrmInternListeDialog::ZeitraumLaden(TSettingsValue sVon, TSettingsValue sBis,
    std::optional<QDate> vonSonst, std::optional<QDate> bisSonst)
{
    auto gespeichert = [](TSettingsValue setting, std::optional<QDate> sonst) {
        const QDate datum = Einstellungen->GetValueDate(setting);
        return datum.isValid() ? std::optional<QDate>(datum) : sonst;
    };
    von->setDate(gespeichert(sVon, vonSonst));
    bis->setDate(gespeichert(sBis, bisSonst));
}

void TfrmInternListeDialog::ZeitraumSpeichern(TSettingsValue sVon, TSettingsValue sBis) const
{
    const auto [a, b] = Zeitraum();
    // Stores the ordered period: a range typed backwards is in order when loaded again.
    Einstellungen->SetValueDate(sVon, a);
    Einstellungen->SetValueDate(sBis, b);
}

std::pair<QDate, QDate> TfrmInternListeDialog::Zeitraum() const
{
    QDate a = von->date().value_or(QDate());
    QDate b = bis->date().value_or(QDate());
    // Only two valid dates are compared: 31.12. to 01.01. of the same year is turned round, while
    // a half-open period stays as typed.
    if (a.isValid() && b.isValid() && a > b)
        std::swap(a, b);
    return {a, b};
}

QString TfrmInternListeDialog::ZeitraumTitel() const
{
    const auto [a, b] = Zeitraum();
    return QStringLiteral("von ") + a.toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(" bis ") + b.toString(QStringLiteral("dd.MM.yyyy"));
}

QString TfrmInternListeDialog::DatumArgument(const QDate &datum)
{
    return datum.isValid() ? u'\'' + datum.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL");
}

void TfrmInternListeDialog::UpdateData()
{
    ParameterSpeichern();
    // Must precede setSql below, which takes the text that SqlSetzen leaves in Designs->SQL.
    SqlSetzen();
    if (m_ta->isActive())
        m_ta->commit();
    m_daten->close();
    m_daten->setSql(db::DataSetSql{.select = Designs->SQL});
    m_daten->open();
}

void TfrmInternListeDialog::done(int result)
{
    // A failure while storing is reported but not passed on, so the dialog still closes.
    try {
        if (m_ta->isActive())
            m_ta->commit();
        ParameterSpeichern();
        Designs->Finish();
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
    }
    QDialog::done(result);
}
