/*
 * Checks the selection dialog against the shared settings object in both directions. The first
 * test stores an active id, builds the dialog and reads which row is preselected; the second
 * changes the row and looks at what closing the dialog leaves in the settings. The id has to be
 * set before the dialog is built, as nothing in between tells the dialog about it.
 */
#include "core/FListeFixture.h"

#include <core/lists/FWahlBetriebListen.h>
#include <core/data/Grundeinstellungen.h>

#include <QListWidget>

// The farm-site choice for lists over the fixture's two sites ("Nord" and "Stall Süd").
class FWahlBetriebListenTest : public FListeFixture
{
protected:
    FWahlBetriebListenTest()
        : FListeFixture({.einstellungen = Einstellungsart::Geladen})
    {
    }

    static QStringList eintraege(const QListWidget &liste)
    {
        QStringList texte;
        for (int i = 0; i < liste.count(); ++i)
            texte << liste.item(i)->text();
        return texte;
    }
};

TEST_F(FWahlBetriebListenTest, ListetAlleUndWaehltDieAktiveBetriebsstaette)
{
    struct Fall
    {
        int aktiv;
        QString erwartet;
    };
    const QList<Fall> faelle = {
        {0, "Alle Betriebsstätten"},
        {kStallA, "Stall Süd"},
        {kStallB, "Nord"},
        {99, "Alle Betriebsstätten"}, // a site deleted meanwhile: the first entry
    };
    for (const auto &fall : faelle) {
        Einstellungen->SetAktBetriebListen(fall.aktiv);
        TfrmWahlBetriebListen dialog;
        EXPECT_EQ(dialog.windowTitle(), "Betriebsstätte auswählen");
        EXPECT_EQ(eintraege(*dialog.Liste()),
            QStringList({"Alle Betriebsstätten", "Nord", "Stall Süd"}));
        // Stops here when no row is current, since the next line dereferences the item.
        ASSERT_NE(dialog.Liste()->currentItem(), nullptr);
        EXPECT_EQ(dialog.Liste()->currentItem()->text(), fall.erwartet) << fall.aktiv;
    }
}

TEST_F(FWahlBetriebListenTest, OkSetztDieBetriebsstaetteAbbrechenNicht)
{
    Einstellungen->SetAktBetriebListen(0);
    int meldungen = 0;
    // Connected after the reset to 0, so that this setup call can't enter the count.
    QObject::connect(Einstellungen, &TEinstellungen::AktBetriebListenChanged,
        [&meldungen] { ++meldungen; });
    {
        TfrmWahlBetriebListen dialog;
        // Row 2 is "Stall Süd", a choice other than the stored 0, so a write on cancel would show
        // up below.
        dialog.Liste()->setCurrentRow(2);
        dialog.reject();
    }
    EXPECT_EQ(Einstellungen->AktBetriebListen(), 0);
    EXPECT_EQ(meldungen, 0);

    TfrmWahlBetriebListen dialog;
    dialog.Liste()->setCurrentRow(2);
    emit dialog.Liste()->itemDoubleClicked(dialog.Liste()->item(2));
    EXPECT_EQ(Einstellungen->AktBetriebListen(), kStallA);
    EXPECT_EQ(meldungen, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
