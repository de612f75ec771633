/*
 * Builds the table of generated content. Each name family pairs a printf-style name pattern and
 * number ranges with a folder, a resource kind, and a painter or sound maker that receives the
 * numbers. ExpandNames walks every family's ranges to produce concrete names through Format.
 * PathImages lists images that are addressed by file path rather than by resource name. Both
 * tables are built once, on first use, and kept for the life of the program; the expanded names
 * point back into the family table.
 */
#include "tools/contentgen/content_table.h"

#include <cstdio>

#include "tools/contentgen/armoury_painter.h"
#include "tools/contentgen/board_painter.h"
#include "tools/contentgen/dialog_painter.h"
#include "tools/contentgen/digit_painter.h"
#include "tools/contentgen/hud_painter.h"
#include "tools/contentgen/plane_painter.h"
#include "tools/contentgen/scenery_painter.h"
#include "tools/contentgen/sound_painter.h"
#include "tools/contentgen/treasure_painter.h"

namespace {

using Range = std::pair<int, int>;
using SpriteFn = std::function<SpriteArt(Studio&, const Numbers&)>;

NameFamily Family(ResourceKind kind, std::string pattern, std::vector<Range> ranges, std::string folder) {
  NameFamily f;
  f.kind = kind;
  f.pattern = std::move(pattern);
  f.ranges = std::move(ranges);
  f.folder = std::move(folder);
  return f;
}

NameFamily Pictures(ResourceKind kind, std::string pattern, std::vector<Range> ranges, std::string folder,
                    SpriteFn paint) {
  // Adds a picture painter to an otherwise plain family.
  NameFamily f = Family(kind, std::move(pattern), std::move(ranges), std::move(folder));
  f.sprite = std::move(paint);
  return f;
}

NameFamily Sprite(std::string name, std::string folder, std::function<SpriteArt(Studio&)> paint) {
  // With no ranges, Expand yields exactly one name, and Format returns the name unchanged. The
  // wrapper drops the numbers argument, which is always empty here.
  return Pictures(ResourceKind::Sprite, std::move(name), {}, std::move(folder),
                  [paint](Studio& s, const Numbers&) { return paint(s); });
}

NameFamily Animation(std::string name, std::string folder, std::function<SpriteArt(Studio&)> paint) {
  return Pictures(ResourceKind::Animation, std::move(name), {}, std::move(folder),
                  [paint](Studio& s, const Numbers&) { return paint(s); });
}

NameFamily Digits(std::string name, DigitStyle style, std::u16string characters) {
  // The characters are captured by copy, so the strip's character order is whatever string is
  // passed here.
  return Animation(std::move(name), "digits",
                   [style, characters](Studio& s) { return DigitStrip(s, style, characters); });
}

NameFamily Sound(ResourceKind kind, std::string pattern, std::vector<Range> ranges, std::string folder,
                 std::function<std::vector<uint8_t>(const Numbers&)> make) {
  NameFamily f = Family(kind, std::move(pattern), std::move(ranges), std::move(folder));
  f.sound = std::move(make);
  return f;
}

DigitStyle Style(int w, int h, uint32_t top, uint32_t bottom) {
  // Every digit style shares the same fifth colour; only size and the two gradient ends vary.
  return {w, h, Rgba::Hex(top), Rgba::Hex(bottom), Rgba::Hex(0xE0200C00)};
}

const std::u16string kDigits = u"0123456789";
const std::u16string kClockDigits = u"0123456789:";
// Unlike kDigits, this string puts 1 first, 0 after 9, and a comma last.
const std::u16string kRankDigits = u"1234567890,";

// Families are pushed in the order ExpandNames will list them. A name may appear under two kinds,
// as fish_unknown does.
std::vector<NameFamily> BuildFamilies() {
  using K = ResourceKind;
  std::vector<NameFamily> t;

  // Targets. The game fetches "fish%d" and "fish%d_die" for kinds 0-19 and for 23, 40 and 57 (numbers
  // 24, 41, 58); every kind 0-71 has its aircraft so that each kind can be shown.
  t.push_back(Pictures(K::Animation, "fish%d", {{1, 72}}, "fish",
                       [](Studio&, const Numbers& n) { return PlaneFlying(n[0] - 1); }));
  // The painters get the kind (0 to 71), which is the family number less one.
  t.push_back(Pictures(K::Animation, "fish%d_die", {{1, 72}}, "fish",
                       [](Studio&, const Numbers& n) { return PlaneDying(n[0] - 1); }));
  // The prize wheel looks "fish_unknown" up without saying which kind of resource it is.
  t.push_back(Animation("fish_unknown", "fish", [](Studio&) { return UnknownPlane(); }));
  t.push_back(Sprite("fish_unknown", "fish", [](Studio&) {
    SpriteArt art = UnknownPlane();
    // Keeps only the first frame, so the still sprite shows the animation's opening picture.
    art.frames.resize(1);
    return art;
  }));
  // Each ring style gives two animations, a live one and one with the _die suffix.
  const std::pair<const char*, RingStyle> rings[] = {{"dish", RingStyle::Dish},
                                                     {"yuqunquan", RingStyle::Yuqun},
                                                     {"telkquan", RingStyle::Telk},
                                                     {"pelodish", RingStyle::Pelo},
                                                     {"misqiquan", RingStyle::Misqi}};
  for (const auto& [name, style] : rings) {
    // Copied into a plain variable because a lambda cannot capture a structured binding before
    // C++20.
    RingStyle st = style;
    t.push_back(Animation(name, "fish", [st](Studio&) { return FormationRing(st, false); }));
    t.push_back(Animation(std::string(name) + "_die", "fish", [st](Studio&) { return FormationRing(st, true); }));
  }
  t.push_back(Animation("TeamBack_San", "fish", [](Studio&) { return TeamPlate(3, false); }));
  t.push_back(Animation("TeamBack_San_die", "fish", [](Studio&) { return TeamPlate(3, true); }));
  t.push_back(Animation("TeamBack_Si", "fish", [](Studio&) { return TeamPlate(4, false); }));
  t.push_back(Animation("TeamBack_Si_die", "fish", [](Studio&) { return TeamPlate(4, true); }));
  const std::pair<const char*, HaloStyle> halos[] = {
      {"halo", HaloStyle::Halo}, {"vornquan", HaloStyle::Vorn}, {"zubquan", HaloStyle::Zub}};
  for (const auto& [name, style] : halos) {
    HaloStyle st = style;
    t.push_back(Animation(name, "fish", [st](Studio&) { return Halo(st, false); }));
    t.push_back(Animation(std::string(name) + "_die", "fish", [st](Studio&) { return Halo(st, true); }));
  }
  t.push_back(Animation("TypeBombBack", "fish", [](Studio&) { return BombBack(false); }));
  t.push_back(Animation("TypeBombBack_die", "fish", [](Studio&) { return BombBack(true); }));
  t.push_back(Digits("score_num", Style(30, 40, 0xFFFFF6B0, 0xFFFFA010), kDigits));
  t.push_back(Digits("score_num_small", Style(20, 28, 0xFFFFFFFF, 0xFFC8E0FF), kDigits));

  // Bullets and nets, by the cannon types that occur (numbers 2-4); own seat 1, other seats 2.
  t.push_back(Pictures(K::Animation, "bullet%d_norm%d", {{2, 4}, {1, 2}}, "bullet",
                       [](Studio&, const Numbers& n) { return Bullet(n[0], false, n[1] == 1); }));
  // Two ranges give six names: bullet2_ion1, bullet2_ion2, bullet3_ion1 and so on. The first
  // number varies slowest, and seat number 1 selects the own-seat look.
  t.push_back(Pictures(K::Animation, "bullet%d_ion%d", {{2, 4}, {1, 2}}, "bullet",
                       [](Studio&, const Numbers& n) { return Bullet(n[0], true, n[1] == 1); }));
  t.push_back(Pictures(K::Animation, "bullet%d_ion", {{2, 4}}, "bullet",
                       [](Studio&, const Numbers& n) { return IonCharge(n[0]); }));
  // Net sizes 1 to 4; the family with the "s" suffix passes true to Net.
  t.push_back(Pictures(K::Animation, "net%d", {{1, 4}}, "bullet",
                       [](Studio&, const Numbers& n) { return Net(n[0], false); }));
  t.push_back(Pictures(K::Animation, "net%ds", {{1, 4}}, "bullet",
                       [](Studio&, const Numbers& n) { return Net(n[0], true); }));

  // Cannons and seats. Normal type t uses number t + 1 (and t in "gunlv_%d"); energy type t uses t - 3.
  t.push_back(Sprite("cannon_base", "cannon", [](Studio&) { return CannonMount(); }));
  t.push_back(Sprite("cannon_plate", "cannon", [](Studio&) { return CannonPlate(); }));
  // Six seat rings, deco1 to deco6, each painted from its number.
  t.push_back(Pictures(K::Sprite, "deco%d", {{1, 6}}, "cannon",
                       [](Studio&, const Numbers& n) { return SeatRing(n[0]); }));
  t.push_back(Digits("cannon_num", Style(14, 20, 0xFFFFFFFF, 0xFFB8D8FF), kDigits));
  struct CannonRow {
    const char* pattern;
    ResourceKind kind;
    // Each row selects one cannon family: its name pattern, its kind, and the flags handed to the
    // painter.
    bool ion, own, twin, level;  // level: the number is the cannon type (1-3), not the family number
  };
  const CannonRow cannons[] = {
      {"cannonNormal%d", K::Sprite, false, false, false, false},
      {"cannonNormal%da", K::Sprite, false, true, false, false},
      {"gunlv_%d", K::Sprite, false, false, true, true},
      {"gunlva_%d", K::Sprite, false, true, true, true},
      {"cannonIon%d", K::Sprite, true, false, false, false},
      {"cannonIon%da", K::Sprite, true, true, false, false},
      {"cannon%d_normal", K::Animation, false, false, false, false},
      {"cannon%d_normal_a", K::Animation, false, true, false, false},
      {"cannonlv%d_norm_other", K::Animation, false, false, true, false},
      {"cannonlv%d_norm", K::Animation, false, true, true, false},
      {"cannon%d_ion", K::Animation, true, false, false, false},
      {"cannon%d_double", K::Animation, true, true, false, false},
  };
  for (const CannonRow& row : cannons) {
    // Copying the row lets the lambda hold its own value rather than a reference into this local
    // array, which ends when BuildFamilies returns.
    CannonRow r = row;
    // Level rows are numbered 1 to 3, the others 2 to 4. Both cover the same three cannon types.
    Range range = r.level ? Range{1, 3} : Range{2, 4};
    t.push_back(Pictures(r.kind, r.pattern, {range}, "cannon", [r](Studio&, const Numbers& n) {
      // Level numbers are shifted up by one to the family number. For example, gunlv_2 paints
      // cannon number 3, the same cannon as cannonNormal3.
      CannonKind kind{r.level ? n[0] + 1 : n[0], r.ion, r.own, r.twin};
      // The row's kind picks the picture: still sprites get one image and animations get the
      // firing frames.
      return r.kind == ResourceKind::Sprite ? CannonStill(kind) : CannonFiring(kind);
    }));
  }
  t.push_back(Sprite("score_box", "cannon", [](Studio&) { return ScoreBox(); }));
  t.push_back(Digits("credit_num", Style(16, 22, 0xFFFFF4A0, 0xFFFFB020), kDigits));
  t.push_back(Sprite("card_ion", "cannon", [](Studio& s) { return IonCard(s); }));
  t.push_back(Sprite("Baoji", "cannon", [](Studio& s) { return CritBadge(s); }));
  t.push_back(Pictures(K::Sprite, "BulletLv%d", {{1, 3}}, "cannon",
                       [](Studio& s, const Numbers& n) { return LevelBadge(s, n[0]); }));

  // Coins, chips, medallions, ink.
  t.push_back(Animation("coins", "prize", [](Studio&) { return SpinningCoin(false); }));
  t.push_back(Animation("coin2", "prize", [](Studio&) { return SpinningCoin(true); }));
  t.push_back(Sprite("jetton", "prize", [](Studio&) { return ChipColumn(); }));
  // Painted with indices 0 and 1.
  t.push_back(Pictures(K::Sprite, "jetton_bgc%d", {{1, 2}}, "prize",
                       [](Studio&, const Numbers& n) { return ChipLabel(n[0] - 1); }));
  t.push_back(Digits("jetton_num", Style(12, 18, 0xFFFFFFFF, 0xFFFFE8A0), kDigits));
  t.push_back(Animation("bingo", "prize", [](Studio& s) { return Medallion(s, false); }));
  t.push_back(Animation("bingo2", "prize", [](Studio& s) { return Medallion(s, true); }));
  t.push_back(Digits("bingo_num", Style(30, 42, 0xFFFFFFFF, 0xFFFFD040), kDigits));
  t.push_back(Sprite("BlackWater", "prize", [](Studio&) { return BlackInk(); }));

  // Lock display.
  t.push_back(Animation("lock_flag", "lock", [](Studio&) { return LockKinds(); }));
  t.push_back(Sprite("lock_line", "lock", [](Studio&) { return LockDot(); }));
  t.push_back(Pictures(K::Sprite, "lock_flag_%d", {{1, 6}}, "lock",
                       [](Studio&, const Numbers& n) { return LockFlag(n[0]); }));

  // Scenes and water. The water's sixteen frames are textures fetched by name in resource group 1; its
  // sprite starts on the first of them.
  t.push_back(Pictures(K::Sprite, "scene_bg%d", {{1, 21}}, "scene", [](Studio&, const Numbers& n) {
    return Still(SceneBackdrop(n[0]), {0, 0});
  }));
  NameFamily water = Family(K::Texture, "scene_water%d", {{1, 16}}, "scene");
  // Texture families use the texture painter slot instead of the sprite slot. Each frame is
  // painted from its number, 1 to 16.
  water.texture = [](Studio&, const Numbers& n) { return WaterFrame(n[0]); };
  water.resourceGroup = 1;
  t.push_back(water);
  NameFamily waterSprite = Sprite("scene_water", "scene", [](Studio&) { return Still(WaterFrame(1), {0, 0}); });
  // Must equal the first name the scene_water%d family formats to, so that the sprite uses that
  // texture rather than a texture of its own.
  waterSprite.sharedTexture = "scene_water1";
  t.push_back(waterSprite);
  t.push_back(Animation("scene_wave", "scene", [](Studio&) { return SceneFront(); }));

  // HUD.
  t.push_back(Sprite("message_bg", "hud", [](Studio&) { return BroadcastBar(); }));
  t.push_back(Sprite("selfinfo", "hud", [](Studio& s) { return HudStrip(s); }));
  t.push_back(Digits("userscore_num", Style(18, 24, 0xFFFFF4A0, 0xFFFFB020), kDigits));
  t.push_back(Digits("phbnum1", Style(22, 30, 0xFFFFF4A0, 0xFFFF9010), kRankDigits));
  t.push_back(Digits("phbnum2", Style(16, 22, 0xFFFFFFFF, 0xFFC8E0FF), kRankDigits));
  t.push_back(Sprite("kuang", "hud", [](Studio& s) { return PlayerBox(s); }));
  t.push_back(Sprite("ButtonTask", "hud", [](Studio& s) { return TaskButton(s); }));
  t.push_back(Sprite("cursor1", "hud", [](Studio&) { return ArrowCursor(); }));
  t.push_back(Sprite("cursor2", "hud", [](Studio&) { return HandCursor(); }));
  t.push_back(Animation("sightE", "hud", [](Studio&) { return AimSight(); }));
  t.push_back(Sprite("phbicon", "hud", [](Studio& s) { return RankIcon(s); }));
  t.push_back(Sprite("phbbg", "hud", [](Studio& s) { return RankBoard(s); }));
  const std::pair<const char*, TipKind> tips[] = {
      {"outtimeleave", TipKind::IdleLeave}, {"add_fishScore_tip_error", TipKind::BetLimit},
      {"uperrortip", TipKind::LevelRefused}, {"lockfishtip", TipKind::LockRefused},
      {"net_error", TipKind::NetLag},        {"add_fishScore_tip", TipKind::NoScore},
      {"add_score_tip", TipKind::NoCoins}};
  // Copied for the same capture reason as the ring styles above.
  for (const auto& [name, kind] : tips) {
    TipKind k = kind;
    t.push_back(Sprite(name, "hud", [k](Studio& s) { return Tip(s, k); }));
  }
  t.push_back(Sprite("point_tip", "hud", [](Studio& s) { return HelpPointer(s); }));
  t.push_back(Sprite("help_tip", "hud", [](Studio& s) { return HelpOverlay(s); }));
  // helpcheck2 passes true.
  t.push_back(Pictures(K::Sprite, "helpcheck%d", {{1, 2}}, "hud",
                       [](Studio& s, const Numbers& n) { return HelpCheck(s, n[0] == 2); }));
  t.push_back(Animation("UserChairTip", "hud", [](Studio& s) { return ChairArrow(s); }));
  t.push_back(Sprite("PopLeft", "hud", [](Studio&) { return ChatBubble(); }));

  // Prize wheel.
  t.push_back(Sprite("rotaryTable", "wheel", [](Studio& s) { return WheelFace(s); }));
  t.push_back(Sprite("points", "wheel", [](Studio&) { return WheelPointer(); }));
  t.push_back(Sprite("pointscenter", "wheel", [](Studio&) { return WheelNeedle(); }));
  t.push_back(Animation("awardTips", "wheel", [](Studio& s) { return AwardTips(s); }));

  // Mission, task, match and challenge panels, chat backdrop.
  t.push_back(Sprite("Mission_bg", "panel", [](Studio& s) { return MissionBoard(s); }));
  t.push_back(Sprite("Reel", "panel", [](Studio&) { return MissionReel(); }));
  // The timer's seconds digit is placed 0.9 frame widths from the right edge: the hot spot on the frame's
  // right edge keeps the digits clear of the panel's border.
  t.push_back(Animation("Mission_Time", "digits", [](Studio& s) {
    SpriteArt art = DigitStrip(s, Style(16, 20, 0xFFC0F8FF, 0xFF40C0FF), kClockDigits);
    // Sets the hot spot's x to the frame width, putting it on the frame's right edge.
    art.hotSpot.x = static_cast<float>(art.FrameWidth());
    return art;
  }));
  t.push_back(Digits("hitfishnum", Style(14, 20, 0xFFD0FFC0, 0xFF40D040), kClockDigits));
  t.push_back(Digits("needfishnum", Style(14, 20, 0xFFFFF4A0, 0xFFFFB020), kClockDigits));
  t.push_back(Digits("jiangquannum", Style(14, 20, 0xFFFFD0B0, 0xFFFF7030), kClockDigits));
  t.push_back(Sprite("TaskFinshTip", "panel", [](Studio& s) { return TaskFinishBanner(s); }));
  t.push_back(Digits("finishjiangquan", Style(24, 32, 0xFFFFFFFF, 0xFFFFD040), kClockDigits));
  t.push_back(Sprite("MatchState", "panel", [](Studio& s) { return MatchStateBoard(s, false); }));
  t.push_back(Sprite("ChallengeMatchkuang", "panel", [](Studio& s) { return MatchStateBoard(s, true); }));
  t.push_back(Sprite("MatchOver", "panel", [](Studio& s) { return MatchOverBanner(s); }));
  t.push_back(Digits("MatchStateMyRank", Style(14, 20, 0xFFFFF4A0, 0xFFFFB020), kClockDigits));
  t.push_back(Digits("MatchStateCount", Style(14, 20, 0xFFFFFFFF, 0xFFC8E0FF), kClockDigits));
  t.push_back(Digits("MatchStateScore", Style(14, 20, 0xFFD0FFC0, 0xFF40D040), kClockDigits));
  t.push_back(Digits("MatchStateTime", Style(14, 20, 0xFFC0F8FF, 0xFF40C0FF), kClockDigits));
  t.push_back(Digits("MatchOverTime", Style(40, 54, 0xFFFFF4A0, 0xFFFF5010), kClockDigits));
  t.push_back(Sprite("ContinueChallengekuang", "panel", [](Studio& s) { return ContinueBox(s); }));
  t.push_back(Digits("bestscorenum", Style(20, 28, 0xFFFFF4A0, 0xFFFFB020), kClockDigits));
  t.push_back(Digits("userranknum", Style(22, 30, 0xFFC0F8FF, 0xFF40C0FF), kClockDigits));
  t.push_back(Digits("challtimesnum", Style(22, 30, 0xFFD0FFC0, 0xFF40D040), kClockDigits));
  t.push_back(Sprite("ChartBg", "panel", [](Studio& s) { return ChatBackdrop(s); }));
  t.push_back(Sprite("ScorllBt", "panel", [](Studio&) { return ScrollArrow(); }));
  t.push_back(Sprite("ScorllBar", "panel", [](Studio&) { return ScrollThumb(); }));

  // Sounds: the music loops, the numbered effects, the wheel and the kill voices of kinds 9-16.
  t.push_back(Sound(K::Stream, "bgm_normal%d", {{1, 4}}, "bgm", [](const Numbers& n) { return MusicWav(n[0]); }));
  const std::pair<const char*, EffectSound> effects[] = {
      {"effect_cannon_switch", EffectSound::CannonSwitch}, {"effect_casting", EffectSound::Casting},
      {"effect_catch", EffectSound::Catch},                {"effect_fire", EffectSound::Fire},
      {"effect_superarm", EffectSound::SuperArm},          {"effect_bingo", EffectSound::Bingo},
      {"effect_wave_1", EffectSound::Wave1},               {"effect_wave_2", EffectSound::Wave2}};
  for (const auto& [name, effect] : effects) {
    EffectSound e = effect;
    // No ranges, so each effect gives one name, used literally.
    t.push_back(Sound(K::Effect, name, {}, "effect", [e](const Numbers&) { return EffectWav(e); }));
  }
  t.push_back(Sound(K::Stream, "rotaryturn", {}, "effect", [](const Numbers&) { return WheelTickWav(); }));
  // Seven kind numbers times two variants give fourteen names, such as effect_fish10_1. The third
  // argument to VoiceWav is 0 for all of them.
  t.push_back(Sound(K::Effect, "effect_fish%d_%d", {{10, 16}, {1, 2}}, "voice",
                    [](const Numbers& n) { return VoiceWav(n[0], n[1], 0); }));
  // One kind number with three by two variants gives six names, such as effect_fish17_2_1.
  t.push_back(Sound(K::Effect, "effect_fish%d_%d_%d", {{17, 17}, {1, 3}, {1, 2}}, "voice",
                    [](const Numbers& n) { return VoiceWav(n[0], n[1], n[2]); }));
  return t;
}

std::vector<PathImage> BuildPathImages() {
  // Returns a painter holding its own copies of size, caption and colour, so the same button look
  // can be reused with different captions.
  auto button = [](int w, int h, std::u16string caption, uint32_t colour) {
    return [=](Studio& s) { return s.ButtonStrip(w, h, caption, Rgba::Hex(colour)); };
  };
  std::vector<PathImage> p;
  // The doubled backslashes in these literals are single backslash separators in the stored path.
  p.push_back({"Raviv\\images\\buyu_loading.packet", [](Studio& s) { return LoadingPanel(s); }});
  p.push_back({"Raviv\\images\\loading_bar.packet", [](Studio&) { return LoadingBar(); }});
  p.push_back({"Raviv\\images\\gui\\ChartBgAlp.packet", [](Studio& s) { return ChatFrame(s); }});
  p.push_back({"Raviv\\images\\gui\\btSend.packet", button(60, 28, u"发送", 0xFF2A7AB0)});
  p.push_back({"Raviv\\images\\gui\\btClose.packet", button(40, 30, u"×", 0xFFC03020)});
  p.push_back({"Raviv\\images\\gui\\setDlg.packet", [](Studio& s) { return SettingsWindow(s); }});
  p.push_back({"Raviv\\images\\gui\\setDlgCheck1.packet", [](Studio& s) { return CheckBoxPair(s); }});
  p.push_back({"Raviv\\images\\gui\\setDlgSlider.packet", [](Studio&) { return SliderTrack(); }});
  p.push_back({"Raviv\\images\\gui\\SetDlgPitch.packet", [](Studio&) { return SliderFill(); }});
  p.push_back({"Raviv\\images\\gui\\setDlgThumb.packet", [](Studio&) { return SliderMarker(); }});
  p.push_back({"Raviv\\images\\gui\\BT_OK.packet", button(120, 40, u"确定", 0xFF3A9A48)});
  p.push_back({"Raviv\\images\\gui\\BT_CANCLE.packet", button(120, 40, u"取消", 0xFFB04A30)});
  p.push_back({"Raviv\\images\\gui\\btUpload.packet", button(160, 40, u"上传音乐", 0xFF2A7AB0)});
  p.push_back({"Raviv\\images\\gui\\uploaddlg.packet", [](Studio& s) { return UploadWindow(s); }});
  p.push_back({"Raviv\\images\\gui\\btBrow.packet", button(70, 30, u"浏览", 0xFF2A7AB0)});
  p.push_back({"Raviv\\images\\cannonlv\\updatebg.packet", [](Studio& s) { return CannonLevelWindow(s); }});
  p.push_back({"Raviv\\images\\cannon\\board.packet", [](Studio&) { return CannonBoard(); }});
  // Adds the Lv1 to Lv3 marks and the gunlv_1 to gunlv_3 pictures, with each painter capturing its
  // level by value.
  for (int level = 1; level <= 3; ++level) {
    p.push_back({"Raviv\\images\\cannonlv\\Lv" + std::to_string(level) + ".packet",
                 [level](Studio& s) { return LevelMark(s, level); }});
    p.push_back({"Raviv\\images\\cannon\\gunlv_" + std::to_string(level) + ".packet",
                 [level](Studio&) { return CannonPicture(level, true); }});
  }
  // These three names do not follow one pattern, so they are listed one by one.
  p.push_back({"Raviv\\images\\cannon\\gun1a_1.packet", [](Studio&) { return CannonPicture(1, false); }});
  p.push_back({"Raviv\\images\\cannon\\gun1_2.packet", [](Studio&) { return CannonPicture(2, false); }});
  p.push_back({"Raviv\\images\\cannon\\gun1_3.packet", [](Studio&) { return CannonPicture(3, false); }});
  p.push_back({"Raviv\\images\\cannonlv\\btOk.packet", button(100, 36, u"确定", 0xFF3A9A48)});
  p.push_back({"Raviv\\images\\cannonlv\\btCancel.packet", button(100, 36, u"取消", 0xFFB04A30)});
  p.push_back({"Raviv\\images\\cannonlv\\btUpLv.packet", [](Studio& s) { return ArrowButton(s, true); }});
  p.push_back({"Raviv\\images\\cannonlv\\btDownLv.packet", [](Studio& s) { return ArrowButton(s, false); }});
  p.push_back({"Raviv\\images\\ContinueChallengeDlg\\ContinueChallengekuangAlpa.packet",
               [](Studio& s) { return ContinueFrame(s); }});
  p.push_back({"Raviv\\images\\ContinueChallengeDlg\\bt_ContinueChall.packet", button(150, 46, u"继续挑战", 0xFF3A9A48)});
  p.push_back({"Raviv\\images\\ContinueChallengeDlg\\bt_CancelChall.packet", button(150, 46, u"离开", 0xFFB04A30)});
  return p;
}

// Fills in up to three numbers; for example, "bullet%d_norm%d" with 3 and 1 gives "bullet3_norm1".
// The 128-byte buffer truncates any longer result.
std::string Format(const std::string& pattern, const Numbers& n) {
  char buffer[128];
  switch (n.size()) {
    // Without numbers the pattern is returned as-is rather than passed through snprintf, so plain
    // names go through untouched.
    case 0: return pattern;
    case 1: std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0]); break;
    case 2: std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0], n[1]); break;
    // Covers three numbers. Any numbers beyond the third are never passed to snprintf.
    default: std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0], n[1], n[2]); break;
  }
  return buffer;
}

