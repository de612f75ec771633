/*
 * Shows a movie through an engine texture. Load makes the texture and its quad, creates the player
 * on first use, and starts the movie at frame 0 in high quality. Update checks for the movie's end
 * and copies each newly drawn frame row by row into the locked texture. Render places the quad at
 * a screen position, and FlashMoviePath resolves relative names against the program's folder.
 */
#include "kit/flash/flash_sprite.h"

#include <cstring>
#include <string>

#include "kit/engine/engine_sprite.h"
#include "kit/flash/flash_player.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kHighQuality = 2;
constexpr DWORD kPathBuffer = 512;

// An EngineSprite over the texture's top-left width x height pixels, for its quad.
class QuadOf : public EngineSprite {
 public:
  // Used only to compute a quad with the texture coordinates of the top-left region; the sprite
  // itself is discarded.
  QuadOf(HTEXTURE texture, float width, float height) : EngineSprite(texture, 0, 0, width, height) {}
  const hgeQuad& Quad() const { return quad_; }
};

}  // namespace

std::string FlashMoviePath(const char* movie) {
  // For example, C:\m.swf is returned as it is, while m.swf with the program at C:\g\a.exe becomes
  // C:\g\m.swf.
  if (std::strlen(movie) >= 2 && movie[1] == ':') return movie;
  char program[kPathBuffer] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, kPathBuffer);
  // A length equal to the buffer size means the name was cut off; the folder is then empty and the
  // movie name is used alone.
  std::string folder(program, length < kPathBuffer ? length : 0);
  const size_t slash = folder.rfind('\\');
  // The folder keeps its trailing backslash; with no backslash the result is just the movie name.
  folder.resize(slash == std::string::npos ? 0 : slash + 1);
  return folder + movie;
}

FlashSprite::FlashSprite() : engine_(hgeCreate(HGE_VERSION)) {}

FlashSprite::~FlashSprite() {
  delete player_;
  FreeTexture();
  engine_->Release();
}

void FlashSprite::FreeTexture() {
  if (quad_.tex) engine_->Texture_Free(quad_.tex);
  quad_ = hgeQuad{};
}

bool FlashSprite::Load(const char* movie, int width, int height) {
  // Any earlier texture is freed first, so a failed reload leaves nothing to draw.
  FreeTexture();
  if (!movie) return false;
  const HTEXTURE texture = engine_->Texture_Create(width, height);
  if (!texture) return false;
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  quad_ = QuadOf(texture, width_, height_).Quad();
  // One player is kept and reused by later loads.
  if (!player_) {
    player_ = new FlashPlayer();
    if (!player_->HasControl()) {
      delete player_;
      player_ = nullptr;
      FreeTexture();  // nothing to show: Render draws nothing
      return false;
    }
  }
  player_->LoadMovie(FlashMoviePath(movie), width, height, nullptr);
  player_->SetQuality(kHighQuality);
  player_->GotoAndPlay(0);
  return true;
}

bool FlashSprite::Update(float) {
  if (!player_) return false;
  player_->CheckEnd();
  if (!player_->RedrawIfDirty() || !quad_.tex || !player_->GetBits()) return false;
  const int width = player_->GetWidth(), height = player_->GetHeight();
  uint32_t* pixels = engine_->Texture_Lock(quad_.tex, false, 0, 0, width, height);
  if (!pixels) return false;
  // The texture's own width serves as the row pitch because it can exceed the movie's width, which
  // is why rows are copied one at a time.
  const int pitch = engine_->Texture_GetWidth(quad_.tex);
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * pitch, player_->GetBits() + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * sizeof(uint32_t));
  }
  engine_->Texture_Unlock(quad_.tex);
  return true;
}

bool FlashSprite::Render(float x, float y) {
  if (!quad_.tex) return false;
  // The vertices run from the top-left corner clockwise; with x 10 and width 200, the right edge
  // is at 210.
  quad_.v[0].x = x;
  quad_.v[0].y = y;
  quad_.v[1].x = x + width_;
  quad_.v[1].y = y;
  quad_.v[2].x = x + width_;
  quad_.v[2].y = y + height_;
  quad_.v[3].x = x;
  quad_.v[3].y = y + height_;
  engine_->Gfx_RenderQuad(&quad_);
  return true;
}
