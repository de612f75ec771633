#pragma once
// Windows-style file names on Linux. Backslashes become slashes; a drive-letter name ("C:\x.swf") is
// absolute; other names are relative to the current folder. When a name does not exist as written, each
// component is looked up without regard to case, as Windows does.

#include <string>

// The Linux path for a Windows-style name. When no existing file matches, the existing folders are
// resolved and the rest of the name is kept as written, so that a file can be created under it.
std::string ResolveWindowsPath(const std::string& name);
