#pragma once
// Reading a resource script into a manager's descriptors. Nothing is loaded but the script itself.

#include <string>

class ResourceManager;
class ResourceScriptParser;

// Parses the script of that name into the manager. A script named by "Include" is parsed with the
// including parser as `enclosing`, which reports its errors; a script is parsed once per manager until
// its Script descriptor is removed.
void ParseResourceScript(ResourceManager& manager, const std::string& name,
                         ResourceScriptParser* enclosing);
