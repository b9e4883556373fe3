// The editor screen: the magnified canvas, the preview, the divider, the
// colour bar, the defined-colour bar and the key line.
#pragma once

#include <cstdint>

// The key-line labels.
extern char Keys[4][5];

// Fills the magnified square of cell (cx, cy) in the drawing colour: a
// CellSize - 1 square at (cx * CellSize, cy * CellSize), leaving the grid
// line to its right and below it alone.
void DrawCellSquare(std::int16_t cx, std::int16_t cy);

void DrawColorBar();
void DrawDefinedColorBar();
// Draws the key line's texts (ink only; it clears nothing) and leaves the
// drawing colour at 15. Neither hides nor shows the pointer.
void DrawKeyLine();
