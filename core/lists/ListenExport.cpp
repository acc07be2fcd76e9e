/*
 * Collects a list as a table of titles and values and writes it to a file or the clipboard.
 * LeseTabelle() takes the rows from the caller or from the stored SQL, and ExportiereTabelle()
 * asks for format and target before it hands the table to SchreibeExport(). DoExport() joins the
 * two, so the rows are already read when the user is asked. A function set through
 * SetExportZielWahl() takes the place of the two dialogs.
 */
#include "ListenExport.h"

#include "core/data/Datenmodul.h"
#include "ListenTools.h"

#include <controls/Meldungen.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <controls/ProgrammDatum.h>

// Returns one title per field in the order of the fields. The first design entry that matches
// without regard to case wins; a field the design does not name keeps its own name as title.
QStringList ExportSpaltenTitel(const QStringList &felder, const QList<ListenFeldTitel> &design)
{
    QStringList titel;
    for (const QString &feld : felder) {
        QString t = feld;
        for (const ListenFeldTitel &d : design) {
            if (FeldOhnePunkt(d.feld).compare(feld, Qt::CaseInsensitive) == 0) {
                t = d.titel;
                break;
            }
        }
        titel << t;
    }
    return titel;
}

namespace {

// One choice function for the whole program, empty until SetExportZielWahl() sets it.
ExportZielWahl &zielWahl()
{
    static ExportZielWahl wahl;
    return wahl;
}

// Returns false when either dialog is cancelled. For the clipboard the file dialog is skipped and
// datei stays as the caller passed it.
bool dialogZielWahl(ExportFormat &format, QString &datei)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Exportiere Liste"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *formate = new QLabel(QStringLiteral("E&xport Formate:"));
    layout->addWidget(formate);
    auto *liste = new QListWidget;
    formate->setBuddy(liste); // "&x" is the key to the list, not a character to show
    for (const ExportFormatInfo &f : ExportFormate())
        liste->addItem(f.name);
    // The rows follow the order of ExportFormate(), which is why this number, and the index used
    // after the dialog, depend on that order.
    liste->setCurrentRow(1); // Excel
    layout->addWidget(liste);
    auto *knoepfe = new QDialogButtonBox;
    knoepfe->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(knoepfe);
    if (dialog.exec() != QDialog::Accepted || liste->currentRow() < 0)
        return false;
    const ExportFormatInfo &info = ExportFormate().at(liste->currentRow());
    format = info.format;
    if (format == ExportFormat::Zwischenablage)
        return true;
    QFileDialog dateiDialog(nullptr, QStringLiteral("Speichere Datei"), {}, info.filter);
    dateiDialog.setAcceptMode(QFileDialog::AcceptSave);
    dateiDialog.setDefaultSuffix(info.endung);
    dateiDialog.setOption(QFileDialog::DontConfirmOverwrite); // asked by the export itself
    if (dateiDialog.exec() != QDialog::Accepted || dateiDialog.selectedFiles().isEmpty())
        return false;
    datei = dateiDialog.selectedFiles().constFirst();
    return true;
}

QVariant zellenWert(const db::Value &wert)
{
    return db::toVariant(wert);
}

} // namespace

// Passing an empty function brings the built-in dialogs back.
void SetExportZielWahl(ExportZielWahl wahl)
{
    zielWahl() = std::move(wahl);
}

TdmListenExport::TdmListenExport(db::Database &datenbank) : m_datenbank(datenbank) {}

TdmListenExport::~TdmListenExport() = default;

