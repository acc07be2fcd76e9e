#pragma once

#include "core/mainwindow/Openers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
class THVDBcxGrid;
class TfrmListeNormal;
namespace db {
class DataSet;
}

// The class of a list window, as the list windows define it (TfrmListeNormalClass).
using TInternListeKlasse = std::function<TfrmListeNormal *(QWidget *owner)>;

// What the chooser hands to the list window when it shows a design over the host's SQL.
struct TInternListeAufruf
{
    QWidget *owner = nullptr; // the main window while there is one
    int listeId = 0;
    int betriebsstaette = 0;
    QString titelExt;
    QString sql; // the host's list SQL, run as given
    QString sqlSw; // the host's animal SQL for the animal window
    bool isTierListe = false;
    TInternListeKlasse klasse; // empty: TfrmListeNormal
    AnzahlChanged onAnzahlChanged;
};

// The services of the list windows and the list designer that the chooser uses. Each is
// registered at start-up by the code that owns it; an empty entry disables its button.
// ZeigeListe, NeuerWertEingeben and DateiWaehlen are there from the start; tests install
// their own.
struct TInternListeDienste
{
    // The list window over the host's SQL (not modal); ZeigeListe of the list windows.
    std::function<void(const TInternListeAufruf &aufruf)> ZeigeListe;
    // The entry dialog: one edit per label, prefilled with werte; true and werte on OK.
    std::function<bool(
        QWidget *owner, const QStringList &labels, QStringList &werte, const QString &caption)>
        NeuerWertEingeben;
    // Open (speichern false) or save dialog for list exchange files; empty when cancelled.
    std::function<QString(QWidget *owner, bool speichern, const QString &vorschlag)> DateiWaehlen;
    // The designer's screen and print layout dialogs of one design (modal).
    std::function<void(QWidget *owner, int listeId, const QString &sql)>
        ZeigeListenDesignBildschirm;
    std::function<void(QWidget *owner, int listeId, const db::DataSet *daten)>
        ZeigeListenDesignDruck;
    // The list exchange file: ImportListe returns the new design's id.
    std::function<int(const QString &datei, const QString &intern)> ImportListe;
    std::function<void(int listeId, const QString &datei)> ExportListe;
};
TInternListeDienste &InternListeDienste();

// The frame that windows with a list of their own embed: the designs of one list kind (rows
// of T_LISTEN under negative ids, BEDINGUNGEN = the kind) with a tick each; shows, previews,
// prints or exports the ticked designs over the host's data; creates, renames, deletes,
// edits, loads and saves designs; remembers the ticked designs as the host's standard.
// Every change is committed at once, so other windows see it.
class TframeInternListeWahl : public QWidget
{
    Q_OBJECT
public:
    explicit TframeInternListeWahl(QWidget *parent = nullptr);
    ~TframeInternListeWahl() override;

    // Set by the host before Init (the design's properties, plain fields).
    QString InternArt; // the list kind, e.g. "KRAFTFUTTERLISTE"
    QString Felder; // the field list stored in new designs
    QString SQL; // the list SQL for showing on screen
    QString SQL_SW; // the animal SQL for the list windows
    const db::DataSet *Query = nullptr; // the host's open rows, for printing and exporting
    int Betriebsstaette = 0;
    bool IsTierListe = false;
    QString TitelExt;
    QString StandardDesigns; // ";"-separated ids ticked by default; the host stores it

    std::function<void(int listeId)> OnInsertFelderBildschirm;
    std::function<void(int listeId)> OnInsertFelderDruck;
    std::function<void()> OnClose;
    std::function<void()> OnShowHelp;
    std::function<void()> OnUpdateData; // the host brings SQL, SQL_SW and Query up to date
    // The host's own list-window class for "Anzeigen" (left empty: TfrmListeNormal).
    std::function<void(TInternListeKlasse &klasse)> OnGetFormClass;

    // With screen output the list is exported from the shown window ("Exportieren" goes);
    // without, "Anzeigen" and "B. Bildschirm" go. Then reads the designs, the first current.
    void Init(bool bildschirmAusgabe);
    // The host closes: the frame's reading ends.
    void Finish();

    // For the host's column events during "Neu": one default column of the new design.
    void InsertListeAddFeldBildschirm(
        int listeId, const QString &feld, const QString &titel, int breite);
    void InsertListeAddFeldDruck(
        int listeId, const QString &feld, const QString &titel, int lpos, int breite);
    // Both column events at once: a new design gets these fields (name, title), 50 wide, in
    // this order, on screen and on paper.
    void SetStandardFelder(const QList<std::pair<QString, QString>> &felder);

    // The buttons' actions.
    void Anzeigen();
    void Vorschau();
    void Drucken();
    void Exportieren();
    void Mehr();
    void Neu();
    void BearbeitenBildschirm();
    void BearbeitenDruck();
    void Umbenennen();
    void Loeschen();
    void Laden();
    void Speichern();
    void AlsStandard();

    // The designs in grid order, the ticked ones, and the current one (0: none).
    [[nodiscard]] QList<int> Designs() const;
    [[nodiscard]] QStringList Bezeichnungen() const;
    [[nodiscard]] QList<int> Ausgewaehlt() const;
    void SetAusgewaehlt(int listeId, bool ausgewaehlt);
    [[nodiscard]] int AktuellesDesign() const;
    void SetAktuellesDesign(int listeId);

    [[nodiscard]] THVDBcxGrid &Liste() const;
    // The button with this caption ("Anzeigen", "Mehr >>", ...), null when removed.
    [[nodiscard]] QPushButton *Button(const QString &caption) const;

private:
    enum class Modus { Anzeigen, Vorschau, Drucken, Exportieren };
    void ausgabe(Modus modus);
    void aktualisieren(int listeId = 0);
    int neuesDesign(const QString &bezeichnung, const QString &titel);
    void knoepfeSetzen();

    struct Private;
    std::unique_ptr<Private> d;
};
