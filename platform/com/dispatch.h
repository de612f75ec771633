#pragma once
// Automation: the BSTR string, the VARIANT argument, IDispatch, and the connection points through
// which a control calls its container's event sink.

#include "platform/com/com_base.h"

// A length-prefixed UTF-16 string. The pointer is to the first unit; the 32-bit byte length lies just
// before it and a NUL unit just after the last one. Null is a valid, empty string.
typedef OLECHAR* BSTR;

BSTR SysAllocString(LPCOLESTR text);  // null for null text
BSTR SysAllocStringLen(LPCOLESTR text, UINT units);  // text may be null: units of zero
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// VARIANT types used here.
typedef uint16_t VARTYPE;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;

struct VARIANT {
  VARTYPE vt;
  uint16_t reserved[3];
  union {
    int32_t lVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
  };
};
typedef VARIANT VARIANTARG;

void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);  // frees a BSTR and empties the value

// Arguments of IDispatch::Invoke, in reverse order (the last argument first).
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO;
class ITypeInfo;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;

extern const IID IID_IDispatch;
extern const IID IID_IConnectionPoint;
extern const IID IID_IConnectionPointContainer;

class IDispatch : public IUnknown {
 public:
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* exception, UINT* argumentError) = 0;
};

class IConnectionPointContainer;

class IConnectionPoint : public IUnknown {
 public:
  virtual HRESULT GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  // Holds a reference to the sink until Unadvise; *cookie names the connection.
  virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(DWORD cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
 public:
  virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};
