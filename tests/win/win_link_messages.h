#pragma once
// What the link tests, their peer program and the benchmark send each other.

#include <cstdint>
#include <vector>

#include "platform/win/winapi.h"

namespace wintest {

constexpr const char* kPeerClass = "WinPeer";
constexpr UINT kMsgOrdered = WM_USER + 1;
constexpr UINT kMsgGo = WM_USER + 3;
constexpr DWORD kCopyBytes = 4104;  // the largest hall message
constexpr size_t kBlockBytes = 4096;

inline uint8_t PatternByte(uint32_t sequence, size_t index) {
  return static_cast<uint8_t>(sequence * 31u + index * 7u + (index >> 8));
}

inline bool CheckCopy(const COPYDATASTRUCT& copy) {
  if (copy.cbData != kCopyBytes || !copy.lpData) return false;
  const auto* bytes = static_cast<const uint8_t*>(copy.lpData);
  for (size_t i = 0; i < copy.cbData; ++i) {
    if (bytes[i] != PatternByte(static_cast<uint32_t>(copy.dwData), i)) return false;
  }
  return true;
}

// The answer to an intact copy: its sequence number plus one.
inline LRESULT CopyAnswer(ULONG_PTR sequence) { return static_cast<LRESULT>(sequence) + 1; }

inline bool SendCopy(HWND to, HWND from, uint32_t sequence) {
  std::vector<uint8_t> data(kCopyBytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = PatternByte(sequence, i);
  COPYDATASTRUCT copy{sequence, kCopyBytes, data.data()};
  return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&copy)) ==
         CopyAnswer(sequence);
}

}  // namespace wintest
