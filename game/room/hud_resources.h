#pragma once
// The HUD's pictures, fetched once by GameRoom::Init and used in place: the ResourceManager owns them.

class EngineAnimation;
class EngineSprite;

struct HudResources {
  EngineSprite* selfInfo = nullptr;          // "selfinfo"
  EngineAnimation* userScoreDigits = nullptr;  // "userscore_num"
  EngineAnimation* rankDigits1 = nullptr;    // "phbnum1"
  EngineAnimation* rankDigits2 = nullptr;    // "phbnum2"
  EngineSprite* frame = nullptr;             // "kuang"
  EngineSprite* taskButton = nullptr;        // "ButtonTask"
  EngineSprite* cursor1 = nullptr;           // "cursor1"
  EngineSprite* cursor2 = nullptr;           // "cursor2"
  EngineAnimation* sight = nullptr;          // "sightE"
  EngineSprite* rankIcon = nullptr;          // "phbicon"
  EngineSprite* rankBoard = nullptr;         // "phbbg"
  EngineSprite* idleLeaveTip = nullptr;      // "outtimeleave"
  EngineSprite* exchangeErrorTip = nullptr;  // "add_fishScore_tip_error"
  EngineSprite* lockTip = nullptr;           // "lockfishtip"
  EngineSprite* netErrorTip = nullptr;       // "net_error"
  EngineSprite* upgradeErrorTip = nullptr;   // "uperrortip"
  EngineSprite* pointTip = nullptr;          // "point_tip"
  EngineSprite* helpTip = nullptr;           // "help_tip"
  EngineSprite* helpCheck1 = nullptr;        // "helpcheck1"
  EngineSprite* helpCheck2 = nullptr;        // "helpcheck2"
  EngineAnimation* chairTip = nullptr;       // "UserChairTip"
  EngineSprite* popLeft = nullptr;           // "PopLeft"
  EngineSprite* exchangeTip = nullptr;       // "add_fishScore_tip"
  EngineSprite* addScoreTip = nullptr;       // "add_score_tip"
};
