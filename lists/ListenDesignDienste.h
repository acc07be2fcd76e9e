#pragma once

#include <functional>

class QWidget;

// The list designer's windows as the chooser calls them; tests put their own in place.
struct TListenDesignDienste
{
    // The wizard: the saved list's ID, or listeId when nothing was saved.
    std::function<int(QWidget *owner, int listeId)> ZeigeListenDesign;
};
TListenDesignDienste &ListenDesignDienste();

// Deletes a design in a transaction of its own; the database removes its layout rows.
void LoescheListe(int listeId);

// Fills the openers of the list designer (the main window's "Listen > Auswahl" and
// "Suchmasken", the built-in list chooser's layout dialogs, entry dialog and exchange file);
// called once at start-up.
void RegistriereListenDesignOeffner();
