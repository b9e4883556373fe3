// The editor screen: the magnified canvas, the preview, the divider, the
// colour bar, the defined-colour bar and the key line.
#pragma once

// The key-line labels.
extern char Keys[4][5];

void DrawColorBar();
void DrawDefinedColorBar();
// Draws the key line's texts (ink only; it clears nothing) and leaves the
// drawing colour at 15. Neither hides nor shows the pointer.
void DrawKeyLine();
