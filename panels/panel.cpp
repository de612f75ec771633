/*
 * Each panel holds its own engine interface for its lifetime and reads the screen size from it on
 * every call.
 */
#include "panels/panel.h"

Panel::Panel(const GameRoom* room) : engine_(hgeCreate(HGE_VERSION)), room_(room) {}

Panel::~Panel() {
  if (engine_) engine_->Release();
}

float Panel::ScreenWidth() const { return static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH)); }

float Panel::ScreenHeight() const { return static_cast<float>(engine_->System_GetState(HGE_SCREENHEIGHT)); }
