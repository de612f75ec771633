/*
 * Keeps every loaded library emitter in a handle-indexed table and in a load-order list, and keeps
 * the atlases in the library's index order. Loading walks each particle file's folders
 * recursively, wraps each emitter, applies the configured modes and marks the emitters whose file
 * had no static atlas. RefreshAtlas then has the library build atlases for those emitters and
 * replays its queued atlas changes onto device atlases. Time flows from UpdateByTimer to UpdateAll
 * to each emitter that is not stopped. Destroy frees everything, the platform included, but the
 * instance itself remains.
 */
#include "kit/particles/particle_manager.h"

#include <algorithm>
#include <cstring>

#include "kit/particles/particle_device.h"

namespace {

// Both emitter tables grow by this many slots at a time.
constexpr int kGrowth = 10;
constexpr uint32_t kLongestStep = 500;
constexpr double kSmallStep = 0.01;

}  // namespace

ParticleManager* ParticleManager::Instance() {
  // Made on the first call and never deleted; Destroy only empties it.
  static ParticleManager* const instance = new ParticleManager;
  return instance;
}

void ParticleManager::Initialization(ParticlePlatform* platform, int interpolation, int loopMode, int positionMode,
                                     int atlasWidth, int atlasHeight, int frameStep, float startingScale,
                                     float scaleStep, bool copyMode) {
  // The previous platform is deleted unless the same object is passed again.
  if (platform_ != platform) delete platform_;
  platform_ = platform;
  Magic_SetCleverModeForAtlas(true);
  Magic_SetStartingScaleForAtlas(startingScale);
  interpolation_ = interpolation;
  loopMode_ = loopMode;
  positionMode_ = positionMode;
  atlasWidth_ = atlasWidth;
  atlasHeight_ = atlasHeight;
  frameStep_ = frameStep;
  scaleStep_ = scaleStep;
  copyMode_ = copyMode;
}

void ParticleManager::LoadAllEmitters() {
  if (!platform_) return;
  for (const char16_t* name = platform_->FindFirst(); name; name = platform_->FindNext()) LoadFile(name);
  RefreshAtlas();
}

int ParticleManager::LoadFile(const char16_t* fileName) {
  if (!platform_ || !fileName) return 0;
  const WideText path = WideText(platform_->GetPathToPTC()).Append(WideText(fileName));
  const MagicFile file = Magic_OpenFile(platform_->WideToUtf8(path.Text()));
  if (file <= 0) return 0;
  const int before = count_;
  LoadFolder(file, "");
  // Counts every emitter added, including those from nested folders.
  return count_ - before;
}

void ParticleManager::LoadFolder(MagicFile file, const char* folder) {
  Magic_SetCurrentFolder(file, folder);
  MagicFindData data{};
  for (const char* name = Magic_FindFirst(file, &data, MAGIC_FIND_ALL); name; name = Magic_FindNext(file, &data)) {
    if (data.emitter) {
      LoadEmitter(file, name);
    } else {
      LoadFolder(file, name);
    }
  }
  // Steps back out with ".." so that a recursive call leaves the current folder as its caller had
  // set it.
  Magic_SetCurrentFolder(file, "..");
}

ParticleEmitter* ParticleManager::LoadEmitter(MagicFile file, const char* name) {
  const MagicEmitter handle = Magic_LoadEmitter(file, name);
  if (handle <= 0) return nullptr;
  auto* emitter = new ParticleEmitter(this, handle);
  const char* fileName = Magic_GetFileName(file);
  if (fileName && Magic_HasTextures(file)) emitter->SetFileName(WideText(platform_->Utf8ToWide(fileName)));
  AddEmitter(emitter);
  ApplyModes(handle);
  // A file with static atlases needs nothing more; otherwise RefreshAtlas still has to build
  // atlases for this emitter.
  if (Magic_GetStaticAtlasCount(file) != 0) {
    emitter->SetAtlasBuilt();
  } else {
    newEmitters_ = true;
  }
  return emitter;
}

