/*
 * Shows installation facts in a grid and runs a chosen SQL script against the database with the
 * admin login. The script path goes from SkriptSelect through the warning, the admin connection
 * and the file into the transaction; a declined or failed step before that returns with nothing
 * executed. Errors thrown while the script runs leave AdvBitBtn1Click and are caught in the
 * button's lambda, so a direct caller has to catch them itself.
 */
#include "FSystemInfo.h"

#include "core/data/DatenbankVerbindung.h"
#include "core/backup/FSicherungBasis.h"
#include "FVersionInfo.h"
#include "FilesVersionInfo.h"
#include "core/start/GlobalExceptionHandler.h"
#include "core/data/Grundeinstellungen.h"

#include <common/ProgVersion.h>
#include <controls/Meldungen.h>
#include <controls/TextTools.h>
#include <controls/ZeigeModal.h>
#include <db/Database.h>
#include <db/Transaction.h>
#include <schema/DBScript.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The script language commits block by block: the warning says what a failure leaves behind.
const QString kWarnung = QStringLiteral(
    "Achtung!\n\nDas ausführen des Skriptes kann Schäden an Ihren Daten verursachen.\n"
    "Führen Sie das Skript nur dann aus, wenn es vom Hersteller\nempfohlen wird.\n\n"
    "Das Skript wird abschnittsweise gespeichert: bricht es mit einem Fehler ab,\n"
    "bleiben die bis dahin ausgeführten Abschnitte in der Datenbank.\n\n"
    "Wollen Sie das Skript\n\n%s\n\nwirklich ausführen?");
const QString kAusgefuehrt = QStringLiteral(
    "Das Datenbank-Skript wurde ausgeführt.\nBeenden Sie HV Bovaro und starten Sie das\n"
    "Programm ggfs. erneut.");

// Scripts are UTF-8; one saved by an older editor in Latin-1 is read as such.
QString skriptText(const QByteArray &daten)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so hasError() has a meaning just after this
    // line. A lone byte 0xFC, ü in Latin-1, is invalid UTF-8 and sends the whole text to the
    // Latin-1 branch, which accepts any byte.
    const QString text = utf8(daten);
    return utf8.hasError() ? QString::fromLatin1(daten) : text;
}

} // namespace

TfrmSystemInfo::TfrmSystemInfo(QWidget *parent)
    : QDialog(parent)
    , m_datenbank(new QLabel(this))
{
    setWindowTitle(QStringLiteral("System-Informationen"));
    SkriptSelect = [](QWidget *owner) {
        QFileDialog dialog(owner, QStringLiteral("Datenbankskript auswählen"), QString(),
            QStringLiteral("Datenbankskripte (*.sql);;Alle Dateien (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // An empty string means cancelled; a replacement for SkriptSelect has to keep that, since
        // AdvBitBtn1Click stops on it.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    TEinstellungen &e = *Einstellungen;
    auto *grid = new QGridLayout;
    const auto zeile = [&](const QString &caption, const QString &name, const QString &wert) {
        // The database row reuses the member label so that Datenbank() returns the field on show;
        // the other rows get new labels.
        auto *feld = name == QStringLiteral("Datenbank") ? m_datenbank : new QLabel(this);
        feld->setObjectName(name);
        feld->setText(wert);
        feld->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Read once before adding: the caption would raise rowCount() and push the value into the
        // next row.
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(feld, r, 1);
    };
    zeile(QStringLiteral("Programmverzeichnis:"), QStringLiteral("Programmverzeichnis"),
        QDir::toNativeSeparators(e.Programmverzeichnis()));
    zeile(QStringLiteral("Datenbank:"), QStringLiteral("Datenbank"), e.Datenbankname());
    zeile(QStringLiteral("Programmversion:"), QStringLiteral("Version"),
        QString::fromStdString(GetProgVersion()));
    zeile(
        QStringLiteral("Betriebssystem:"), QStringLiteral("Betriebssystem"), BetriebssystemText());

    QPushButton *explorer
        = FensterKnopf(this, QStringLiteral("AdvBitBtn2"), QStringLiteral("Explorer\nstarten"));
    QPushButton *versionen
        = FensterKnopf(this, QStringLiteral("Dateiversionen"), QStringLiteral("Datei-\nversionen"));
    QPushButton *skript = FensterKnopf(
        this, QStringLiteral("AdvBitBtn1"), QStringLiteral("Datenbankskript-\nausführen"));
    QPushButton *schliessen
        = FensterKnopf(this, QStringLiteral("Schliessen"), QStringLiteral("Schließen"));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(explorer);
    knoepfe->addWidget(versionen);
    knoepfe->addWidget(skript);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(knoepfe);

    connect(explorer, &QPushButton::clicked, this, &TfrmSystemInfo::AdvBitBtn2Click);
    connect(versionen, &QPushButton::clicked, this, [this] { ZeigeModal<TfrmVersionInfo>(this); });
    connect(skript, &QPushButton::clicked, this, [this] {
        // The boundary of the click: the global handler logs and shows what went wrong.
        try {
            AdvBitBtn1Click();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSystemInfo::AdvBitBtn2Click()
{
    // Uses Datenverzeichnis(), not the Programmverzeichnis() shown in the grid. A false result
    // means the folder could not be handed to a file manager.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Einstellungen->Datenverzeichnis())))
        ZeigeFehler(QStringLiteral("Konnte den Explorer nicht starten."));
}

void TfrmSystemInfo::AdvBitBtn1Click()
{
    const QString datei = SkriptSelect(this);
    if (datei.isEmpty())
        return;
    if (ZeigeFrageFmt(kWarnung, {QDir::toNativeSeparators(datei)}, 1) != ModalResult::Yes)
        return;
    TEinstellungen &e = *Einstellungen;
    // The one admin login fills both credential places of the connection below.
    const db::Credentials admin{e.DBAdminBenutzer(), e.GetValueString(sDBAdminPasswort), {}};
    db::Database datenbank;
    if (!ConnectDatabase(datenbank, {e.Datenbankname(), admin, admin}, true))
        return;
    // Opened before the transaction starts, so an unreadable file ends the click with no
    // transaction begun.
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) {
        ZeigeFehler(QStringLiteral("Die Datei kann nicht gelesen werden."));
        return;
    }
    // Declared after datenbank, so on an exception it is destroyed first, while the connection
    // object still exists.
    db::Transaction transaktion(datenbank);
    transaktion.start();
    // If this throws, the commit, the detach and the success message are skipped. Blocks the
    // script has already committed stay; the commit below is for the work since the last of them.
    ExecuteDBScript(transaktion, skriptText(f.readAll()));
    transaktion.commit();
    datenbank.detach();
    ZeigeInfo(kAusgefuehrt);
}
