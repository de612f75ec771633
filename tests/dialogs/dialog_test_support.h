#pragma once
// The dialogs' sprites, animations and images as the recording engine serves them: a resource script
// part that declares them on a texture of its own, and the picture files the GUI loads by name.

#include <string>

class FakeEngine;

// Script lines declaring every sprite and animation the dialogs fetch (texture "dialogs.png").
std::string DialogScript();
// Registers the texture of DialogScript and every image file of the dialogs' windows and buttons.
void ProvideDialogImages(FakeEngine& engine);
