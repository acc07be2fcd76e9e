/*
 * Lets the user pick a print design for the feed list and keeps the default choice in the
 * settings. The constructor gives the chooser its list kind, field names and callbacks; the
 * dialog's own Init then adds the rows and the site. The default designs are read once at the
 * start and written back through standardSpeichern, on the chooser's request and again on closing.
 */
#include "FKraftfutterlisteDruck.h"

#include "herd/DialogHilfen.h"

#include <core/lists/FInternListeWahl.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>

#include <QVBoxLayout>

namespace {

constexpr int kHilfe = 10500;

struct Spalte
{
    const char *feld;
    const char16_t *titel;
    // Each column starts where the one before it ends, 15 + 30 = 45 for NUMMER, and the last ends
    // at 170. A changed width therefore moves every column to its right.
    int lpos;
    int breite;
};

// The print columns of a new design, in millimetres.
constexpr Spalte kSpalten[] = {{"KNR", u"KNR", 0, 15}, {"NAME", u"Name", 15, 30},
    {"NUMMER", u"Nummer", 45, 35}, {"LAKTAGE", u"Lak. Tage", 80, 25}, {"MILCH", u"Milch", 105, 25},
    {"KRAFTFUTTER", u"Kraftfutter", 130, 25}, {"FETT", u"Fett", 155, 15}};

} // namespace

TfrmKraftfutterlisteDruck::TfrmKraftfutterlisteDruck(QWidget *owner)
    : QDialog(owner)
    , Frame(new TframeInternListeWahl(this))
{
    setObjectName(QStringLiteral("frmKraftfutterlisteDruck"));
    setWindowTitle(QStringLiteral("Kraftfutterliste drucken"));
    SetzeHilfeKontext(this, kHilfe);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame);

    Frame->IsTierListe = true;
    Frame->TitelExt.clear();
    Frame->StandardDesigns = Einstellungen->GetValueString(sKraftfutterlisteStandardDesigns);
    Frame->InternArt = QStringLiteral("KRAFTFUTTERLISTE");
    Frame->Felder = QStringLiteral("KNR;NAME;NUMMER;LAKTAGE;MILCH;KRAFTFUTTER;FETT");
    Frame->OnInsertFelderDruck = [this](int listeId) {
        for (const Spalte &s : kSpalten)
            Frame->InsertListeAddFeldDruck(listeId, QString::fromLatin1(s.feld),
                QString::fromUtf16(s.titel), s.lpos, s.breite);
    };
    Frame->OnClose = [this] { close(); };
    Frame->OnShowHelp = [] { ZeigeHilfe(kHilfe); };
    Frame->OnUpdateData = [this] { standardSpeichern(); };
    Frame->Init(false);
    resize(520, 420);
}

TfrmKraftfutterlisteDruck::~TfrmKraftfutterlisteDruck() = default;

void TfrmKraftfutterlisteDruck::Init(const db::DataSet &q, int betriebsstaette)
{
    Frame->Query = &q;
    Frame->Betriebsstaette = betriebsstaette;
}

void TfrmKraftfutterlisteDruck::standardSpeichern()
{
    // Both callers may run with nothing changed; leaving here avoids an empty settings update.
    if (Einstellungen->GetValueString(sKraftfutterlisteStandardDesigns) == Frame->StandardDesigns)
        return;
    Einstellungen->StartUpdate();
    try {
        Einstellungen->SetValueString(sKraftfutterlisteStandardDesigns, Frame->StandardDesigns);
        // Stands inside the try so that a failure while finishing also rolls back before the
        // exception goes on.
        Einstellungen->EndeUpdate();
    } catch (...) {
        Einstellungen->RollbackUpdate();
        throw;
    }
}

// Accepting, rejecting and closing the visible dialog all reach done in Qt, so one place suffices
// for saving.
void TfrmKraftfutterlisteDruck::done(int result)
{
    // "Als Standard" changes the ticks without telling: they are kept when the dialog closes.
    Sicher([this] { standardSpeichern(); });
    Frame->Finish();
    QDialog::done(result);
}
