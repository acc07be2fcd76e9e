#pragma once

#include "BesMeldung.h"

#include <controls/LongWordList.h>

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace db {
class Transaction;
}

// "Besamungsmeldung": the pending own-insemination reports of one breeding station; the
// farmer ticks which to report and reports them by mail, into a file or on paper. Reported
// rows are marked as sent only when they really went out (the mail was sent, the file was
// written, a page was printed) and then leave the list.
class TfrmBesamungsmeldung final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungsmeldung(QWidget *owner = nullptr);
    ~TfrmBesamungsmeldung() override;

    // The file chosen for "in Datei speichern" (empty: cancelled); tests replace it.
    static std::function<QString(QWidget *owner, const QString &vorschlag)> DateiWaehlen;

    // Reloads the reports of the station shown and ticks every row.
    void Laden();
    void StationWaehlen(int index);
    void MeldenClick();
    void MeldungLoeschen();
    void ZumTierGehen();

    [[nodiscard]] TBesamungsstation AktStation() const { return m_aktStation; }
    // A listed report with what the grid shows besides the report.
    struct Zeile
    {
        TBesMeldungSatz satz;
        int tier = 0;
        QString name;
        QString knrDisplay;
    };
    [[nodiscard]] const std::vector<Zeile> &Zeilen() const { return m_zeilen; }
    [[nodiscard]] bool Melden(int zeile) const;
    void SetzeMelden(int zeile, bool melden);

    QComboBox *Besamungsstation;
    QTableWidget *Meldungen;
    QLabel *KeineMeldungen;
    QLabel *BesamungsscheinNr;
    QLabel *Doppelbesamung;
    QLabel *EjakulatNr;
    QLabel *Pruefbulle;
    QLabel *Portionsteilung;
    QComboBox *Verbindung;
    QCheckBox *Verbinden;
    QCheckBox *Trennen;
    QRadioButton *MeldungEMail;
    QRadioButton *MeldungSpeichern;
    QRadioButton *MeldungDrucken;
    QPushButton *Hilfe;
    QPushButton *Schliessen;
    QPushButton *MeldenKnopf;
    QAction *actZumTierGehen;
    QAction *actMeldungLoeschen;

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    bool aktion(const std::function<void()> &f);
    void details(int zeile);
    [[nodiscard]] TLongWordList angehakt() const;
    void exportiere(const QString &dateiname, const TLongWordList &ids);
    void perMail(const TLongWordList &ids);
    [[nodiscard]] QString mailText() const;

    std::unique_ptr<db::Transaction> m_taMeldung;
    std::unique_ptr<db::Transaction> m_taExport;
    std::vector<Zeile> m_zeilen;
    TBesamungsstation m_aktStation = bsBauer;
};
