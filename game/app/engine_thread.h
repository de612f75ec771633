#pragma once
// The engine thread: it owns the window and the engine's main loop, shows the loading screen while the
// main thread loads, and tears everything down when the loop ends.

#include <cstdint>

class EngineHolder;

uint32_t EngineThreadEntry(void* commandLine);
void EngineThreadMain(EngineHolder* holder, const char* commandLine);

bool FrameFunc();
bool RenderFunc();
bool ExitFunc();
