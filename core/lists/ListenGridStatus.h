#pragma once

class ImageList;

// The animal status pictures of the list grids and printed lists, indexed by the status index
// of an animal (STATUSIDX, 0 to 12). Small for grid cells, large for paper; the black-and-white
// set for printers without colour (setting sStatusIconSW).
enum class StatusBildArt { Klein, Gross, GrossSW };

[[nodiscard]] const ImageList &StatusBilder(StatusBildArt art);
