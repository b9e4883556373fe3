// The editor's entry: start-up, the event loop and shutdown.
#pragma once

namespace editor {

// Runs the editor until it ends; returns its exit status (0 for a normal
// end). A canvas that cannot be allocated ends the process from inside,
// with status 1.
int main();

// Empties the BIOS keyboard buffer: the tail pointer's low byte becomes the
// head's, with interrupts off.
void clear_keyboard_buffer();

}  // namespace editor
