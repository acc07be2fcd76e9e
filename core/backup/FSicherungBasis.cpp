/*
 * Provides the common ground of the backup windows: an engine configured from the settings, a
 * progress label and the layout. The constructor makes the engine ready, so derived constructors
 * can use it at once; they then build their rows with zeile and dateiFeld and finish with
 * aufbauen, which creates the buttons. During a run the engine's texts arrive in fortschritt, and
 * failures go through fehlerProtokollieren into the engine's log.
 */
#include "FSicherungBasis.h"

#include "DBBackup.h"
#include "FProtokoll.h"
#include "core/start/GlobalExceptionHandler.h"
#include "core/data/Grundeinstellungen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

TfrmSicherungBasis::TfrmSicherungBasis(QWidget *parent, const QString &sicherungsverzeichnis)
    : QDialog(parent)
    , m_backDM(std::make_unique<TBackupRestore>())
    , m_fortschritt(new QLabel(this))
{
    m_fortschritt->setObjectName(QStringLiteral("Fortschritt"));
    TEinstellungen &e = *Einstellungen;
    m_backDM->SetDBName(e.Datenbankname());
    m_backDM->Benutzer = e.DBAdminBenutzer();
    m_backDM->Passwort = e.GetValueString(sDBAdminPasswort);
    m_backDM->IniDatei = e.IniDatei();
    m_backDM->Sicherungsverzeichnis = sicherungsverzeichnis;
    // The callback holds this window's address; the engine belongs to the window, so the two share
    // a lifetime.
    m_backDM->OnProgress = [this](const QString &text) { fortschritt(text); };
}

// Defined here because destroying the unique_ptr needs the complete TBackupRestore, which the
// header only declares.
TfrmSicherungBasis::~TfrmSicherungBasis() = default;

void TfrmSicherungBasis::fortschritt(const QString &text)
{
    // One call adds one dot: "Daten" followed by two calls with "..." reads "Daten..".
    if (text == QStringLiteral("..."))
        m_fortschritt->setText(m_fortschritt->text() + u'.');
    else
        m_fortschritt->setText(text);
    // The engine runs inside a click handler, so the event loop is not turning; repaint() draws at
    // once, where update() would wait until the run is over.
    m_fortschritt->repaint();
}

void TfrmSicherungBasis::fehlerProtokollieren(const std::exception &e)
{
    // The pointer cast yields null for other exception types, so the static_cast is reached only
    // when the type fits; the others have their what() read as UTF-8.
    const QString meldung = dynamic_cast<const EBackupError *>(&e)
        ? static_cast<const EBackupError &>(e).message()
        : QString::fromUtf8(e.what());
    m_backDM->AddLog(GlobalExceptionHandler::klassenName(e) + QStringLiteral(": ") + meldung);
    fortschritt(QStringLiteral("Fehler!"));
}

void TfrmSicherungBasis::zeile(QGridLayout *grid, const QString &caption, QWidget *feld)
{
    // A new QGridLayout already reports one row, so the first caption lands in row 1 and the next
    // in row 2; the empty row 0 takes no height.
    const int r = grid->rowCount();
    grid->addWidget(new QLabel(caption, this), r, 0);
    grid->addWidget(feld, r, 1);
}

QWidget *TfrmSicherungBasis::dateiFeld(QLineEdit *edit, const std::function<void()> &waehlen)
{
    auto *feld = new QWidget(this);
    auto *layout = new QHBoxLayout(feld);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setMinimumWidth(360);
    auto *wahl = new QToolButton(feld);
    wahl->setObjectName(QStringLiteral("Waehlen"));
    wahl->setText(QStringLiteral("..."));
    wahl->setToolTip(QStringLiteral("Wählen Sie die Sicherungsdatei aus"));
    connect(wahl, &QToolButton::clicked, this, waehlen);
    // Adding the edit to this layout makes feld its parent, although it was created as a child of
    // the window.
    layout->addWidget(edit);
    layout->addWidget(wahl);
    return feld;
}

void TfrmSicherungBasis::aufbauen(QWidget *kopf, QGridLayout *grid, bool mitKnoepfen)
{
    // This becomes the window's own layout, and a widget takes just one, so call aufbauen once per
    // window.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kopf);
    layout->addLayout(grid);
    layout->addStretch();
    if (!mitKnoepfen)
        return;
    m_start = FensterKnopf(this, QStringLiteral("Start"), QStringLiteral("Ausführen"));
    m_protokoll
        = FensterKnopf(this, QStringLiteral("Protokoll"), QStringLiteral("Protokoll\nanzeigen"));
    m_schliessen = FensterKnopf(this, QStringLiteral("Schliesen"), QStringLiteral("Schließen"));
    m_protokoll->setEnabled(false);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_start);
    knoepfe->addWidget(m_protokoll);
    knoepfe->addStretch();
    knoepfe->addWidget(m_schliessen);
    layout->addLayout(knoepfe);
    connect(m_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_protokoll, &QPushButton::clicked, this,
        [this] { TfrmProtokoll::Execute(FBackDM().Log(), true, this); });
}

QPushButton *FensterKnopf(QWidget *parent, const QString &name, const QString &text)
{
    auto *k = new QPushButton(text, parent);
    k->setObjectName(name);
    // Buttons in a QDialog are auto-default, and Enter in the file edit would otherwise press one
    // of them.
    k->setAutoDefault(false);
    k->setMinimumHeight(40);
    return k;
}

QString SicherungsOrdner(const QString &einstellung, const QString &datenverzeichnis)
{
    // Matches "C:", "C:\Hof" and "d:/hof", but not "/home/hof" or "C:hof", where no slash follows
    // the colon.
    static const QRegularExpression laufwerk(QStringLiteral("^[A-Za-z]:([\\\\/]|$)"));
    // The folder name is appended without a separator, so datenverzeichnis must end with one:
    // "/daten/" gives "/daten/sicherung".
    if (einstellung.trimmed().isEmpty() || laufwerk.match(einstellung).hasMatch())
        return datenverzeichnis + QStringLiteral("sicherung");
    return einstellung;
}
