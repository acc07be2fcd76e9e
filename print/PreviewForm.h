#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QScrollBar;
class QToolButton;
class TPaintPanel;
class TPaper;
class TPreview;

// The modal preview window ("Vorschau"): one page at a time as a bitmap, with zoom, paging,
// scrolling, printer setup and printing. The pages are recorded when it first shows.
class TfmPreview : public QDialog
{
    Q_OBJECT

public:
    explicit TfmPreview(TPreview &preview, QWidget *parent = nullptr);
    ~TfmPreview() override;

    QRect WorkRect() const; // the page panel's client area
    TPaintPanel &PaintPanel() { return *m_panel; }
    QComboBox &Zoom() { return *m_zoom; }
    QString SeitenText() const;
    QAction &actErste() { return *m_actErste; }
    QAction &actVorherige() { return *m_actVorherige; }
    QAction &actNaechste() { return *m_actNaechste; }
    QAction &actLetzte() { return *m_actLetzte; }
    QAction &actDruckEinrichten() { return *m_actDruckEinrichten; }
    QAction &actDrucken() { return *m_actDrucken; }

    void ZoomChange(int index);
    void ErsteClick();
    void VorherigeClick();
    void NaechsteClick();
    void LetzteClick();
    void DruckenClick();
    void EinrichtenClick();
    void SchliessenClick();
    // Lays out and draws anew for the current scale.
    void OnChangeScale();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void FormActivate();
    void drawCurrentPage();
    void layoutScrollBars();
    void updateActions();
    void releaseBitmap();
    bool movePage(int which);
    QAction *makeAction(const QString &text, const QString &hint, int key);

    TPreview &m_preview;
    TPaper &m_paper;
    bool m_firstTime = true;
    QComboBox *m_zoom = nullptr;
    QLabel *m_seiten = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QAction *m_progressAction = nullptr;
    QScrollBar *m_scrollBarVert = nullptr;
    QScrollBar *m_scrollBarHorz = nullptr;
    TPaintPanel *m_panel = nullptr;
    QAction *m_actErste = nullptr;
    QAction *m_actVorherige = nullptr;
    QAction *m_actNaechste = nullptr;
    QAction *m_actLetzte = nullptr;
    QAction *m_actDruckEinrichten = nullptr;
    QAction *m_actDrucken = nullptr;
};
