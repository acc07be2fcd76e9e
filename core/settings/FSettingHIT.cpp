/*
 * Shows and stores the options and the server data for HIT reports on two settings pages. Both
 * follow the same path: SettingsRead copies values from the global settings object into the
 * widgets, and SettingsStore writes them back. Resetting to defaults touches only the widgets of
 * the server page. The connection test is the exception to the usual order, since it stores that
 * page early so that the test uses what is currently entered.
 */
#include "FSettingHIT.h"

#include "core/data/Grundeinstellungen.h"
#include "core/mainwindow/Openers.h"

#include <platform/DialUp.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox *gruppe(const QString &titel, QWidget *parent)
{
    return new QGroupBox(titel, parent);
}

// Reads the text default straight from the settings table. The ds entry has to be a
// null-terminated UTF-16 string, as no length is passed.
QString standardText(TSettingsValue wert)
{
    return QString::fromUtf16(EinstellungTabelle::find(wert).ds);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Options

TframeSettingHIT::TframeSettingHIT(QWidget *owner)
    : TframeSettingBase(owner)
    , Meldefrist(new TEinstellungZahl(0, 0, 10, this))
    , Meldauto(new QCheckBox(
          QStringLiteral("Meldepflichtige Aktionen automatisch in die Meldungsliste stellen"),
          this))
    , MeldFrage(new QCheckBox(
          QStringLiteral("Beim Programmende auf ausstehende HIT - Meldungen hinweisen"), this))
    , DFUNetz(new QCheckBox(QStringLiteral("DFÜ Netzwerk verwenden"), this))
    , HITGebVerlauf(new QCheckBox(QStringLiteral("Geburtsverlauf"), this))
    , HITGebVerbleib(new QCheckBox(QStringLiteral("Verbleib"), this))
    , HITGebET(new QCheckBox(QStringLiteral("Embryotransfer"), this))
    , HITGebTiername(new QCheckBox(QStringLiteral("Tiername"), this))
{
    Meldefrist->setMaximumWidth(50);
    auto *frist = new QHBoxLayout;
    frist->addWidget(new QLabel(QStringLiteral("Meldefrist:"), this));
    frist->addWidget(Meldefrist);
    frist->addWidget(new QLabel(QStringLiteral("Tage"), this));
    frist->addStretch();
    auto *geburt = gruppe(QStringLiteral("Optionale Felder für die Geburtsmeldung:"), this);
    auto *geburtLayout = new QVBoxLayout(geburt);
    // The order of this list is the order of the boxes on the page.
    for (QCheckBox *box : {HITGebVerlauf, HITGebVerbleib, HITGebET, HITGebTiername})
        geburtLayout->addWidget(box);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frist);
    layout->addWidget(Meldauto);
    layout->addWidget(MeldFrage);
    layout->addWidget(DFUNetz);
    // Without a dial-up service the switch does nothing here; its stored value is kept for a
    // database that goes back to a system that has one.
    if (const QString grund = DialUp::current().nichtVerfuegbar(); !grund.isEmpty()) {
        // Disabling leaves the check state alone, so SettingsRead can still fill the box and
        // SettingsStore writes the same value back.
        DFUNetz->setEnabled(false);
        auto *hinweis = new QLabel(grund, this);
        hinweis->setObjectName(QStringLiteral("DFUHinweis"));
        hinweis->setWordWrap(true);
        layout->addWidget(hinweis);
    }
    layout->addWidget(geburt);
    layout->addStretch();
}

// Replaces whatever is in the widgets with the stored values, so unsaved input on the page is
// lost.
void TframeSettingHIT::SettingsRead()
{
    Meldefrist->zeigeWert(Einstellungen->GetValueInt(sHITMeldefrist));
    Meldauto->setChecked(Einstellungen->GetValueBool(sHITMeldungAutomatisch));
    MeldFrage->setChecked(Einstellungen->GetValueBool(sHITFrageProgEnde));
    DFUNetz->setChecked(Einstellungen->GetValueBool(sDFUNetzwerk));
    HITGebVerlauf->setChecked(Einstellungen->GetValueBool(sHITGeburtVerlauf));
    HITGebVerbleib->setChecked(Einstellungen->GetValueBool(sHITGeburtVerbleib));
    HITGebET->setChecked(Einstellungen->GetValueBool(sHITGeburtET));
    HITGebTiername->setChecked(Einstellungen->GetValueBool(sHITGeburtTiername));
}

