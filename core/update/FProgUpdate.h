#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TUpdateDownload;

// "Update laden....": downloads and checks the new setup once the window is shown. The button
// cancels the download ("Abbrechen"), then closes with Ok after a checked download
// ("Weiter >") or with Cancel after a failure ("Schließen").
class TfrmProgUpdate final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProgUpdate(QWidget *parent = nullptr);
    ~TfrmProgUpdate() override;

    QString curver; // the program's version, "4.0.0"
    [[nodiscard]] const QString &updprog() const { return m_updprog; }

    [[nodiscard]] QLabel *Info() const { return m_info; }
    [[nodiscard]] QProgressBar *progress() const { return m_progress; }
    [[nodiscard]] QPushButton *abbrechen() const { return m_abbrechen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void HVDialogActivate();
    void abbrechenClick();
    void fertig(bool ok, const QString &fehler);

    QLabel *m_info;
    QProgressBar *m_progress;
    QPushButton *m_abbrechen;
    TUpdateDownload *m_download;
    QString m_updprog;
    bool m_gestartet = false;
    bool m_abbruch = true;
    bool m_abgebrochen = false;
};

// The whole check and download; the checked file, or empty when nothing is to be installed.
// ohneRueckfrage: the version is not fetched and the user not asked (the offer at start).
[[nodiscard]] QString DoProgUpdate(bool ohneRueckfrage);

// At the program's start, when the interval of the settings says a check is due: quiet (a box
// only when a newer version is published, then the offer as from the menu; a failed check is
// logged); a downloaded update becomes the pending one.
void AutomatischeUpdatePruefung();

// The menu's "Auf Aktualisierungen prüfen...": DoProgUpdate with the questions; a downloaded
// update becomes the pending one.
void AufAktualisierungenPruefen();

// The checked update that the program's end hands over (empty: none).
QString &AusstehendesUpdate();

// At the program's end, when an update is pending: an automatic backup, then the checked file
// goes to the desktop's package installer (which asks the user); it is never run by us.
void UpdateStarten();
