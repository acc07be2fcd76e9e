#pragma once

#include <QWidget>

// The title picture shown while the program starts: borderless, on top, centred, 543 x 394.
// Without the picture file it shows the program's name.
class TfrmSplash final : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(const QString &bilddatei, QWidget *parent = nullptr);
    ~TfrmSplash() override;

    [[nodiscard]] bool hatBild() const { return m_hatBild; }

private:
    bool m_hatBild = false;
};
