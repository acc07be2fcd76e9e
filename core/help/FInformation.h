#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;
class QTimer;

// "Information": the about box with the title picture, the contact lines and the credits,
// which "Dankesworte..." shows scrolling and hides again.
class TfrmInformation final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInformation(QWidget *parent = nullptr);

    [[nodiscard]] QWidget *DankPanel() const;
    [[nodiscard]] bool scrollt() const;
    void DankesworteClick();

private:
    QLabel *m_bild;
    QScrollArea *m_dankPanel;
    QTimer *m_scroller;
};
