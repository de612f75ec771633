/*
 * Implements BSTR strings on the C heap and the two VARIANT helpers. Each string is one malloc
 * block: a 32-bit byte count, then the units, then a NUL unit. The BSTR points past the count,
 * which is why SysFreeString and SysStringLen step back one uint32_t to reach it.
 */
#include <cstdlib>
#include <cstring>

#include "platform/com/dispatch.h"

namespace {

constexpr UINT kMaxUnits = 0x3FFFFFF0u;  // the byte length must fit the 32-bit prefix

uint32_t* Prefix(BSTR text) { return reinterpret_cast<uint32_t*>(text) - 1; }

}  // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT units) {
  if (units > kMaxUnits) return nullptr;
  // E.g. 3 units take 4 + 4 * 2 = 12 bytes, the extra unit being the terminating NUL.
  void* block = std::malloc(sizeof(uint32_t) + (static_cast<size_t>(units) + 1) * sizeof(OLECHAR));
  if (!block) return nullptr;
  static_cast<uint32_t*>(block)[0] = units * static_cast<uint32_t>(sizeof(OLECHAR));
  BSTR result = reinterpret_cast<BSTR>(static_cast<uint32_t*>(block) + 1);
  if (text) {
    std::memcpy(result, text, units * sizeof(OLECHAR));
  } else {
    std::memset(result, 0, units * sizeof(OLECHAR));
  }
  result[units] = 0;
  return result;
}

BSTR SysAllocString(LPCOLESTR text) {
  if (!text) return nullptr;
  UINT units = 0;
  while (text[units] && units <= kMaxUnits) ++units;
  // Longer text stops counting at kMaxUnits + 1, which SysAllocStringLen refuses with null.
  return SysAllocStringLen(text, units);
}

void SysFreeString(BSTR text) {
  if (text) std::free(Prefix(text));
}

UINT SysStringLen(BSTR text) { return text ? *Prefix(text) / sizeof(OLECHAR) : 0; }

void VariantInit(VARIANT* value) {
  if (!value) return;
  std::memset(value, 0, sizeof(*value));
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  VariantInit(value);
  return S_OK;
}
