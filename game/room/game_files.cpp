/*
 * Builds file names by joining the process's current folder, a backslash and a relative Windows
 * name.
 */
#include "game/room/game_files.h"

#include "platform/win/winapi.h"

std::string GameFolderFile(const std::string& relative) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  return std::string(folder) + "\\" + relative;
}

std::string SettingsFile() { return GameFolderFile("Raviv\\setting.ini"); }
