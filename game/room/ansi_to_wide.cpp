/*
 * Converts with the Windows ANSI code page, refusing null arguments and buffers below one unit.
 */
#include "game/room/ansi_to_wide.h"

#include "platform/win/win_text.h"

int AnsiToWide(const char* text, char16_t* buffer, uint32_t bufferBytes) {
  if (!text || !buffer || bufferBytes < sizeof(char16_t)) return 0;
  return MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, static_cast<int>(bufferBytes / sizeof(char16_t)));
}
