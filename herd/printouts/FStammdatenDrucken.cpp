/*
 * Builds the dialog in which the printouts of an animal are chosen. It prints nothing itself: the
 * caller sets the check boxes, runs the dialog and reads them again once it was accepted. The
 * printer setup behind its button is a replaceable function that is shared by all dialogs of the
 * process.
 */
#include "FStammdatenDrucken.h"

#include "herd/DialogHilfen.h"
#include <core/help/Hilfe.h>
#include <print/SharedPrinter.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfe = 2800;

// Holds the current setup function. The default works on the shared printer itself, so what is
// chosen there stays set after the dialog closes.
TDruckerEinrichten &druckerEinrichten()
{
    static TDruckerEinrichten f = [](QWidget *owner) {
        QPageSetupDialog dialog(&SharedPrinter(), owner);
        dialog.exec();
    };
    return f;
}

} // namespace

void SetDruckerEinrichten(TDruckerEinrichten einrichten)
{
    // Applies to dialogs that are already open too. The function must not be empty, since calling
    // an empty std::function throws.
    druckerEinrichten() = std::move(einrichten);
}

TfrmStammdatenDrucken::TfrmStammdatenDrucken(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(u"frmStammdatenDrucken"_s);
    setWindowTitle(u"Drucken"_s);
    SetzeHilfeKontext(this, kHilfe);

    auto *gruppe = new QGroupBox(u"Auswahl"_s, this);
    auto *spalte = new QVBoxLayout(gruppe);
    const auto box = [&](QWidget *parent, const QString &name, const QString &text) {
        auto *b = new QCheckBox(text, parent);
        b->setObjectName(name);
        return b;
    };
    Stammdaten = box(gruppe, u"Stammdaten"_s, u"Stammdaten-Blatt"_s);
    Tierarzt = box(gruppe, u"Tierarzt"_s, u"Tierärztliche Behandl."_s);
    MLPDaten = box(gruppe, u"MLPDaten"_s, u"MLP-Daten"_s);
    Bild = box(gruppe, u"Bild"_s, u"Bild"_s);
    MilchFutter = box(gruppe, u"MilchFutter"_s, u"Milch/Futter"_s);
    Laktationsgrafik = box(gruppe, u"Laktationsgrafik"_s, u"Laktationsgrafik"_s);
    Besamungsindex = box(gruppe, u"Besamungsindex"_s, u"Besamungsindex"_s);
    Zwischenkalbezeit = box(gruppe, u"Zwischenkalbezeit"_s, u"Zwischenkalbezeit"_s);
    // The order of this list is the order on the screen.
    for (QCheckBox *b : {Stammdaten, Tierarzt, MLPDaten, Bild, MilchFutter, Laktationsgrafik,
             Besamungsindex, Zwischenkalbezeit})
        spalte->addWidget(b);
    // Stands outside the group because it is an option for the printing and not a printout of its
    // own.
    Farbe = box(this, u"Farbe"_s, u"Farbdruck"_s);

    auto *drucken = new QPushButton(u"Drucken"_s, this);
    drucken->setObjectName(u"Drucken"_s);
    drucken->setDefault(true);
    auto *einrichten = new QPushButton(u"Drucker\neinrichten"_s, this);
    einrichten->setObjectName(u"Einrichten"_s);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    schliessen->setObjectName(u"Schliessen"_s);
    connect(drucken, &QPushButton::clicked, this, &QDialog::accept);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // The function is fetched at the click, not when the dialog is built. The dialog stays open
    // afterwards with its choices unchanged.
    connect(einrichten, &QPushButton::clicked, this,
        [this] { Sicher([this] { druckerEinrichten()(this); }); });

    auto *knoepfe = new QVBoxLayout;
    knoepfe->addWidget(drucken);
    knoepfe->addWidget(einrichten);
    knoepfe->addWidget(schliessen);
    knoepfe->addStretch();
    auto *links = new QVBoxLayout;
    links->addWidget(gruppe);
    links->addWidget(Farbe);
    auto *haupt = new QHBoxLayout(this);
    haupt->addLayout(links);
    haupt->addLayout(knoepfe);
}
