/*
 * Leads a restore from the choice of an archive to the end of the program, if it comes to that.
 * StartClick lets fragen check the file and put its questions, and only a full set of consents
 * reaches ausfuehren, which runs the engine inside the click. Around its work the engine calls
 * OnDeinit and OnInit, which pass on to the hooks in the shared RuecksicherungUmgebung. What
 * happens after a failure depends on the flags carried by the exception.
 */
#include "FRestore.h"

#include "DBBackup.h"
#include "FProtokoll.h"
#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <controls/TextTools.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kExistiertNicht = QStringLiteral("Die angegebene Sicherungsdatei existiert nicht");
const QString kErweiterung = QStringLiteral(
    "Die ausgewählte Datei ist möglicherweise keine Sicherungsdatei.\nGrund: Falsche Erweiterung\n"
    "Soll dennoch die Rücksicherung fortgesetzt werden?");
const QString kRechner
    = QStringLiteral("Sie haben den Punkt \"Rechner-Einstellungen rücksichern\" ausgewählt.\n"
                     "Möchten Sie wirklich neben den eigentlichen Daten auch die\n"
                     "Einstellungen des PC's wiederherstellen, auf dem die\n"
                     "Datensicherung durchgeführt wurde?\n\n"
                     "Dies ist nur sinnvoll, wenn dies der selbe PC ist.\n"
                     "Andernfalls kann es sein, dass HV Bovaro anschl. nicht mehr startet!");
const QString kFormat = QStringLiteral("Die Datei hat nicht das erforderliche Dateiformat");
const QString kKommentar
    = QStringLiteral("Die Datei ist möglicherweise keine Sicherungsdatei.\nGrund: Fehlender oder "
                     "falscher Kommentar\n"
                     "Soll dennoch die Rücksicherung fortgesetzt werden?");
const QString kStarten = QStringLiteral(
    "Soll die Rücksicherung gestartet werden?\nEs werden alle aktuellen Daten gelöscht und auf "
    "den Stand\nder Sicherung zurückgesetzt.\n\nDer Archiv-Kommentar lautet:\n%s\n\n"
    "Zum Starten bestätigen Sie mit >Ja<");
const QString kErfolg = QStringLiteral("Die Rücksicherung ist erfolgreich durchgeführt worden.");
const QString kFehler = QStringLiteral(
    "Es ist ein Fehler bei der Rücksicherung aufgetreten.\nIm Protokoll finden Sie Details.");
const QString kFehlerEnde
    = QStringLiteral("Es ist ein Fehler bei der Rücksicherung aufgetreten.\n"
                     "Das Programm wird nach der Anzeige des Protokolls beendet.");

} // namespace

// One set of hooks for the whole process, made at the first call. The reference lets callers
// replace single hooks in place, and they outlast the window.
TRuecksicherungUmgebung &RuecksicherungUmgebung()
{
    static TRuecksicherungUmgebung umgebung;
    return umgebung;
}

// The base gets an empty backup folder because this window proposes no archive name: the edit
// starts empty and the user has to name a file.
TfrmRestore::TfrmRestore(QWidget *parent)
    : TfrmSicherungBasis(parent, {})
    , m_datei(new QLineEdit(this))
    , m_rechner(new QCheckBox(QStringLiteral("Rechner-Einstellungen rücksichern"), this))
{
    setWindowTitle(QStringLiteral("Datenrücksicherung"));
    SetzeHilfeKontext(this, 13800);
    m_datei->setObjectName(QStringLiteral("Sicherungsdatei"));
    m_rechner->setObjectName(QStringLiteral("RechnerEinstellungen"));
    // The engine gets the settings file's bare name, without its folder: "/daten/hof.ini" becomes
    // "hof.ini".
    FBackDM().DateinameIni = QFileInfo(Einstellungen->IniDatei()).fileName();
    // The hook is looked up when the engine calls, not when the window is built, so one set later
    // still counts. The test is needed because calling an empty std::function throws.
    FBackDM().OnDeinit = [] {
        if (RuecksicherungUmgebung().ProgrammSchliessen)
            RuecksicherungUmgebung().ProgrammSchliessen();
    };
    FBackDM().OnInit = [] {
        if (RuecksicherungUmgebung().ProgrammOeffnen)
            RuecksicherungUmgebung().ProgrammOeffnen();
    };

    auto *grid = new QGridLayout;
    zeile(grid, QStringLiteral("Fortschritt:"), Fortschritt());
    zeile(grid, QStringLiteral("Sicherungsdatei:"), dateiFeld(m_datei, [this] { waehlen(); }));
    grid->addWidget(m_rechner, grid->rowCount(), 1);
    auto *datei = new QLabel(
        QStringLiteral("Wählen Sie die Sicherungsdatei aus, die rückgesichert werden soll"), this);
    datei->setObjectName(QStringLiteral("Datei"));
    aufbauen(datei, grid, true);

    connect(Start(), &QPushButton::clicked, this, &TfrmRestore::StartClick);
}

