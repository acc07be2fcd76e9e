/*
 * Connects the list designer's windows and its file exchange to the callers that reach them
 * through function objects. RegistriereListenDesignOeffner has to run before those openers are
 * used.
 */
#include "ListenDesignDienste.h"

#include "FListenAuswahl.h"
#include "FListenDesign.h"
#include "FListenDesignBildschirm.h"
#include "FListenDesignDruck.h"
#include "FSuchmasken.h"
#include "ListenDesignImExport.h"
#include "NeuerWert.h"

#include <core/data/Datenmodul.h>
#include <core/lists/FInternListeWahl.h>
#include <core/mainwindow/Openers.h>
#include <db/Query.h>
#include <db/Transaction.h>

TListenDesignDienste &ListenDesignDienste()
{
    // One shared instance, returned as a changeable reference: a function replaced here applies to
    // all later callers.
    static TListenDesignDienste dienste{.ZeigeListenDesign = ZeigeListenDesign};
    return dienste;
}

void LoescheListe(int listeId)
{
    // The commit is reached only if the delete did not throw. An ID without a row deletes nothing
    // and is no error.
    db::Transaction ta(DM->Datenbank());
    db::Query q(ta, QStringLiteral("DELETE FROM T_LISTEN WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), listeId);
    q.execute();
    ta.commit();
}

void RegistriereListenDesignOeffner()
{
    RegistriereDialog<TfrmListenAuswahl>(Dialog::ListenAuswahl);
    RegistriereDialog<TfrmSuchmasken>(Dialog::Suchmasken);
    TInternListeDienste &dienste = InternListeDienste();
    dienste.NeuerWertEingeben
        = [](QWidget *owner, const QStringList &labels, QStringList &werte,
              const QString &caption) { return NeuerWertEingeben(owner, labels, werte, caption); };
    dienste.ZeigeListenDesignBildschirm = ZeigeListenDesignBildschirm;
    dienste.ZeigeListenDesignDruck = ZeigeListenDesignDruck;
    // The database is fetched at each call, not at registration.
    dienste.ImportListe = [](const QString &datei, const QString &intern) {
        return TListenDesignImExport(DM->Datenbank()).ImportListe(datei, intern);
    };
    dienste.ExportListe = [](int liste, const QString &datei) {
        TListenDesignImExport(DM->Datenbank()).ExportListe(liste, datei);
    };
}
