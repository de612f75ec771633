/*
 * Each descriptor kind here has a create-on-demand Get and a matching Free. Each Get here builds
 * its object only while handle is 0 and stores the result, so repeated calls return the same
 * handle and a failed build is tried again on the next call. Engine-backed kinds keep the engine's
 * own handle. Object-backed kinds keep a pointer cast to uintptr_t, and their Free deletes it as
 * the type that Get created. Sprites, animations, distortion meshes and particle systems reach
 * other resources through the manager passed to Get, so those are created on demand as well.
 */
#include "kit/resources/resource_descs.h"

#include "kit/engine/bitmap_font.h"
#include "kit/engine/distortion_mesh.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/engine/sprite_particle_system.h"
#include "kit/engine/string_table.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

// Shared by every descriptor: each constructor stores the interface from hgeCreate here, and each
// destructor gives its reference back through Release.
std::atomic<HGE*> ResourceDesc::engine_{nullptr};

ResourceDesc::ResourceDesc() { engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed); }

// Only name and resgroup are copied, so handle stays 0 and a derived descriptor builds its own
// object and never frees the base's. The derived classes' implicit copy constructors call this one
// and copy their own parameter fields.
ResourceDesc::ResourceDesc(const ResourceDesc& base) : name(base.name), resgroup(base.resgroup) {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
}

// Does not free the object; the manager's DropAll calls Free before it destroys a descriptor.
ResourceDesc::~ResourceDesc() { Engine()->Release(); }

namespace {

template <class Object>
Object* ObjectOf(uintptr_t handle) {
  return reinterpret_cast<Object*>(handle);
}

template <class Object>
uintptr_t HandleOf(Object* object) {
  return reinterpret_cast<uintptr_t>(object);
}

// The type must match the one Get allocated, because delete runs that type's destructor through
// the cast pointer. Zeroing the handle makes a second Free delete null, which does nothing.
template <class Object>
void DeleteObject(uintptr_t& handle) {
  delete ObjectOf<Object>(handle);
  handle = 0;
}

// The settings that a sprite and an animation take after they are built.
void ApplySpriteParams(EngineSprite& sprite, const SpriteParams& params) {
  sprite.SetColor(params.color);
  sprite.SetZ(params.z);
  sprite.SetBlendMode(params.blend);
  sprite.SetHotSpot(params.hotX, params.hotY);
  sprite.SetFlip(params.flipX, params.flipY, false);
}

}  // namespace

uintptr_t RawDesc::Get(ResourceManager&) {
  if (!handle) handle = HandleOf(Engine()->Resource_Load(filename.c_str()));
  return handle;
}

void RawDesc::Free() {
  if (handle) Engine()->Resource_Free(ObjectOf<void>(handle));
  handle = 0;
}

uintptr_t TextureDesc::Get(ResourceManager&) {
  if (!handle) handle = Engine()->Texture_Load(filename.c_str(), 0, mipmap);
  return handle;
}

void TextureDesc::Free() {
  if (handle) Engine()->Texture_Free(handle);
  handle = 0;
}

uintptr_t SoundDesc::Get(ResourceManager&) {
  if (!handle) handle = Engine()->Effect_Load(filename.c_str(), 0);
  return handle;
}

void SoundDesc::Free() {
  if (handle) Engine()->Effect_Free(handle);
  handle = 0;
}

uintptr_t MusicDesc::Get(ResourceManager&) {
  if (!handle) {
    handle = Engine()->Music_Load(filename.c_str(), 0);
    // Amplification is set only after a successful load.
    if (handle) Engine()->Music_SetAmplification(handle, amplify);
  }
  return handle;
}

void MusicDesc::Free() {
  if (handle) Engine()->Music_Free(handle);
  handle = 0;
}

uintptr_t StreamDesc::Get(ResourceManager&) {
  if (!handle) handle = Engine()->Stream_Load(filename.c_str(), 0);
  return handle;
}

void StreamDesc::Free() {
  if (handle) Engine()->Stream_Free(handle);
  handle = 0;
}

uintptr_t TargetDesc::Get(ResourceManager&) {
  if (!handle) handle = Engine()->Target_Create(width, height, zbuffer);
  return handle;
}

void TargetDesc::Free() {
  if (handle) Engine()->Target_Free(handle);
  handle = 0;
}

uintptr_t SpriteDesc::Get(ResourceManager& manager) {
  if (!handle) {
    // The texture comes through the manager with this sprite's resgroup, so an undeclared texture
    // name is loaded from the file of that name and kept there.
    HTEXTURE texture = manager.GetTexture(sprite.texture.c_str(), resgroup);
    auto* object = new EngineSprite(texture, sprite.x, sprite.y, sprite.w, sprite.h);
    ApplySpriteParams(*object, sprite);
    handle = HandleOf(object);
  }
  return handle;
}

void SpriteDesc::Free() { DeleteObject<EngineSprite>(handle); }

uintptr_t AnimationDesc::Get(ResourceManager& manager) {
  if (!handle) {
    HTEXTURE texture = manager.GetTexture(sprite.texture.c_str(), resgroup);
    auto* object =
        new EngineAnimation(texture, frames, fps, sprite.x, sprite.y, sprite.w, sprite.h);
    ApplySpriteParams(*object, sprite);
    object->SetMode(mode);
    handle = HandleOf(object);
  }
  return handle;
}

void AnimationDesc::Free() { DeleteObject<EngineAnimation>(handle); }

uintptr_t FontDesc::Get(ResourceManager&) {
  if (!handle) {
    auto* font = new BitmapFont(filename.c_str(), mipmap);
    font->SetColor(color);
    font->SetZ(z);
    font->SetBlendMode(blend);
    font->SetScale(scale);
    font->SetProportion(proportion);
    font->SetTracking(tracking);
    font->SetSpacing(spacing);
    font->SetRotation(rotation);
    handle = HandleOf(font);
  }
  return handle;
}

void FontDesc::Free() { DeleteObject<BitmapFont>(handle); }

uintptr_t ParticleDesc::Get(ResourceManager& manager) {
  // The sprite is looked up by name through the manager, which records a failure when it is
  // undeclared; the particle system is built either way.
  if (!handle) handle = HandleOf(new SpriteParticleSystem(filename.c_str(), manager.GetSprite(sprite.c_str())));
  return handle;
}

void ParticleDesc::Free() { DeleteObject<SpriteParticleSystem>(handle); }

uintptr_t DistortionDesc::Get(ResourceManager& manager) {
  if (!handle) {
    auto* mesh = new DistortionMesh(columns, rows);
    mesh->SetTexture(manager.GetTexture(texture.c_str(), resgroup));
    mesh->SetTextureRect(x, y, w, h);
    mesh->SetBlendMode(blend);
    mesh->Clear(color, z);
    handle = HandleOf(mesh);
  }
  return handle;
}

void DistortionDesc::Free() { DeleteObject<DistortionMesh>(handle); }

uintptr_t StringTableDesc::Get(ResourceManager&) {
  if (!handle) handle = HandleOf(new StringTable(filename.c_str()));
  return handle;
}

void StringTableDesc::Free() { DeleteObject<StringTable>(handle); }
