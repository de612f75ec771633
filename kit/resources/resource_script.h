#pragma once
// Reading a resource script into a manager's descriptors. Nothing is loaded but the script itself.

#include <string>

class ResourceManager;
class ResourceScriptParser;

// Parses the script of that name into the manager. A script named by "Include" is parsed with the
// including parser as `enclosing`, which reports its errors; a script is parsed once per manager until
// its Script descriptor is removed. False when the script was not parsed: it cannot be read, or it has
// been parsed already.
bool ParseResourceScript(ResourceManager& manager, const std::string& name,
                         ResourceScriptParser* enclosing);
