#pragma once

#include <QFrame>

// The panel of the windows: a frame whose two bevels are chosen as in the form designs. An
// inner raised bevel inside an outer lowered one is the etched frame of a group box; a single
// bevel is a raised or sunken panel; no bevel, no frame. The style draws it.
class THVPanel : public QFrame
{
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised };

    explicit THVPanel(QWidget *parent = nullptr);

    void setBevels(Bevel inner, Bevel outer);
    [[nodiscard]] Bevel bevelInner() const { return m_inner; }
    [[nodiscard]] Bevel bevelOuter() const { return m_outer; }

private:
    Bevel m_inner = Bevel::None;
    Bevel m_outer = Bevel::Raised;
};
