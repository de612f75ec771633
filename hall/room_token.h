#pragma once
// The room token: the name of the hall's shared block, given on the game's command line.

#include <string>

// The name after "/RoomToken:" up to the separator in front of the next "/" switch (a name followed directly
// by "/" loses its last character), or the rest of the command line when no "/" follows. Empty when the
// switch is missing or has no value.
std::string RoomTokenFromCommandLine(const std::string& commandLine);

// A name that may name a shared block: 1 to 64 characters of A-Z a-z 0-9 _ . -
bool IsValidRoomToken(const std::string& name);
