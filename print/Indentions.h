#pragma once

// The margin frame the preview draws over a page (never printed), in paper units. The print
// job keeps it equal to its own margins.
struct TIndentions
{
    bool Visible = true;
    int Left = 10;
    int Right = 10;
    int Top = 10;
    int Bottom = 10;
};
