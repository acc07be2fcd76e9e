#pragma once

#include <controls/LongWordList.h>

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class QTabWidget;
class TFloatEdit;
class THVDBcxGrid;
class TKraftfutterKurvenBild;
struct TKraftfutterZeile;

// "Kraftfutterliste": how much concentrate each cow of a farm site gets per day, in the order
// the cows stand in the stable. Three pages: the stall order, the correction curves of the
// lactation groups, and the list computed from the latest milk-recording results.
class TfrmKraftfutterliste final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKraftfutterliste(QWidget *owner = nullptr);
    ~TfrmKraftfutterliste() override;

    // Saves the settings, the curves of the group shown and the stall order of the site shown.
    void SpeichereEinstellungen();
    // Reads the site's stall order into the stall grid (refill: every cow by cow number).
    void LadeAufstallung(bool auffuellen);
    void BerechneListe();
    void Drucken();
    void BetriebsstaetteGewechselt();
    void LaktationGewechselt();

    // Stall-page buttons.
    void NachOben();
    void NachUnten();
    void LeerzeileEinfuegen();
    void TierHinzufuegen();
    void HinzufuegenGewaehlt(int sourceRow);
    void TierEntfernen();
    void ListeAuffuellen();
    // Saves the stall order, opens the animal window and computes again.
    void TierOeffnen(int tierId);

    // The site ids parallel to the farm-site box (0: all sites).
    [[nodiscard]] int BetriebsstaetteId() const;
    // The animal ids of the stall grid in order (0 for gaps and the marker row).
    [[nodiscard]] QList<int> AufstallungIds() const;
    [[nodiscard]] const QList<TKraftfutterZeile> &Zeilen() const;

    QComboBox *Betriebsstaette;
    QTabWidget *Seiten;
    THVDBcxGrid *Aufstall;
    THVDBcxGrid *Hinzufugen;
    THVDBcxGrid *Liste;
    QComboBox *LakAuswahl;
    TKraftfutterKurvenBild *ImgEff;
    TKraftfutterKurvenBild *ImgVorhaltung;
    TFloatEdit *Fettgrenzwert;
    TFloatEdit *Grundfutterleistung;

    QPushButton *Knopf(const QString &text) const;

protected:
    void done(int result) override;

private:
    void aufbauen();
    void aufstallSeite(QWidget *seite);
    void korrekturSeite(QWidget *seite);
    void listenSeite(QWidget *seite);
    void ladeKurve();
    void nummerieren();
    void tauschen(int richtung);
    void zeileAnfuegen(int id, int knr, const QString &name, const QString &nummer);
    int aktuelleGruppe() const;

    struct Private;
    std::unique_ptr<Private> d;
};
