#pragma once

#include <vector>

#include "x11/DisplayModes.h"

// The rectangles that cover every part of `outputs` outside `saver`, the saver window's area:
// an output beside it whole, one that overlaps it (a mirrored one, say) only in the strips
// beyond it, and one inside it not at all. Each rectangle is given once.
std::vector<x11::OutputArea> CoverAreas(const x11::OutputArea& saver,
                                        const std::vector<x11::OutputArea>& outputs);