void ParticleManager::ApplyModes(MagicEmitter handle) {
  // 1 turns interpolation on, 0 leaves the library's setting, and any other value turns it off;
  // position and direction modes are set only for 0 or 1, so the default 2 leaves them untouched.
  if (interpolation_ == 1) {
    Magic_SetInterpolationMode(handle, true);
  } else if (interpolation_ != 0) {
    Magic_SetInterpolationMode(handle, false);
  }
  Magic_SetLoopMode(handle, loopMode_);
  if (positionMode_ == 0 || positionMode_ == 1) {
    Magic_SetEmitterPositionMode(handle, positionMode_ == 1);
    Magic_SetEmitterDirectionMode(handle, positionMode_ == 1);
  }
}

void ParticleManager::AddEmitter(ParticleEmitter* emitter) {
  const MagicEmitter handle = emitter->Handle();
  // Handles index the table directly, so it grows in steps of ten until the handle fits: with
  // capacity 10, handle 23 grows it to 20 and then to 30. Adding an emitter also resets the
  // iteration cache.
  while (capacity_ <= handle) {
    capacity_ += kGrowth;
    emitters_.resize(static_cast<size_t>(capacity_), nullptr);
    order_.resize(static_cast<size_t>(capacity_), 0);
  }
  emitters_[static_cast<size_t>(handle)] = emitter;
  order_[static_cast<size_t>(count_++)] = handle;
  current_ = 0;
  currentIndex_ = -1;
}

void ParticleManager::RefreshAtlas() {
  if (newEmitters_) {
    newEmitters_ = false;
    // Every emitter not yet built is collected so that the library builds their atlases in a
    // single call, and each one is marked so that it is never passed twice.
    std::vector<MagicEmitter> handles;
    for (int i = 0; i < count_; ++i) {
      ParticleEmitter* emitter = GetEmitter(order_[static_cast<size_t>(i)]);
      if (emitter && !emitter->IsAtlasBuilt()) {
        emitter->SetAtlasBuilt();
        handles.push_back(emitter->Handle());
      }
    }
    if (!handles.empty()) {
      Magic_CreateAtlasesForEmitters(atlasWidth_, atlasHeight_, static_cast<int>(handles.size()), handles.data(),
                                     frameStep_, scaleStep_);
    }
  }
  // Queued changes are drained on every call, not only after new emitters.
  MagicAtlasChange change{};
  while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) ApplyAtlasChange(change);
}

void ParticleManager::ApplyAtlasChange(const MagicAtlasChange& change) {
  const bool known = change.atlas >= 0 && change.atlas < GetAtlasCount();
  ParticleAtlas* atlas = known ? atlases_[static_cast<size_t>(change.atlas)] : nullptr;
  switch (change.type) {
    case MAGIC_CHANGE_CREATE: {
      ParticleDevice* device = ParticleDevice::Current();
      // A placeholder keeps the library's indices of the later atlases.
      atlases_.push_back(device ? device->NewAtlas(change.width, change.height, change.file) : nullptr);
      break;
    }
    case MAGIC_CHANGE_DELETE:
      if (!known) break;
      if (atlas) {
        atlas->Destroy();
        delete atlas;
      }
      // Erasing moves every later atlas down by one index.
      atlases_.erase(atlases_.begin() + change.atlas);
      break;
    case MAGIC_CHANGE_LOAD:
      if (atlas) atlas->LoadTexture(change);
      break;
    case MAGIC_CHANGE_CLEAN:
      if (atlas) atlas->CleanRectangle(change);
      break;
    default:
      break;
  }
}

void ParticleManager::CloseFiles() {
  RefreshAtlas();
  Magic_CloseAllFiles();
}

MagicEmitter ParticleManager::GetFirstEmitter() {
  if (count_ == 0) return 0;
  currentIndex_ = 0;
  current_ = order_[0];
  return current_;
}

