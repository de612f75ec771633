#pragma once
// Stopping a desktop program from outside (SIGTERM from the session or a launcher, SIGINT from the
// terminal) as Windows asks a program to end: its user-interface thread gets WM_QUIT, and its message
// loop, or the modal loop of a dialog box it shows, ends as for PostQuitMessage(0).

namespace winport {

// Makes SIGTERM and SIGINT post WM_QUIT (code 0) to the calling thread. Call it before any other thread
// starts: the signals are then blocked in every thread and taken by a thread of its own, so that no
// library's handler (SDL's turns them into events nobody reads here) swallows them.
void QuitOnStopSignals();

}  // namespace winport
