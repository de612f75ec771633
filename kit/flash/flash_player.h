#pragma once
// Hosts the movie control without a window: the control is activated in place as a windowless object,
// draws on request into a 32-bit top-down DIB section held in a memory DC, and says through the dirty
// flag when it wants to be drawn again. Created with new by its owner (FlashSprite); engine thread only.

#include <string>

#include "platform/com/com_runtime.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winapi.h"

class FlashSite;
class FlashEventSink;

class FlashPlayer {
 public:
  FlashPlayer();
  virtual ~FlashPlayer();
  FlashPlayer(const FlashPlayer&) = delete;
  FlashPlayer& operator=(const FlashPlayer&) = delete;

  // Hooks for derived players; nothing here.
  virtual void OnMovieEnd() {}
  virtual void OnFSCommand(const std::string& command, const std::string& args) {
    (void)command;
    (void)args;
  }

  // False when the control could not be created; every operation is then harmless.
  bool HasControl() const { return oleObject_ != nullptr; }
  bool LoadMovie(const std::string& path, int width, int height, HWND window);
  void SetQuality(int quality);  // 0 "Low", 1 "Medium", 2 "High"
  void GotoAndPlay(int frame);
  void CheckEnd();
  bool RedrawIfDirty();

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Rows of GetWidth() pixels, top row first, bytes B, G, R, A.
  const uint32_t* GetBits() const { return bits_; }

  // For the site.
  void MarkDirty() { dirty_ = true; }
  const RECT& ObjectRect() const { return objectRect_; }

 private:
  void CreateControl();
  void ConnectEvents();
  void RecreateBitmap();
  void FreeBitmap();
  bool Redraw();

  int state_ = 0;  // 0 no movie, 1 playing, 2 ended
  HMODULE flashModule_ = nullptr;
  FlashSite* site_ = nullptr;
  FlashEventSink* sink_ = nullptr;
  IShockwaveFlash* flash_ = nullptr;
  IOleObject* oleObject_ = nullptr;
  IOleInPlaceObjectWindowless* windowless_ = nullptr;
  bool dirty_ = true;
  RECT objectRect_{};
  int width_ = 0;
  int height_ = 0;
  HWND window_ = nullptr;
  HDC memoryDc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  uint32_t* bits_ = nullptr;
};