// The design and the list row are read even when the caller brings the rows, because the titles
// come from them. A list id that does not exist therefore throws in both cases.
ExportTabelle TdmListenExport::LeseTabelle(int liste, int betriebsstaette, const QString &titel,
                                           const db::DataSet *daten)
{
    // The stored SQL of a design runs read-only: whatever it says, it cannot change data.
    db::Transaction ta(m_datenbank,
                       {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
                       QStringLiteral("TAExport"));
    ta.start();

    QList<ListenFeldTitel> design;
    db::Query felder(ta, QStringLiteral("SELECT FELD, TITEL FROM P_GET_LISTE_BILDSCHIRM_FELDER("
                                        ":LISTE)"));
    felder.setParam(QStringLiteral("LISTE"), liste);
    felder.execute();
    while (felder.next())
        design.append({felder.field(0).asString(), felder.field(1).asString()});

    db::Query listeQ(ta, QStringLiteral("SELECT TITEL, SQL FROM T_LISTEN WHERE ID = :LISTE"));
    listeQ.setParam(QStringLiteral("LISTE"), liste);
    listeQ.execute();
    if (!listeQ.next())
        throw std::runtime_error(
            QStringLiteral("Die Liste %1 gibt es nicht.").arg(liste).toStdString());

    ExportTabelle t;
    t.titel = titel.isEmpty() ? listeQ.field(0).asString() : titel;
    t.erstellt = ProgrammDatum();
    QStringList namen;
    // With the caller's rows neither the stored SQL nor betriebsstaette is used; the rows are
    // taken as they are.
    if (daten) {
        for (int c = 0; c < daten->fieldCount(); ++c)
            namen << daten->fieldName(c);
        for (int r = 0; r < daten->rowCount(); ++r) {
            QList<QVariant> zeile;
            for (int c = 0; c < daten->fieldCount(); ++c)
                zeile << zellenWert(daten->value(r, c));
            t.zeilen << zeile;
        }
    } else {
        db::Query q(ta, BetriebsstaettenFilter(listeQ.field(1).asString(), betriebsstaette));
        q.execute();
        for (int c = 0; c < q.columnCount(); ++c)
            namen << q.columnName(c);
        while (q.next()) {
            QList<QVariant> zeile;
            for (int c = 0; c < q.columnCount(); ++c)
                zeile << zellenWert(q.value(c));
            t.zeilen << zeile;
        }
    }
    // Titles and values belong together by position: namen and each row were filled over the same
    // columns in the same order.
    t.spalten = ExportSpaltenTitel(namen, design);
    ta.commit();
    return t;
}

bool TdmListenExport::DoExport(int liste, int betriebsstaette, const QString &titel,
                               const db::DataSet *daten)
{
    return ExportiereTabelle(LeseTabelle(liste, betriebsstaette, titel, daten));
}

// False means that the user cancelled or did not want to overwrite the file, and nothing is
// written then; true comes after SchreibeExport() has returned.
bool ExportiereTabelle(const ExportTabelle &t)
{
    // Preset for a choice function that returns true without setting a format.
    ExportFormat format = ExportFormat::Excel;
    QString datei;
    const bool gewaehlt =
        zielWahl() ? zielWahl()(format, datei) : dialogZielWahl(format, datei);
    if (!gewaehlt)
        return false;
    // The clipboard has no file to overwrite, so the question is skipped. Any answer but Yes
    // leaves the existing file as it is.
    if (format != ExportFormat::Zwischenablage && QFileInfo::exists(datei)
        && ZeigeFrageFmt(QStringLiteral("Die Datei %s existiert bereits.\r"
                                        "Soll diese Datei überschrieben werden?"),
                         {datei}, 0)
               != ModalResult::Yes)
        return false;
    SchreibeExport(t, format, datei);
    if (format == ExportFormat::Zwischenablage)
        ZeigeInfo(QStringLiteral("Daten wurden in die Zwischenablage kopiert"));
    return true;
}

// The result of DoExport() is dropped, so the caller does not learn whether the user cancelled.
void ExportiereListe(int listeId, int betriebsstaette, const QString &titel)
{
    TdmListenExport(DM->Datenbank()).DoExport(listeId, betriebsstaette, titel);
}

void ExportiereListe(int listeId, int betriebsstaette, const db::DataSet &daten,
                     const QString &titel)
{
    // The rows are used only during this call; no pointer to them is kept in the export object.
    TdmListenExport(DM->Datenbank()).DoExport(listeId, betriebsstaette, titel, &daten);
}
