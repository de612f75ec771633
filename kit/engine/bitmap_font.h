#pragma once
// A bitmap font read from an "[HGEFONT]" description: one texture ("Bitmap" line) and one letter
// sprite per defined byte value ("Char" lines), with the space before and after each letter.

#include <atomic>
#include <memory>
#include <vector>

#include "kit/engine/engine_sprite.h"

class BitmapFont {
 public:
  BitmapFont(const char* filename, bool mipmap = false);
  ~BitmapFont();
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  void SetColor(uint32_t color);
  void SetZ(float z);
  void SetBlendMode(int blend);
  void SetScale(float scale) { scale_ = scale; }
  void SetProportion(float proportion) { proportion_ = proportion; }
  void SetRotation(float rotation) { rotation_ = rotation; }
  void SetTracking(float tracking) { tracking_ = tracking; }
  void SetSpacing(float spacing) { spacing_ = spacing; }

  HTEXTURE GetTexture() const { return texture_; }
  // Null where the byte value has no letter.
  EngineSprite* GetSprite(unsigned char chr) const { return letters_[chr].get(); }
  float GetPreWidth(unsigned char chr) const { return pre_[chr]; }
  float GetPostWidth(unsigned char chr) const { return post_[chr]; }
  float GetHeight() const { return height_; }
  float GetScale() const { return scale_; }
  float GetProportion() const { return proportion_; }
  float GetRotation() const { return rotation_; }
  float GetTracking() const { return tracking_; }
  float GetSpacing() const { return spacing_; }
  uint32_t GetColor() const { return color_; }
  float GetZ() const { return z_; }
  int GetBlendMode() const { return blend_; }

 private:
  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }
  void Read(const char* filename, bool mipmap, const char* text, size_t size);
  bool ReadBitmapLine(const std::string& line, const char* filename, bool mipmap);
  void ReadCharLine(const std::string& line);

  HTEXTURE texture_ = 0;
  std::unique_ptr<EngineSprite> letters_[256];
  float pre_[256] = {};
  float post_[256] = {};
  float height_ = 0;
  float scale_ = 1.0f, proportion_ = 1.0f, rotation_ = 0, tracking_ = 0, spacing_ = 1.0f;
  uint32_t color_ = 0xFFFFFFFF;
  float z_ = 0.5f;
  int blend_ = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;
  // Textures of earlier "Bitmap" lines: letters read before a later one still draw with them.
  std::vector<HTEXTURE> earlierTextures_;

  static std::atomic<HGE*> engine_;
};
