#pragma once
// Names of the link's messages and of the game commands they carry, for the message log.

#include <cstdint>
#include <string>

// "IpcConnect", "IpcSocketSend", ...; "IpcUnknown" for numbers the link does not know.
std::string IpcMessageName(uint16_t main, uint16_t sub);
// "RoomConfig", "SceneRecord", ... of the commands that the server sends; empty for others. (The game's
// own requests are named by the game's command text, game/room/game_command_log.h.)
std::string ServerCommandName(uint16_t cmdMain, uint16_t cmdSub);
