#include "StammdatenZyklus.h"

#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QScopeGuard>
#include <QWidget>

using namespace Qt::StringLiterals;

bool TStammdatenZyklus::Speichere(bool beimSchliessen)
{
    const db::DataSetState zustand = datensatz.state();
    if (zustand != db::DataSetState::Edit && zustand != db::DataSetState::Insert)
        return false;
    try {
        SafePost(datensatz);
    } catch (const Validierungsfehler &f) {
        validating = true;
        const auto fertig = qScopeGuard([this] { validating = false; });
        if (zustand == db::DataSetState::Insert) {
            if (ZeigeFrage(f.text + neuFrage, 1) == ModalResult::Yes) {
                datensatz.cancel();
                ta.rollbackRetaining();
                forceClose = true;
            }
        } else if (!CheckMessageBox(f.text
                       + u"\r\rDrücken Sie auf Rückgängig, um die gesamte \r"
                         "Bearbeitung rückgängig zu machen."_s)
            && ZeigeFrage(rueckgaengigFrage, 1) == ModalResult::Yes) {
            datensatz.cancel();
            ta.rollbackRetaining();
        }
        if (f.feld && f.feld->isEnabled() && f.feld->isVisible())
            f.feld->setFocus();
        if (!beimSchliessen)
            forceClose = false;
        throw SilentAbort();
    } catch (...) {
        if (!beimSchliessen)
            forceClose = false;
        throw;
    }
    return true;
}

QString Suchform(const QString &text)
{
    QString s = text.toUpper();
    s.remove(u' ');
    return s;
}
