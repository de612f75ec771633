#pragma once
// The HUD: the bottom strip with its buttons, the player box, cursors and aim sight, the seat arrow,
// the chat bubble, the tips in the middle of the screen, the help overlay and the rank board.

#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

enum class TipKind { IdleLeave, BetLimit, LevelRefused, LockRefused, NetLag, NoScore, NoCoins };

SpriteArt HudStrip(Studio& studio);        // drawn at the window's bottom-left corner
SpriteArt PlayerBox(Studio& studio);
SpriteArt TaskButton(Studio& studio);
SpriteArt ArrowCursor();
SpriteArt HandCursor();
SpriteArt AimSight();
SpriteArt ChairArrow(Studio& studio);
SpriteArt ChatBubble();
SpriteArt Tip(Studio& studio, TipKind kind);
SpriteArt HelpPointer(Studio& studio);
SpriteArt HelpOverlay(Studio& studio);
SpriteArt HelpCheck(Studio& studio, bool ticked);  // hot spot at its top-left corner
SpriteArt RankIcon(Studio& studio);
SpriteArt RankBoard(Studio& studio);
