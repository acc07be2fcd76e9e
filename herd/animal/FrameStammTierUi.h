/*
 * Gathers plain pointers to the page's input fields, buttons, grids, menus, actions and string
 * models in one struct, so that several source files can work on the same controls. The control
 * classes are only forward declared, which is enough for pointers; a source file that calls into a
 * control has to include that control's own header.
 */
#pragma once

// The controls of the animal main page, shared by its units (not part of its interface).

#include <functional>

class QAction;
class QCompleter;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QStringListModel;
class TBetriebsstaettenWahl;
class TDBAuswahlBox;
class TDBFloatEdit;
class TDBHVBaseEdit;
class TDBHVDateEdit;
class TDBPanel;
class TDBVoRadioButton;
class THVDBcxGrid;

// Defined as a nested type, so the declaration of TframeStammTier has to come before this header.
// Each pointer starts as null, and the struct deletes none of the objects it points to.
struct TframeStammTier::Ui
{
    TDBHVBaseEdit *nummer = nullptr;
    TDBHVBaseEdit *name = nullptr;
    TDBFloatEdit *knr = nullptr;
    TDBFloatEdit *transponder = nullptr;
    TDBHVDateEdit *gebDat = nullptr;
    TDBVoRadioButton *maennlich = nullptr;
    TDBVoRadioButton *weiblich = nullptr;
    TDBAuswahlBox *rasse = nullptr;
    TDBAuswahlBox *art = nullptr;
    QPushButton *vaterButton = nullptr;
    TDBHVBaseEdit *vater = nullptr;
    TDBHVBaseEdit *vaterNr = nullptr;
    QPushButton *mutterButton = nullptr;
    TDBHVBaseEdit *mutter = nullptr;
    TDBHVBaseEdit *mutterNr = nullptr;
    TDBPanel *alter = nullptr;
    TDBHVDateEdit *gekauft = nullptr;
    TDBHVBaseEdit *gekauftBem = nullptr;
    TDBHVDateEdit *verkauft = nullptr;
    TDBHVBaseEdit *verkauftBem = nullptr;
    TDBAuswahlBox *abgangsgrund = nullptr;
    TDBPanel *tageInfo = nullptr;
    TDBPanel *aktBetrieb = nullptr;
    TBetriebsstaettenWahl *neuerBetrieb = nullptr; // in place of aktBetrieb for a new animal
    QPushButton *wechseln = nullptr;
    TDBHVDateEdit *rindern = nullptr;
    QLabel *rindernLabel = nullptr;
    // Kept besides its panel because TStammTierAnzeige switches this label with a flag of its own.
    QLabel *sollKalbenLabel = nullptr;
    TDBPanel *sollKalben = nullptr;
    TDBAuswahlBox *status = nullptr;
    QPushButton *trockenButton = nullptr;
    TDBHVDateEdit *trocken = nullptr;

    QGroupBox *besamungenGruppe = nullptr;
    THVDBcxGrid *besamungen = nullptr;
    QGroupBox *kalbungenGruppe = nullptr;
    THVDBcxGrid *kalbungen = nullptr;
    QGroupBox *schnellGruppe = nullptr;
    THVDBcxGrid *schnellWeiter = nullptr;

    QPushButton *neueBesamung = nullptr;
    QPushButton *neueTU = nullptr;
    QPushButton *neueKalbung = nullptr;
    QPushButton *stammbaum = nullptr;

    QMenu *besamungMenue = nullptr;
    QAction *besamungBearbeiten = nullptr;
    QAction *besamungLoeschen = nullptr;
    QMenu *kalbungMenue = nullptr;
    // Editing, going to the calf and deleting share one flag in TStammTierAnzeige, while the
    // calving without insemination has another, so each action needs its own pointer.
    QAction *kalbungBearbeiten = nullptr;
    QAction *zumKalb = nullptr;
    QAction *kalbungLoeschen = nullptr;
    QAction *kalbungOhneBesamung = nullptr;

    // These are models, not widgets: changing their strings changes what is offered without
    // touching a control.
    QStringListModel *gekauftListe = nullptr;
    QStringListModel *verkauftListe = nullptr;
};
