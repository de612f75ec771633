#pragma once
// Files of the game's own below the current folder (the game folder), named as Windows names them.

#include <string>

// "<current folder>\<relative>"; relative is a Windows-style name such as "Raviv\setting.ini".
std::string GameFolderFile(const std::string& relative);

// The settings file "Raviv\setting.ini", section "config".
std::string SettingsFile();