// Writes each field, including the disabled dial-up switch, and therefore needs a SettingsRead
// beforehand; otherwise the widgets' initial states would overwrite the stored options.
void TframeSettingHIT::SettingsStore()
{
    // The input field delivers its value in a type shared with decimal fields, so it is cast to
    // int for a setting kept as a whole number of days.
    Einstellungen->SetValueInt(sHITMeldefrist, int(Meldefrist->wert()));
    Einstellungen->SetValueBool(sHITMeldungAutomatisch, Meldauto->isChecked());
    Einstellungen->SetValueBool(sHITFrageProgEnde, MeldFrage->isChecked());
    // If dial-up is unavailable the user cannot change this box, and the value read earlier passes
    // through unchanged.
    Einstellungen->SetValueBool(sDFUNetzwerk, DFUNetz->isChecked());
    Einstellungen->SetValueBool(sHITGeburtVerlauf, HITGebVerlauf->isChecked());
    Einstellungen->SetValueBool(sHITGeburtVerbleib, HITGebVerbleib->isChecked());
    Einstellungen->SetValueBool(sHITGeburtET, HITGebET->isChecked());
    Einstellungen->SetValueBool(sHITGeburtTiername, HITGebTiername->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Servers

TframeSettingHITSystem::TframeSettingHITSystem(QWidget *owner)
    : TframeSettingBase(owner)
    , HITPrimAdr(new QLineEdit(this))
    , HITPrimIP(new QLineEdit(this))
    , HITBackAdr(new QLineEdit(this))
    , HITBackIP(new QLineEdit(this))
    , HITNormPort(new TEinstellungZahl(0, 0, 65535, this))
    , HITTestPort(new TEinstellungZahl(0, 0, 65535, this))
    , Normalsystem(new QRadioButton(QStringLiteral("Normalsystem"), this))
    , Testsystem(new QRadioButton(QStringLiteral("Testsystem"), this))
    , VerbindungTest(new QPushButton(QStringLiteral("Verbindung testen"), this))
{
    // Builds the same address and IP box for both servers. The line edits already exist as
    // members; adding them to the form moves them from the page into the group box, which then
    // owns them in Qt's parent chain.
    const auto server = [this](const QString &titel, QLineEdit *adr, QLineEdit *ip) {
        auto *g = gruppe(titel, this);
        auto *form = new QFormLayout(g);
        form->addRow(QStringLiteral("Adresse:"), adr);
        form->addRow(QStringLiteral("oder IP:"), ip);
        return g;
    };
    auto *ports = gruppe(QStringLiteral("Server Port"), this);
    auto *portForm = new QFormLayout(ports);
    portForm->addRow(QStringLiteral("Normalsystem:"), HITNormPort);
    portForm->addRow(QStringLiteral("Testsystem:"), HITTestPort);
    auto *art = gruppe(QStringLiteral("Systemart"), this);
    auto *artLayout = new QVBoxLayout(art);
    // Both radio buttons end up as children of this group box, and buttons with the same parent
    // exclude each other. Moving one of them elsewhere would allow both to be checked at once.
    artLayout->addWidget(Normalsystem);
    artLayout->addWidget(Testsystem);
    auto *unten = new QHBoxLayout;
    unten->addWidget(ports);
    unten->addWidget(art);

    auto *warnung = new QLabel(
        QStringLiteral("Diese Werte nur ändern, wenn Sie wissen, was Sie damit bezwecken wollen!"),
        this);
    warnung->setWordWrap(true);
    warnung->setFrameShape(QFrame::Panel);
    warnung->setFrameShadow(QFrame::Sunken);
    // The button needs no member because nothing refers to it after this constructor; the page
    // deletes it as its child.
    auto *standard = new QPushButton(QStringLiteral("Standardwerte setzen"), this);
    connect(standard, &QPushButton::clicked, this,
        [this] { SeitenAktion([this] { HITStandardwerteClick(); }); });
    connect(VerbindungTest, &QPushButton::clicked, this,
        [this] { SeitenAktion([this] { VerbindungTestClick(); }); });
    // The test lives outside this page and is reached through a function registered with
    // Oeffner(). The button is enabled only if that function is set by the time the page is
    // constructed.
    VerbindungTest->setEnabled(bool(Oeffner().HITVerbindungTesten));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(standard);
    knoepfe->addWidget(VerbindungTest);
    knoepfe->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warnung);
    layout->addWidget(server(QStringLiteral("Primary Server"), HITPrimAdr, HITPrimIP));
    layout->addWidget(server(QStringLiteral("Backup Server"), HITBackAdr, HITBackIP));
    layout->addLayout(unten);
    layout->addLayout(knoepfe);
    layout->addStretch();
}

void TframeSettingHITSystem::SetInfo(TframeSettingHIT *hit, db::Transaction *transaktion)
{
    m_hit = hit;
    m_transaktion = transaktion;
}

void TframeSettingHITSystem::SettingsRead()
{
    HITPrimAdr->setText(Einstellungen->GetValueString(sHITPrimAddr));
    HITPrimIP->setText(Einstellungen->GetValueString(sHITPrimIP));
    HITBackAdr->setText(Einstellungen->GetValueString(sHITSekAddr));
    HITBackIP->setText(Einstellungen->GetValueString(sHITSekIP));
    // Ports are read as int and shown in fields created with 65535, the highest TCP port, as their
    // last argument.
    HITNormPort->zeigeWert(Einstellungen->GetValueInt(sHITNormPort));
    HITTestPort->zeigeWert(Einstellungen->GetValueInt(sHITTestPort));
    const bool normal = Einstellungen->GetValueBool(sHITNormServer);
    Normalsystem->setChecked(normal);
    // Both buttons have to be set: Qt does not let a checked exclusive button be unchecked
    // directly. When switching to the test system, setChecked(false) above has no effect if the
    // normal system was selected, and only checking this one moves the selection.
    Testsystem->setChecked(!normal);
}

// Also called by VerbindungTestClick, so anything added here takes effect when the test button is
// pressed, not just when the dialog is closed with Ok.
void TframeSettingHITSystem::SettingsStore()
{
    Einstellungen->SetValueString(sHITPrimAddr, HITPrimAdr->text());
    Einstellungen->SetValueString(sHITPrimIP, HITPrimIP->text());
    Einstellungen->SetValueString(sHITSekAddr, HITBackAdr->text());
    Einstellungen->SetValueString(sHITSekIP, HITBackIP->text());
    Einstellungen->SetValueInt(sHITNormPort, int(HITNormPort->wert()));
    Einstellungen->SetValueInt(sHITTestPort, int(HITTestPort->wert()));
    // One flag is enough for two buttons: false means the test system.
    Einstellungen->SetValueBool(sHITNormServer, Normalsystem->isChecked());
}

// Fills the fields from the defaults in the settings table without storing them. The user can
// still change the values or discard them with the dialog, because only SettingsStore writes them
// to the settings.
void TframeSettingHITSystem::HITStandardwerteClick()
{
    HITPrimAdr->setText(standardText(sHITPrimAddr));
    HITPrimIP->setText(standardText(sHITPrimIP));
    HITBackAdr->setText(standardText(sHITSekAddr));
    HITBackIP->setText(standardText(sHITSekIP));
    // Numeric defaults come from the table's di entry, whereas the texts above use ds.
    HITNormPort->setValue(EinstellungTabelle::find(sHITNormPort).di);
    HITTestPort->setValue(EinstellungTabelle::find(sHITTestPort).di);
    // Checking this button clears Testsystem by itself, as the two exclude each other. The system
    // choice is fixed here and not looked up in the table.
    Normalsystem->setChecked(true);
}

// Tests the connection with the values now in the fields, even if they were typed a moment ago and
// never confirmed.
void TframeSettingHITSystem::VerbindungTestClick()
{
    // Calling an empty std::function would throw, so the check is repeated here although the
    // constructor disables the button in that case; the method can also be called directly.
    if (!Oeffner().HITVerbindungTesten)
        return;
    // The report window reads the servers through the settings object, which keeps values
    // written in its open update: nothing is committed here, "Ok" or "Abbrechen" decide later.
    Einstellungen->StartUpdate();
    // Must stand between StartUpdate and the test: the values have to land in the open update, and
    // the test has to find them there. Only this page's fields are written, so input still pending
    // on other pages is not part of the test.
    SettingsStore();
    Oeffner().HITVerbindungTesten(this);
}
