/*
 * Drives one library emitter through the play, stop and interrupt states, moves it, advances it
 * and hands its rendered particles to the manager's atlases. Restart either calls the library's
 * restart or, when Magic_IsInterval1 holds, rewinds the emitter through an EmitterCopy's temporary
 * file, which it finds by emitter id or makes. EmitterCopy picks a fresh temporary file name,
 * passes it to the library and removes the file when destroyed.
 */
#include "kit/particles/particle_emitter.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "kit/particles/particle_manager.h"

namespace {

// Names tried for one temporary file before the copy does without one.
constexpr int kNameAttempts = 10;

// Null when there is no file or no platform; the returned text lasts only until the next
// wide-to-UTF-8 conversion.
const char* PathForLibrary(ParticleManager* manager, const WideText& path) {
  if (path.IsEmpty() || !manager->Platform()) return nullptr;
  return manager->Platform()->WideToUtf8(path.Text());
}

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleManager* manager, MagicEmitter handle) : manager_(manager), handle_(handle) {}

ParticleEmitter::~ParticleEmitter() {
  // In copy mode copies are shared and are left for the manager's Destroy; otherwise the emitter
  // whose release brings the count to zero deletes its copy.
  if (copy_ && !manager_->CopyMode() && --copy_->useCount <= 0) manager_->DeleteCopy(copy_);
  copy_ = nullptr;
  Magic_UnloadEmitter(handle_);
}

void ParticleEmitter::StopInLibrary() {
  // An emitter that is already interrupted is left to run out rather than being stopped.
  if (!Magic_IsInterrupt(handle_)) Magic_Stop(handle_);
}

void ParticleEmitter::RewindIfOut() {
  if (!restartPending_ && copy_ && (state_ == kStopped || !Magic_InInterval(handle_))) copy_->Load(this);
}

void ParticleEmitter::SetState(int state) {
  // Setting the current state again does nothing, and an unknown value leaves the state unchanged.
  if (state == state_) return;
  switch (state) {
    case kPlaying:
      if (Magic_IsInterrupt(handle_)) Magic_SetInterrupt(handle_, false);
      RewindIfOut();
      break;
    case kStopped:
      if (state_ != kInterrupted) StopInLibrary();
      break;
    case kInterrupted:
      RewindIfOut();
      Magic_SetInterrupt(handle_, true);
      break;
    default:
      return;
  }
  state_ = state;
}

void ParticleEmitter::Restart() {
  if (Magic_IsInterval1(handle_)) {
    // FindCopy returns an existing copy only in copy mode; a newly made copy's constructor has
    // already rewound the emitter once.
    if (!copy_) {
      copy_ = manager_->FindCopy(Magic_GetEmitterID(handle_));
      if (!copy_) copy_ = manager_->AddCopy(this);
    }
    Magic_EmitterToInterval1(handle_, 1.0f, PathForLibrary(manager_, copy_->Path()));
  } else {
    Magic_Restart(handle_);
  }
  restartPending_ = false;
}

void ParticleEmitter::Move(const ParticlePosition& position, bool restart) {
  const MagicPosition at{position.x, position.y};
  if (restart) {
    Restart();
    z_ = position.z;
    Magic_SetEmitterPosition(handle_, &at);
    return;
  }
  // Position mode is switched on for this move alone, so the existing particles travel with the
  // emitter, and the previous mode is then restored.
  const bool carried = Magic_GetEmitterPositionMode(handle_);
  if (!carried) Magic_SetEmitterPositionMode(handle_, true);
  z_ = position.z;
  Magic_SetEmitterPosition(handle_, &at);
  if (!carried) Magic_SetEmitterPositionMode(handle_, false);
}

void ParticleEmitter::GetPosition(ParticlePosition* position) const {
  MagicPosition at{};
  Magic_GetEmitterPosition(handle_, &at);
  *position = ParticlePosition{at.x, at.y, z_};
}

void ParticleEmitter::Update(double milliseconds) {
  if (state_ == kStopped) return;
  // restartPending_ starts true, so the first update restarts the emitter.
  if (restartPending_) Restart();
  // In interpolation mode the real elapsed time is used; otherwise the library's own update time.
  const double step = Magic_IsInterpolationMode(handle_) ? milliseconds : Magic_GetUpdateTime(handle_);
  if (!Magic_Update(handle_, step)) {
    StopInLibrary();
    state_ = kStopped;
  }
}

int ParticleEmitter::Render() {
  if (state_ == kStopped || !Magic_InInterval(handle_)) return 0;
  MagicRenderedList list{};
  Magic_CreateFirstRenderedParticlesList(handle_, &list);
  if (list.count <= 0) return 0;
  // The first list's atlas brackets the whole draw with BeginDrawParticles and EndDrawParticles,
  // while each list gets its own BeginDrawList, EndDrawList and intensity.
  ParticleAtlas* first = manager_->GetAtlas(list.atlas);
  if (first) first->BeginDrawParticles(this);
  int drawn = 0;
  for (; list.count > 0; Magic_CreateNextRenderedParticlesList(&list)) {
    ParticleAtlas* atlas = manager_->GetAtlas(list.atlas);
    if (!atlas) continue;  // its texture could not be made
    atlas->BeginDrawList();
    atlas->SetIntense(list.intense);
    MagicParticleVertices vertices{};
    for (int i = 0; i < list.count && Magic_GetNextParticleVertexes(&vertices); ++i) {
      atlas->DrawParticle(vertices);
      ++drawn;
    }
    atlas->EndDrawList();
  }
  if (first) first->EndDrawParticles(this);
  return drawn;
}

WideText EmitterCopy::prefix("mp");
int EmitterCopy::counter_ = 0;

EmitterCopy::EmitterCopy(ParticleEmitter* emitter) : id_(Magic_GetEmitterID(emitter->Handle())) { Make(emitter); }

EmitterCopy::~EmitterCopy() {
  ParticlePlatform* platform = ParticleManager::Instance()->Platform();
  if (!path_.IsEmpty() && platform) platform->RemoveFile(path_);
  path_ = u"";
  useCount = 0;
}

void EmitterCopy::Make(ParticleEmitter* emitter) {
  ParticleManager* manager = ParticleManager::Instance();
  ParticlePlatform* platform = manager->Platform();
  if (platform) {
    std::srand(platform->GetTick());
    // Example: with counter_ 3 the first name tried is the temp folder plus "mp3"; if it is taken,
    // the prefix gains a random digit such as "mp4", and "mp43" is tried next, for up to ten
    // names. Any error other than EEXIST ends the search.
    for (int attempt = 0; attempt < kNameAttempts && !platform->GetPathToTemp().IsEmpty(); ++attempt) {
      const WideText path =
          WideText(platform->GetPathToTemp()).Append(prefix).Append(WideText(std::to_string(counter_).c_str()));
      if (platform->CreateNewFile(path) == 0) {
        path_ = path;
        break;
      }
      if (errno != EEXIST) break;
      prefix.Append(WideText(static_cast<char>('0' + std::rand() % 10)));
    }
  }
  // counter_ grows once per copy whether or not a file was made; without a file the library
  // receives a null path.
  ++counter_;
  Magic_EmitterToInterval1(emitter->Handle(), 1.0f, PathForLibrary(manager, path_));
  useCount = 1;
}

void EmitterCopy::Load(ParticleEmitter* emitter) {
  Magic_EmitterToInterval1(emitter->Handle(), 1.0f, PathForLibrary(ParticleManager::Instance(), path_));
}