// Recursive product of the family's ranges, with the first range outermost. Each completed list of
// numbers becomes one name, and ranges whose start exceeds their end yield nothing.
void Expand(const NameFamily& family, size_t depth, Numbers& numbers, std::vector<ContentName>& out) {
  // Every range has a value, so emit the name along with a pointer back to its family.
  if (depth == family.ranges.size()) {
    out.push_back({&family, Format(family.pattern, numbers), numbers});
    return;
  }
  for (int v = family.ranges[depth].first; v <= family.ranges[depth].second; ++v) {
    numbers.push_back(v);
    Expand(family, depth + 1, numbers, out);
    // Restores the numbers to what the caller passed in, so that sibling values reuse the same
    // vector.
    numbers.pop_back();
  }
}

}  // namespace

const std::vector<NameFamily>& ResourceFamilies() {
  // Built on the first call under C++11 thread-safe static initialisation and never rebuilt. This
  // keeps the family pointers in expanded names valid.
  static const std::vector<NameFamily> families = BuildFamilies();
  return families;
}

const std::vector<PathImage>& PathImages() {
  static const std::vector<PathImage> images = BuildPathImages();
  return images;
}

// Each ContentName holds a pointer into `families`, so the vector must outlive the result and must
// not be resized while the result is in use.
std::vector<ContentName> ExpandNames(const std::vector<NameFamily>& families) {
  std::vector<ContentName> out;
  for (const NameFamily& family : families) {
    Numbers numbers;
    Expand(family, 0, numbers, out);
  }
  return out;
}

const char* KindWord(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Sprite: return "sprite";
    case ResourceKind::Animation: return "animation";
    case ResourceKind::Texture: return "texture";
    case ResourceKind::Effect: return "effect";
    case ResourceKind::Stream: return "stream";
  }
  // Reached only for a value outside the five listed enumerators.
  return "unknown";
}
