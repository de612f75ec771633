/*
 * Owns the loading screen's engine resources. LoadMovie and Load fill the movie and two pictures,
 * each a texture with a full-size sprite over it. Render draws them every frame with a progress
 * bar and a tip that changes over time. Free, which the destructor also runs, releases them. The
 * tip table holds UTF-16 rows, and only the first kLoadingTipChoices rows are ever picked.
 */
#include "game/app/loading_screen.h"

#include <cstdlib>

#include "kit/text/text_font.h"
#include "platform/win/win_time.h"

const char16_t LoadingTips[kLoadingTipRows][kLoadingTipLength] = {
    u"进入游戏后, 按键盘的 ->键可购买金币,按住2秒以上可直接上最大分",
    u"按空格或鼠标左键点击可以发射子弹打鱼",
    u"使用方向键中的上下键可以调节战机分数,25至1000炮",
    u"战机分数=死亡敌机的倍数X使用炮弹的分数",
    u"能量炮可以让你加快击打速度,击落的飞机得分翻倍",
    u"BOSS战机可通过不断轰击将自己倍率从40增长到300倍",
    u"双炮管开屏，300炮以上三炮，700炮以上四炮",
    u"发出去的子弹会无限反弹,不用担心浪费",
    u"不同敌机的倍率也不同,倍率高的敌机难度也大",
    u"飞机阵到来时尽情宣泄你的炮弹吧",
    u"使用高分数炮弹可以获得更高的金币奖励",
    u"按住空格键,或者是按F10炮弹会自动连续发射",
    u"多人一起游戏,才能真正体验到Quorvex的乐趣",
    u"不同游戏房间,boss飞机是不一样的",
    u"任何玩家都有几率获得爆机的机会",
    u"F4 设置声音,可上传自己喜欢的背景音乐",
    u"使用高分数炮弹可以有几率提高打中概率",
    u"",
    u"",
};

namespace {

constexpr uint32_t kTipPeriodMs = 6000;

}  // namespace

LoadingScreen::LoadingScreen(HGE* engine) : engine_(engine) {}

LoadingScreen::~LoadingScreen() { Free(); }

LoadingScreen::Picture LoadingScreen::LoadPicture(const char* name) {
  Picture picture;
  uint32_t size = 0;
  void* data = engine_->Resource_Load(name, &size);
  if (data) {
    picture.texture = engine_->Texture_Load(static_cast<const char*>(data), size, false);
    engine_->Resource_Free(data);
    // The engine had only the bytes: the log names their file here.
    if (!picture.texture) engine_->System_Log("Loading screen picture %s is not an image that can be read", name);
  }
  // The sprite is made even when loading failed, using the size the engine reports for texture 0.
  picture.sprite = std::make_unique<EngineSprite>(picture.texture, 0.0f, 0.0f,
                                                  static_cast<float>(engine_->Texture_GetWidth(picture.texture)),
                                                  static_cast<float>(engine_->Texture_GetHeight(picture.texture)));
  return picture;
}

void LoadingScreen::LoadMovie(int width, int height) {
  movie_ = std::make_unique<FlashSprite>();
  movie_->Load("Raviv\\images\\Loading.swf", width, height);
}

void LoadingScreen::UpdateMovie(float dt) {
  if (movie_) movie_->Update(dt);
}

void LoadingScreen::Load() {
  background_ = LoadPicture("Raviv\\images\\buyu_loading.packet");
  bar_ = LoadPicture("Raviv\\images\\loading_bar.packet");
}

void LoadingScreen::FreePicture(Picture& picture) {
  picture.sprite.reset();
  if (picture.texture) engine_->Texture_Free(picture.texture);
  // Resetting to 0 makes a second Free, such as the destructor's, skip this texture.
  picture.texture = 0;
}

void LoadingScreen::Free() {
  FreePicture(bar_);
  FreePicture(background_);
  movie_.reset();
}

void LoadingScreen::Render(int width, int height, int progress, TextFont* tipFont) {
  if (movie_) movie_->Render(0, 0);
  if (!background_.sprite || !bar_.sprite) return;
  const float backgroundWidth = background_.sprite->GetWidth();
  // The background is centred across the width with its top at three quarters of the height, and
  // the bar starts 60 pixels to its right.
  const float left = width * 0.5f - backgroundWidth * 0.5f;
  const float top = height * 0.75f;
  background_.sprite->Render(left, top);
  RenderBar(left + 60, top, progress);
  ChooseTip();
  // The tip is drawn only when progress is above 1 % and a font has been given.
  if (progress > 1 && tipFont) RenderTip(width, height, tipFont);
}

// The bar is drawn once for every percent, each time one step wider; nothing at 0 %.
void LoadingScreen::RenderBar(float left, float top, int progress) {
  const int barWidth = engine_->Texture_GetWidth(bar_.texture);
  const int barHeight = engine_->Texture_GetHeight(bar_.texture);
  const int imageHeight = engine_->Texture_GetHeight(bar_.texture, true);
  for (int i = 0; i < progress; ++i) {
    // Each pass draws over the last one, so the final pass sets the visible width: with barWidth
    // 400 at 50 %, the last pass (i = 49) is 49*400/100 + 4 = 200 wide.
    bar_.sprite->SetTextureRect(0, 0, static_cast<float>(i * barWidth / 100 + 4), static_cast<float>(imageHeight));
    bar_.sprite->Render(left, top + barHeight - 16);
  }
}

void LoadingScreen::ChooseTip() {
  const uint32_t now = timeGetTime();
  // The unsigned subtraction stays correct when the timer wraps. With now 10000 and lastTipTime_
  // 0, the gap 10000 exceeds 6000, so a new tip is picked.
  if (now - lastTipTime_ <= kTipPeriodMs) return;
  std::srand(now);
  // rand is seeded again from the time on each pick, and % 17 keeps the index in rows 0..16.
  tipIndex_ = std::rand() % kLoadingTipChoices;
  lastTipTime_ = now;
}

void LoadingScreen::RenderTip(int width, int height, TextFont* tipFont) {
  const char16_t* tip = LoadingTips[tipIndex_];
  const SIZE size = tipFont->GetTextSize(tip);
  const int barHeight = engine_->Texture_GetHeight(bar_.texture);
  // The tip is centred across the width, below the bar's top by the bar's height plus four text
  // heights.
  tipFont->Render(static_cast<float>((width - size.cx) / 2), height * 0.75f + barHeight + 4.0f * size.cy, tip);
}
