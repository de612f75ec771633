#pragma once
// The in-process COM run time: initialisation, the class registry behind CoCreateInstance, and the
// OLE helpers that create and draw an embedded control. No library is ever loaded by name: a class is
// available once its server has registered its class-object function here, as an installed control
// is registered on Windows. Classes not registered answer REGDB_E_CLASSNOTREG.

#include "platform/com/com_base.h"
#include "platform/com/ole_interfaces.h"

// The export every in-process server offers: the class object of a class id.
typedef HRESULT (*ClassObjectProc)(REFCLSID clsid, REFIID iid, void** object);

// The registry is process-wide; registering a class id again replaces its server.
void CoRegisterInProcessServer(REFCLSID clsid, ClassObjectProc classObject);
void CoUnregisterInProcessServer(REFCLSID clsid);

// Counted per thread, like the real run time; S_FALSE when the thread was already initialised.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Creates the object, stamps the storage with its class, hands it the client site and gives iid.
HRESULT OleCreate(REFCLSID clsid, REFIID iid, DWORD render, void* format, IOleClientSite* site,
                  IStorage* storage, void** object);
HRESULT OleSetContainedObject(IUnknown* object, BOOL contained);
// Draws the object's view (IViewObject) into dc within bounds.
HRESULT OleDraw(IUnknown* object, DWORD aspect, HDC dc, LPCRECT bounds);

