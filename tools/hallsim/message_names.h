#pragma once
// Names of the link's messages and of the game commands they carry, for the message log.

#include <cstdint>
#include <string>

// "IpcConnect", "IpcSocketSend", ...; "IpcUnknown" for numbers the link does not know.
std::string IpcMessageName(uint16_t main, uint16_t sub);
// "FireCommand", "RoomConfig", ...; empty for commands without a name.
std::string GameCommandName(uint16_t cmdMain, uint16_t cmdSub, bool fromGame);
