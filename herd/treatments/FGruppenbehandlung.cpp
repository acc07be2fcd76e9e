/*
 * Runs a modal window around the treatments frame so that one entry covers a whole list of
 * animals. Init hands the list to the frame, and the first show queues Aktiviert, which opens the
 * entry dialog for a new treatment. m_aktiv keeps that to a single run until Init is called again.
 * The registered opener performs the whole sequence in one call.
 */
#include "FGruppenbehandlung.h"

#include "herd/DialogHilfen.h"
#include "FTierarzt.h"
#include "herd/HerdOeffner.h"

#include <controls/LongWordList.h>
#include <controls/Meldungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHilfeKontext = 2420;
}

TfrmGruppenbehandlung::TfrmGruppenbehandlung(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(u"Gruppenbehandlung erfassen"_s);
    SetzeHilfeKontext(this, kHilfeKontext);
    auto *layout = new QVBoxLayout(this);
    m_frame = new TframeTierarzt(this);
    layout->addWidget(m_frame, 1);
    auto *knoepfe = new QHBoxLayout;
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    hilfe->setAutoDefault(false);
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    connect(hilfe, &QPushButton::clicked, this, [] { Sicher([] { ZeigeHilfe(kHilfeKontext); }); });
    resize(820, 420);
}

TfrmGruppenbehandlung::~TfrmGruppenbehandlung() = default;

void TfrmGruppenbehandlung::Init(const TLongWordList &tiere)
{
    // Cleared so that a window shown again after another Init starts with the entry dialog once
    // more.
    m_aktiv = false;
    m_tiere = &tiere;
    m_frame->Init(&tiere);
}

void TfrmGruppenbehandlung::Aktiviert()
{
    if (m_aktiv)
        return;
    // Set before the message and the dialog below, because their event loops could deliver a
    // second queued call.
    m_aktiv = true;
    const int anzahl = m_tiere ? m_tiere->Count() : 0;
    // 10 animals pass without the notice, 11 bring it; the entry goes ahead either way.
    if (anzahl > MaxTiereBestandsbuch) {
        ZeigeInfoFmt(u"Sie haben %d Tiere ausgewählt.\r"
                     "Im Bestandsbuch können aus Gründen der Darstellung\r"
                     "maximal %d Tiere explizit aufgeführt werden.\r"
                     "Geben Sie deshalb im Feld >Standort< auch\r"
                     "die Tiergruppe an,\r"
                     "z.B.: \"Kuhstall, laktierende Kühe\"."_s,
            {anzahl, MaxTiereBestandsbuch});
    }
    m_frame->BehandlungBearbeiten(true);
}

void TfrmGruppenbehandlung::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the window is on screen, once.
    if (!m_aktiv)
        QMetaObject::invokeMethod(
            this, [this] { Sicher([this] { Aktiviert(); }); }, Qt::QueuedConnection);
}

void RegistriereGruppenbehandlungOeffner()
{
    Oeffner().ZeigeGruppenbehandlung = [](QWidget *owner, const TLongWordList &tiere) {
        TfrmGruppenbehandlung fenster(owner);
        fenster.Init(tiere);
        // exec blocks until the window closes, so the caller's list, held only by pointer,
        // outlives it.
        fenster.exec();
    };
}
