/*
 * Tests the COM runtime's in-process class registry, object lifetimes, initialisation counting,
 * BSTR and VARIANT helpers, and its table of installed modules. The fixture initialises COM and
 * registers a factory for kTestClass, then tears both down in reverse order. CountedObject raises
 * the shared g_alive counter while it exists, so tests can check that objects they caused were
 * destroyed.
 */
#include <gtest/gtest.h>

#include "platform/com/com_runtime.h"
#include "platform/com/dispatch.h"
#include "platform/win/win_module.h"

namespace {

const CLSID kTestClass = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class CountedObject final : public IUnknown {
 public:
  // The count starts at 1, held by the creator.
  explicit CountedObject(int* alive) : alive_(alive) { ++*alive_; }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Private, so only the delete in Release ends the object.
  ~CountedObject() override { --*alive_; }
  int* alive_;
  ULONG count_ = 1;
};

// Shared by all tests; each one that creates objects ends expecting 0.
int g_alive = 0;

class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = iid == IID_IClassFactory || iid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The factory is a static that is never deleted, so its counts are fixed values.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* created = new CountedObject(&g_alive);
    // Created at count 1. On success, QueryInterface raises it to 2 and Release leaves 1 for the
    // caller. On failure, Release drops it to 0 and deletes it, so E_NOINTERFACE leaves g_alive at
    // 0.
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// The class-object getter registered for kTestClass; the CLSID it receives is ignored.
HRESULT TestClassObject(REFCLSID, REFIID iid, void** object) {
  static Factory factory;
  return factory.QueryInterface(iid, object);
}

class ComRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CoRegisterInProcessServer(kTestClass, TestClassObject);
  }
  void TearDown() override {
    CoUnregisterInProcessServer(kTestClass);
    CoUninitialize();
  }
};

TEST_F(ComRuntimeTest, CreatesRegisteredClassAndReleasesIt) {
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(g_alive, 1);
  object->Release();
  EXPECT_EQ(g_alive, 0);
}

TEST_F(ComRuntimeTest, RefusesWhatItCannotCreate) {
  // Nonnull, so the check below sees the failure reset it to nullptr.
  void* object = reinterpret_cast<void*>(1);
  const CLSID unknown = {0xDEADBEEF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // Only in-process creation is served; a local server request finds no class.
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  // The class is found, but its object answers only IUnknown.
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(g_alive, 0);
}

TEST(ComRuntimeUninitialised, CreatingNeedsInitialisation) {
  void* object = nullptr;
  // Runs before any CoInitialize on this thread.
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);  // counted: the second one on the thread
  OleUninitialize();
  CoUninitialize();
}

TEST(Bstr, KeepsLengthAndTerminator) {
  BSTR text = SysAllocString(u"播放");
  ASSERT_NE(text, nullptr);
  // Length counts UTF-16 units, and the terminator sits right after them.
  EXPECT_EQ(SysStringLen(text), 2u);
  EXPECT_EQ(text[2], u'\0');
  SysFreeString(text);

  const char16_t withNul[] = {u'a', 0, u'b'};
  // An explicit length keeps the embedded NUL in the string.
  BSTR embedded = SysAllocStringLen(withNul, 3);
  EXPECT_EQ(SysStringLen(embedded), 3u);
  SysFreeString(embedded);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  // A request this large is refused with nullptr.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);
}

TEST(Bstr, VariantClearFreesString) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"x");
  // Frees the BSTR and resets vt.
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
}

// Its address serves as the export's value.
void Marker() {}

TEST(Modules, OnlyInstalledModulesLoad) {
  SetLastError(0);
  EXPECT_EQ(LoadLibraryA("flash.ocx"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  static const ModuleExport exports[] = {{"Marker", &Marker}};
  InstallModule("Test.DLL", exports, 1);
  // Installed as "Test.DLL" and loaded as "test.dll", so module names match regardless of case;
  // export names do not.
  HMODULE module = LoadLibraryA("test.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "Marker"), &Marker);
  EXPECT_EQ(GetProcAddress(module, "marker"), nullptr);  // export names are exact
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetProcAddress(module, "Marker"), nullptr);  // unloaded
  UninstallModule("Test.DLL");
  EXPECT_EQ(LoadLibraryA("Test.DLL"), nullptr);
}

}  // namespace
