/*
 * Turns a pair of bevels into a QFrame style: a raised one inside a lowered one becomes an etched
 * box, and otherwise the outer bevel decides, or the inner one when there is no outer.
 */
#include "HVPanel.h"

THVPanel::THVPanel(QWidget *parent)
    : QFrame(parent)
{
    setBevels(Bevel::None, Bevel::Raised);
}

void THVPanel::setBevels(Bevel inner, Bevel outer)
{
    m_inner = inner;
    m_outer = outer;
    if (inner == Bevel::Raised && outer == Bevel::Lowered) {
        setFrameStyle(QFrame::Box | QFrame::Sunken); // etched, like a group box
        setLineWidth(1);
        return;
    }
    const Bevel single = outer != Bevel::None ? outer : inner;
    switch (single) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Lowered:
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        break;
    }
}