MagicEmitter ParticleManager::GetNextEmitter(MagicEmitter handle) {
  if (handle <= 0) return 0;
  // The cached index is reused when the caller passes back the handle just returned; otherwise the
  // handle is searched in load order. Example: with order 5, 7, 9, GetFirstEmitter gives 5 and
  // next(5) gives 7, while next(9) finds index 2, has no successor, clears the cache and returns
  // 0.
  if (handle != current_ || currentIndex_ < 0) {
    const auto end = order_.begin() + count_;
    const auto found = std::find(order_.begin(), end, handle);
    if (found == end) return 0;
    currentIndex_ = static_cast<int>(found - order_.begin());
  }
  if (currentIndex_ + 1 >= count_) {
    current_ = 0;
    currentIndex_ = -1;
    return 0;
  }
  current_ = order_[static_cast<size_t>(++currentIndex_)];
  return current_;
}

ParticleEmitter* ParticleManager::GetEmitter(MagicEmitter handle) const {
  if (handle < 0 || handle >= capacity_) return nullptr;
  return emitters_[static_cast<size_t>(handle)];
}

ParticleEmitter* ParticleManager::GetEmitterByName(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < count_; ++i) {
    const MagicEmitter handle = order_[static_cast<size_t>(i)];
    const char* own = Magic_GetEmitterName(handle);
    if (own && std::strcmp(own, name) == 0) return GetEmitter(handle);
  }
  return nullptr;
}

void ParticleManager::StopAll() {
  for (int i = 0; i < count_; ++i) {
    if (ParticleEmitter* emitter = GetEmitter(order_[static_cast<size_t>(i)])) emitter->SetState(ParticleEmitter::kStopped);
  }
}

void ParticleManager::UpdateAll(double milliseconds) {
  for (int i = 0; i < count_; ++i) {
    ParticleEmitter* emitter = GetEmitter(order_[static_cast<size_t>(i)]);
    if (emitter && emitter->GetState() != ParticleEmitter::kStopped) emitter->Update(milliseconds);
  }
}

void ParticleManager::UpdateByTimer() {
  if (!platform_) return;
  const uint32_t tick = platform_->GetTick();
  // Example: with a last tick of 1000, a tick of 1016 gives a 16 ms step, and a tick of 1700 gives
  // 0.01 ms but still moves the last tick to 1700; a tick that did not grow leaves the last tick
  // unchanged.
  double step = kSmallStep;
  if (tick > lastTick_) {
    const uint32_t difference = tick - lastTick_;
    lastTick_ = tick;
    if (difference <= kLongestStep) step = difference;
  }
  UpdateAll(step);
}

EmitterCopy* ParticleManager::FindCopy(unsigned id) const {
  // Outside copy mode copies are never shared, so each restart makes its own.
  if (!copyMode_) return nullptr;
  for (EmitterCopy* copy : copies_) {
    if (copy->Id() == id) return copy;
  }
  return nullptr;
}

EmitterCopy* ParticleManager::AddCopy(ParticleEmitter* emitter) {
  copies_.push_back(new EmitterCopy(emitter));
  return copies_.back();
}

void ParticleManager::DeleteCopy(EmitterCopy* copy) {
  const auto found = std::find(copies_.begin(), copies_.end(), copy);
  // A copy that is not in the list is ignored, so a copy is deleted through here at most once.
  if (found == copies_.end()) return;
  copies_.erase(found);
  delete copy;
}

ParticleAtlas* ParticleManager::GetAtlas(int index) const {
  return index >= 0 && index < GetAtlasCount() ? atlases_[static_cast<size_t>(index)] : nullptr;
}

void ParticleManager::Destroy() {
  // Emitters are deleted before the copies, since an emitter's destructor may call DeleteCopy on a
  // copy that is still in the list.
  for (ParticleEmitter*& emitter : emitters_) {
    delete emitter;
    emitter = nullptr;
  }
  count_ = capacity_ = 0;
  emitters_.clear();
  order_.clear();
  current_ = 0;
  currentIndex_ = -1;
  for (ParticleAtlas* atlas : atlases_) {
    if (atlas) atlas->Destroy();
    delete atlas;
  }
  atlases_.clear();
  for (EmitterCopy* copy : copies_) delete copy;
  copies_.clear();
  newEmitters_ = false;
  lastTick_ = 0;
  delete platform_;
  platform_ = nullptr;
}
