#pragma once
// The movie control's programming interface, its event interface and its class id, as the system's
// code calls them. The control itself lives in flash_control.h; a program makes it available with
// RegisterFlashControl before it creates one.

#include <cstdint>

#include "platform/com/dispatch.h"

extern const CLSID CLSID_ShockwaveFlash;        // {D27CDB6E-AE6D-11CF-96B8-444553540000}
extern const IID IID_IShockwaveFlash;           // {D27CDB6C-AE6D-11CF-96B8-444553540000}
extern const IID DIID__IShockwaveFlashEvents;   // {D27CDB6D-AE6D-11CF-96B8-444553540000}

// Event dispatch ids.
constexpr DISPID DISPID_FLASH_READYSTATECHANGE = -609;
constexpr DISPID DISPID_FLASH_PROGRESS = 1958;
constexpr DISPID DISPID_FLASH_FSCOMMAND = 150;

// The version the control reports: 10.0.
constexpr int32_t kFlashControlVersion = 0x000A0000;

class IShockwaveFlash : public IDispatch {
 public:
  // Loads the movie file (a Windows-style path) and shows its first frame; E_FAIL when it cannot be
  // read or is refused.
  virtual HRESULT put_Movie(BSTR path) = 0;
  // The same for layer 0; other layers are not supported (E_INVALIDARG).
  virtual HRESULT LoadMovie(int32_t layer, BSTR path) = 0;
  virtual HRESULT Play() = 0;  // E_FAIL without a movie
  virtual HRESULT GotoFrame(int32_t frame) = 0;  // 0-based, clamped to the movie
  virtual HRESULT IsPlaying(VARIANT_BOOL* playing) = 0;
  virtual HRESULT CurrentFrame(int32_t* frame) = 0;
  // "Window" and "Opaque" paint the background colour first; "Transparent" leaves what is there.
  virtual HRESULT put_WMode(BSTR mode) = 0;
  // "Low", "Medium", "High" (also "AutoLow", "AutoHigh", "Best").
  virtual HRESULT put_Quality2(BSTR quality) = 0;
  // "showAll" (the default), "noBorder", "exactFit", "noScale".
  virtual HRESULT put_Scale(BSTR scale) = 0;
  // 0xRRGGBB; -1 for the movie's own.
  virtual HRESULT put_BackgroundColor(int32_t color) = 0;
  virtual HRESULT put_EmbedMovie(VARIANT_BOOL embed) = 0;
  virtual HRESULT FlashVersion(int32_t* version) = 0;
};

// Makes the control creatable by CoCreateInstance / OleCreate, as installing it does.
void RegisterFlashControl();
// The control's class-object function, the export of its library.
HRESULT FlashControlGetClassObject(REFCLSID clsid, REFIID iid, void** object);
