// The file commands: New, the format switch, and (as members of the
// canvas) Save and Load.
#pragma once

// Replaces the canvas with an empty one of a typed size.
void New();
// Selects the next picture format and redraws the key line.
void ChangeFileType();
