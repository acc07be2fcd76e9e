/*
 * Connects a design chooser to rows read in a read-only transaction, and turns pairs of dates into
 * ordered periods. InitDesigns gives the chooser the data set and a set of callbacks; its data
 * callback runs UpdateData, which stores the choices, lets the subclass build the SQL and reopens
 * the rows. Closing ends the transaction and stores the choices again. The free functions below
 * order a period, write it as SQL or title text and move it between edits and settings.
 */
#include "FInternListeDialog.h"

#include <controls/HVDateEdit.h>
#include <core/Datenmodul.h>
#include <core/FInternListeWahl.h>
#include <core/GlobalExceptionHandler.h>
#include <core/Grundeinstellungen.h>
#include <core/Hilfe.h>
#include <core/ListenTools.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

// The data set is built on the transaction, so m_ta must stay declared before m_daten: members are
// created in declaration order and destroyed in reverse.
TfrmInternListeDialog::TfrmInternListeDialog(
    QWidget *owner, const QString &name, const QString &caption, int hilfe, const QString &ta)
    : QDialog(owner)
    , Designs(new TframeInternListeWahl(this))
    , m_hilfe(hilfe)
    , m_ta(std::make_unique<db::Transaction>(DM->Datenbank(),
          db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true}, ta))
    , m_daten(std::make_unique<db::DataSet>(*m_ta))
{
    setObjectName(name);
    setWindowTitle(caption);
    SetzeHilfeKontext(this, hilfe);
}

// Defined here because the header only forward-declares the two db types, and unique_ptr needs
// them complete to delete them.
TfrmInternListeDialog::~TfrmInternListeDialog() = default;

void TfrmInternListeDialog::InitDesigns(QBoxLayout *layout, const QString &internArt,
    const QString &felder, const QString &standardDesigns, int betriebsstaette, bool tierListe,
    const QList<TInternSpalte> &bildschirm, const QList<TInternSpalte> &druck)
{
    layout->addWidget(Designs, 1);
    Designs->Betriebsstaette = betriebsstaette;
    Designs->IsTierListe = tierListe;
    Designs->StandardDesigns = standardDesigns;
    Designs->InternArt = internArt;
    Designs->Query = m_daten.get();
    Designs->Felder = felder;
    // The column lists are captured by value, since the callbacks run after the caller's lists may
    // be gone.
    Designs->OnInsertFelderBildschirm = [this, bildschirm](int liste) {
        for (const TInternSpalte &s : bildschirm)
            Designs->InsertListeAddFeldBildschirm(liste, s.feld, s.titel, s.breite);
    };
    Designs->OnInsertFelderDruck = [this, druck](int liste) {
        for (const TInternSpalte &s : druck)
            Designs->InsertListeAddFeldDruck(liste, s.feld, s.titel, s.position, s.breite);
    };
    Designs->OnClose = [this] { close(); };
    Designs->OnShowHelp = [this] { ZeigeHilfe(m_hilfe); };
    Designs->OnUpdateData = [this] { UpdateData(); };
    Designs->Init(true);
}

QBoxLayout *TfrmInternListeDialog::ZeitraumZeile(THVDateEdit *von, THVDateEdit *bis)
{
    von->setObjectName(u"von"_s);
    bis->setObjectName(u"bis"_s);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(new QLabel(u"von"_s, this));
    zeile->addWidget(von);
    zeile->addWidget(new QLabel(u"bis"_s, this));
    zeile->addWidget(bis);
    zeile->addStretch();
    return zeile;
}

void TfrmInternListeDialog::UpdateData()
{
    // Statements reads the current choices and fills Designs->SQL, so it has to run before setSql.
    ParameterSpeichern();
    Statements();
    if (m_ta->isActive())
        m_ta->commit();
    m_daten->close();
    m_daten->setSql(db::DataSetSql{.select = Designs->SQL});
    m_daten->open();
}

const db::DataSet &TfrmInternListeDialog::Daten() const
{
    return *m_daten;
}

void TfrmInternListeDialog::done(int result)
{
    // A failure is reported but not passed on, so the dialog closes even when the commit or the
    // storing fails.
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

std::pair<QDate, QDate> GeordneterZeitraum(const QDate &von, const QDate &bis)
{
    // An invalid QDate compares as earlier than a valid one; without both checks an open end would
    // be swapped to the start.
    if (von.isValid() && bis.isValid() && bis < von)
        return {bis, von};
    return {von, bis};
}

QString ZeitraumLiteral(const QDate &datum, bool ende)
{
    if (datum.isValid())
        return SqlDatumLiteral(datum);
    return SqlDatumLiteral(ende ? QDate(9999, 12, 31) : QDate(1, 1, 1));
}

QString ZeitraumTitel(const QDate &von, const QDate &bis)
{
    // An empty end leaves its place in the title blank.
    return u"von "_s + von.toString(u"dd.MM.yyyy"_s) + u" bis "_s + bis.toString(u"dd.MM.yyyy"_s);
}

std::pair<QDate, QDate> Zeitraum(const THVDateEdit &von, const THVDateEdit &bis)
{
    return GeordneterZeitraum(von.date().value_or(QDate()), bis.date().value_or(QDate()));
}

void ZeitraumLaden(
    THVDateEdit &von, THVDateEdit &bis, TSettingsValue vonSetting, TSettingsValue bisSetting)
{
    const auto datum = [](TSettingsValue s) -> std::optional<QDate> {
        const QDate d = Einstellungen->GetValueDate(s);
        // An invalid stored date becomes nullopt, which empties the edit.
        return d.isValid() ? std::optional(d) : std::nullopt;
    };
    von.setDate(datum(vonSetting));
    bis.setDate(datum(bisSetting));
}

void ZeitraumSpeichern(const THVDateEdit &von, const THVDateEdit &bis, TSettingsValue vonSetting,
    TSettingsValue bisSetting)
{
    // The ordered pair is stored while the edits keep their text: 31.05. to 01.05. is saved as
    // 01.05. to 31.05.
    const auto [a, b] = Zeitraum(von, bis);
    Einstellungen->SetValueDate(vonSetting, a);
    Einstellungen->SetValueDate(bisSetting, b);
}
