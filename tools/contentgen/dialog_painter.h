#pragma once
// The dialogs' own images, loaded by file name through the GUI: window backgrounds (frames only where
// the game draws its own backdrop beneath), button strips of four frames, check boxes, sliders and the
// cannon level dialog's pictures.

#include "tools/contentgen/canvas.h"
#include "tools/contentgen/studio.h"

Canvas ChatFrame(Studio& studio);
Canvas SettingsWindow(Studio& studio);
Canvas UploadWindow(Studio& studio);
Canvas CannonLevelWindow(Studio& studio);
Canvas ContinueFrame(Studio& studio);
Canvas CheckBoxPair(Studio& studio);  // left: cleared, right: selected
Canvas SliderTrack();
Canvas SliderFill();
Canvas SliderMarker();
Canvas CannonBoard();
Canvas LevelMark(Studio& studio, int level);
// A cannon picture of the cannon level dialog: size 1-3, raised (multi-barrel) or plain.
Canvas CannonPicture(int size, bool raised);
Canvas ArrowButton(Studio& studio, bool up);
