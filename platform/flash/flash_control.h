#pragma once
// The movie control: an in-place, windowless OLE control that plays a movie of the supported subset.
// It draws only when asked (IViewObject::Draw, composited over what the DC's 32-bit bitmap holds),
// advances at the movie's frame rate on a timer of the thread that loaded the movie (so that thread's
// message loop must run), asks its site to redraw through InvalidateRect and tells the advised event
// sinks about FSCommands. Hit tests answer by the alpha drawn at the point.

#include <string>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch.h"
#include "platform/flash/movie_view.h"
#include "platform/flash/shockwave_flash.h"

class FlashControl final : public IOleObject,
                           public IOleInPlaceObjectWindowless,
                           public IViewObjectEx,
                           public IShockwaveFlash,
                           public IConnectionPointContainer,
                           public IConnectionPoint {
 public:
  FlashControl();

  // IUnknown, shared by every interface.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IOleObject.
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT Close(DWORD saveOption) override;
  HRESULT DoVerb(LONG verb, MSG* message, IOleClientSite* activeSite, LONG index, HWND parent,
                 LPCRECT position) override;
  HRESULT GetUserClassID(CLSID* clsid) override;

  // IOleWindow, IOleInPlaceObject, IOleInPlaceObjectWindowless.
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(LPCRECT position, LPCRECT clip) override;
  HRESULT ReactivateAndUndo() override;
  HRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // IViewObject, IViewObjectEx.
  HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* targetDevice, HDC targetDc, HDC drawDc,
               LPCRECTL bounds, LPCRECTL windowBounds, ContinueDrawProc proceed, ULONG_PTR proceedArgument) override;
  HRESULT QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hitResult) override;

  // IDispatch (of IShockwaveFlash): properties are reached through the methods below only.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

  // IShockwaveFlash.
  HRESULT put_Movie(BSTR path) override;
  HRESULT LoadMovie(int32_t layer, BSTR path) override;
  HRESULT Play() override;
  HRESULT GotoFrame(int32_t frame) override;
  HRESULT IsPlaying(VARIANT_BOOL* playing) override;
  HRESULT CurrentFrame(int32_t* frame) override;
  HRESULT put_WMode(BSTR mode) override;
  HRESULT put_Quality2(BSTR quality) override;
  HRESULT put_Scale(BSTR scale) override;
  HRESULT put_BackgroundColor(int32_t color) override;
  HRESULT put_EmbedMovie(VARIANT_BOOL embed) override;
  HRESULT FlashVersion(int32_t* version) override;

  // IConnectionPointContainer and its one connection point, for _IShockwaveFlashEvents.
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  // One frame interval has passed (the frame timer calls it).
  void OnFrameTimer();

 private:
  ~FlashControl() override;

  struct Connection {
    DWORD cookie;
    IDispatch* sink;
  };

  void StartTimer();
  void StopTimer();
  void Invalidate();
  void FireEvent(DISPID id, VARIANT* arguments, UINT count);
  void FireCommands();
  void ReleaseSites();

  ULONG references_ = 1;
  IOleClientSite* clientSite_ = nullptr;
  IOleInPlaceSiteWindowless* inPlaceSite_ = nullptr;
  RECT position_{};
  swf::MovieView view_;
  bool loop_ = true;
  UINT_PTR timer_ = 0;
  std::vector<Connection> connections_;
  DWORD nextCookie_ = 1;
};
