/*
 * Fills one shared table of functions with defaults for showing a list, asking for text values and
 * choosing a file. The entries for design, import and export start empty. The table is handed out
 * by reference, so an entry replaced by one caller holds for later callers too.
 */
#include "FInternListeWahl.h"

#include "FListeNormal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>

#include <vector>

namespace {

// The entry dialog of the list designer: one labelled edit per value.
bool neuerWertEingeben(
    QWidget *owner, const QStringList &labels, QStringList &werte, const QString &caption)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    auto *layout = new QFormLayout(&dialog);
    std::vector<QLineEdit *> edits;
    // The labels set the number of edits; a missing value starts as an empty edit. After OK, werte
    // holds exactly one text per label, in label order.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *edit = new QLineEdit(werte.value(i), &dialog);
        edit->setMaxLength(50);
        layout->addRow(labels.at(i), edit);
        edits.push_back(edit);
    }
    auto *knoepfe = new QDialogButtonBox(&dialog);
    knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(knoepfe);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled dialog leaves the caller's values untouched.
    werte.clear();
    for (const QLineEdit *edit : edits)
        werte.append(edit->text());
    return true;
}

void zeigeListe(const TInternListeAufruf &a)
{
    // The false asks for a non-modal window, the true for the caller's SQL in place of the list's
    // own.
    ZeigeListe(a.owner, a.listeId, a.betriebsstaette, a.titelExt, a.sql, a.sqlSw, a.isTierListe,
        false, a.klasse, true, a.onAnzahlChanged);
}

QString dateiWaehlen(QWidget *owner, bool speichern, const QString &vorschlag)
{
    const QString filter = QStringLiteral("Listen Austauschformat (*.xml)");
    QFileDialog dialog(owner,
        speichern ? QStringLiteral("Liste in Datei speichern")
                  : QStringLiteral("Liste aus Datei laden"));
    dialog.setNameFilter(filter);
    // A name typed without a suffix gets one: "kuehe" becomes "kuehe.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (speichern) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(vorschlag);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // An empty string tells the caller that nothing was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TInternListeDienste &InternListeDienste()
{
    // Built on the first call and kept until the program ends.
    static TInternListeDienste dienste{
        .ZeigeListe = zeigeListe,
        .NeuerWertEingeben = neuerWertEingeben,
        .DateiWaehlen = dateiWaehlen,
        .ZeigeListenDesignBildschirm = {},
        .ZeigeListenDesignDruck = {},
        .ImportListe = {},
        .ExportListe = {},
    };
    return dienste;
}
