#pragma once

#include <QCheckBox>
#include <QRadioButton>

// The program's check box and radio button. The designed look (one shared strip of glyphs
// drawn by the program) applied only where no visual style was active; under Qt a style always
// is, so the standard controls are the program's controls. The data-aware forms are
// TDBVoCheckbox and TDBVoRadioButton.
using TVoCheckBox = QCheckBox;
using TVoRadioButton = QRadioButton;
