#pragma once
// The seam between the engine and the windowing layer. The engine window is a window of the windowing
// layer: the layer gives it its handle (HGE_HWND), the engine hands it every key and every piece of text
// input of its SDL window, and the engine's main loop lets the layer pump the messages of its thread
// once per iteration and while it waits. Without a host the engine still runs, with a null window handle.

#include <chrono>

#include "platform/win/wintypes.h"

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Called by System_Initiate on the engine's thread once its SDL window exists. When the window is
  // asked to close (WM_CLOSE reaching its default handling), the layer calls requestClose(context),
  // from the engine's thread; the engine then asks its exit function.
  virtual HWND CreateEngineWindow(const char* title, void (*requestClose)(void* context),
                                  void* context) = 0;
  // Called by System_Shutdown.
  virtual void DestroyEngineWindow(HWND hwnd) = 0;
  // Called once per main-loop iteration on the engine's thread.
  virtual void PumpMessages() = 0;
  // The engine's waits (for the next frame, while inactive): returns true as soon as a message of the
  // engine's thread waits (the engine then pumps and waits again), false at the deadline.
  virtual bool WaitForMessages(std::chrono::steady_clock::time_point deadline) = 0;
  // A key went down (repeat: held down) or up; vk is the virtual-key code.
  virtual void KeyMessage(HWND hwnd, bool down, int vk, bool repeat) = 0;
  // Printable text from the SDL window's text input, UTF-8.
  virtual void TextInput(HWND hwnd, const char* utf8) = 0;
};

// Installs the host (null removes it). Call before System_Initiate.
void Engine_SetHost(EngineHost* host);
