#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;

// The user's entry to the user lists ("Listen-Auswahl"): shows, previews and prints one or
// several lists, remembers the standard lists; its second page ("Liste-Bearbeiten") creates,
// edits, deletes, saves and loads designs and orders the list menu and the button bar. No
// transaction stays open between actions.
class TfrmListenAuswahl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListenAuswahl(QWidget *owner = nullptr);
    ~TfrmListenAuswahl() override;

    // The lists in grid order, the ticked ones, the current one (0: none).
    [[nodiscard]] QList<int> Listen() const;
    [[nodiscard]] QList<int> Ausgewaehlt() const;
    void SetAusgewaehlt(int liste, bool an);
    [[nodiscard]] int Aktuell() const;
    void SetAktuell(int liste);
    [[nodiscard]] int Seite() const;
    [[nodiscard]] QCheckBox &MehrereListen() const;
    // The action button with this caption.
    [[nodiscard]] QPushButton *Knopf(const QString &caption) const;

    void Anzeigen();
    void Vorschau();
    void Drucken();
    void AlsStandard();
    void Neu();
    void Bearbeiten();
    void Zurueck();
    void Loeschen();
    void Grundstruktur();
    void BildschirmAusgabe();
    void DruckAusgabe();
    void SortMenue();
    void SortSymbol();
    void DateiSpeichern();
    void DateiLaden();

    // Reloads the lists, keeping the ticks, making the list current (0: the first).
    void Neuladen(int liste = 0);

protected:
    void done(int result) override;

private:
    enum class Modus { Anzeigen, Vorschau, Drucken };
    void ausgabe(Modus modus);
    void seiteZeigen(int seite);
    void knoepfeSetzen();

    struct Private;
    std::unique_ptr<Private> d;
};

// The order of the list menu (menue) or the button bar ("Sortierung"); true when closed with
// "Ok".
bool ZeigeSortierung(QWidget *owner, bool menue);