void TfrmRestore::waehlen()
{
    const QString ordner = SicherungsOrdner(
        Einstellungen->GetValueString(sSicherungsverzeichnis), Einstellungen->Datenverzeichnis());
    const QString datei
        = QFileDialog::getOpenFileName(this, QStringLiteral("Sicherungsdatei auswählen"), ordner,
            QStringLiteral("Sicherungsdateien (*.zip);;Alle Dateien (*)"));
    // A cancelled dialog returns an empty name, and the name already in the edit stays.
    if (!datei.isEmpty())
        m_datei->setText(datei);
}

// The designed checks and questions; false when the user stopped (focus where to go on).
bool TfrmRestore::fragen(QString &kommentar)
{
    const QString datei = m_datei->text();
    // isFile() also turns away an existing folder, with the same message as a missing file.
    if (datei.isEmpty() || !QFileInfo(datei).isFile()) {
        ZeigeFehler(kExistiertNicht);
        m_datei->setFocus();
        return false;
    }
    // The suffix is what follows the last dot, compared without regard to case: "hof.ZIP" passes,
    // "hof.zip.bak" brings up the question.
    if (QFileInfo(datei).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) != 0
        && ZeigeFrage(kErweiterung, 1) != ModalResult::Yes) {
        m_datei->setFocus();
        return false;
    }
    if (m_rechner->isChecked() && ZeigeFrage(kRechner, 1) != ModalResult::Yes) {
        m_rechner->setFocus();
        return false;
    }
    // This call looks into the file itself and supplies the comment that the last question shows.
    // A wrong format ends the restore, while a wrong comment can be overruled by the user.
    switch (TBackupRestore::TestValidSicherung(datei, kommentar)) {
    case zfKeineZipDatei:
        ZeigeFehler(kFormat);
        m_datei->setFocus();
        return false;
    case zfKommentarFehler:
        if (ZeigeFrage(kKommentar, 1) != ModalResult::Yes) {
            m_datei->setFocus();
            return false;
        }
        break;
    case zfKeinFehler:
        break;
    }
    // Each path that was not stopped above ends at this question, so no data is replaced without a
    // Yes to it.
    return ZeigeFrageFmt(kStarten, {kommentar}, 1) == ModalResult::Yes;
}

void TfrmRestore::StartClick()
{
    QString kommentar;
    if (fragen(kommentar))
        ausfuehren();
}

// Ends in one of three ways: success leaves the window open, a failure the program can survive
// shows the log and leaves it open too, and a failure that demands a halt calls ProgrammBeenden.
// "Ausführen" stays disabled in all three, so another restore needs a new window.
void TfrmRestore::ausfuehren()
{
    Start()->setEnabled(false);
    Protokoll()->setEnabled(false);
    Schliesen()->setEnabled(false);
    FBackDM().SetBackupDatei(m_datei->text());
    // A failure counts as fatal and is reported unless an EBackupError says otherwise, since a
    // plain std::exception does not tell whether the program can go on.
    bool halt = true;
    bool meldung = true;
    try {
        {
            const Sanduhr sanduhr;
            FBackDM().StartRestore(m_rechner->isChecked());
        }
        ZeigeInfo(kErfolg);
        Protokoll()->setEnabled(true);
        Schliesen()->setEnabled(true);
        return;
    } catch (const EBackupError &e) {
        // This handler has to stand before the one for std::exception, which would catch the same
        // object and lose both flags.
        fehlerProtokollieren(e);
        halt = e.ProgHalt();
        meldung = e.Protokoll();
    } catch (const std::exception &e) {
        fehlerProtokollieren(e);
    }
    if (!halt) {
        ZeigeFehler(kFehler);
        Protokoll()->setEnabled(true);
        Schliesen()->setEnabled(true);
        TfrmProtokoll::Execute(FBackDM().Log(), true, this);
        return;
    }
    // With ProgHalt() true and Protokoll() false the program is ended without a message or log
    // from this window.
    if (meldung) {
        ZeigeFehler(kFehlerEnde);
        TfrmProtokoll::Execute(FBackDM().Log(), true, this);
    }
    // Without a ProgrammBeenden hook the window stays open, so it must be possible to close it.
    Schliesen()->setEnabled(true);
    if (RuecksicherungUmgebung().ProgrammBeenden)
        RuecksicherungUmgebung().ProgrammBeenden();
}
