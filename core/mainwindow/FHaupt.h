#pragma once

#include <QMainWindow>

#include <memory>
#include <vector>

class ImageList;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTime;

// The program's main window: an MDI frame with the main menu, the actions that open every
// window of the program, the button bar with the user's lists, the status bar (hint or row
// count, the farm site of the lists, today's date), and the close query that offers to send
// queued animal-tracing reports. List and chart windows run in its MDI area.
class TfrmHaupt final : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmHaupt(QWidget *parent = nullptr);
    ~TfrmHaupt() override;

    // The size of the MDI area; the chart windows size themselves from it.
    [[nodiscard]] QSize MDIGroesse() const;
    [[nodiscard]] QMdiArea *mdiArea() const;
    // Puts the window into the MDI area (freed when closed) and shows it.
    QMdiSubWindow *ZeigeKind(QWidget *fenster);
    // Closes and frees every MDI window, the last first.
    void SchliesseFenster();

    // Rebuilds the user lists of the "Listen" menu and of the button bar from the settings.
    void InitButtonleiste();
    // The same from the lines "ID;SYMBOL;BEZEICHNUNG" of the menu and the bar lists.
    void InitButtonleiste(const QStringList &menue, const QStringList &symbol);
    // Status panel 1: the farm site that the lists show.
    void AktBetriebListeChange();
    // Status panel 0: the current hint, else the row count or status of the active window.
    void MenuHintAnzeigen();
    // Enables the actions by the state of the database and of the active window.
    void AktionenAktualisieren();
    // Shows the program date in status panel 2 and sets the timer to the next day.
    void ZeigeDatum();

    // A program update waits for the end of the program: close without the report question.
    void SetUpdateSetupAnstehend(bool anstehend);

    [[nodiscard]] QAction *aktion(const QString &name) const;
    [[nodiscard]] QMenu *MenueListen() const;
    // The entries of the button bar in order (buttons and separators).
    [[nodiscard]] const std::vector<QWidget *> &ButtonleisteEintraege() const;
    [[nodiscard]] QString StatusText(int panel) const;
    [[nodiscard]] int DatumTimerIntervall() const;

    // The pictures the list designs choose by number: button bar and list menu.
    [[nodiscard]] ImageList &ImgButtonleiste() const;
    [[nodiscard]] ImageList &ImgSymbole() const;

    // The colour of alternate rows of every list (the setting ListenMuster).
    [[nodiscard]] QColor HintergrundMuster() const;
    void SetzeHintergrundMuster();
    [[nodiscard]] static QColor ListenMusterFarbe(int index);

    // Milliseconds from `jetzt` to 00:00:10 of the next day.
    [[nodiscard]] static int MillisekundenBisNaechsterTag(const QTime &jetzt);

    // For the actions.
    [[nodiscard]] bool FrageHITMeldungen();
    void OeffneListe(int listeId);

Q_SIGNALS:
    void HintergrundMusterChanged();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void erzeugeAktionen();
    void erzeugeMenue();
    void erzeugeStatuszeile();
    void erzeugeButtonleisteFest();
    void baueListenMenue(const QStringList &menue);
    void baueButtonleiste(const QStringList &symbol);
    void fensterMenueAnzeigen();

    struct Private;
    std::unique_ptr<Private> d;
};

// The main window while it exists (the owner of the windows that the openers create).
extern TfrmHaupt *frmHaupt;
