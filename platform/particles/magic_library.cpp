/*
 * Holds the library's single state: slot tables that turn file and emitter handles into objects,
 * the ids shared per definition, the loop flag each emitter runs with, the atlas settings, and the
 * buffers of the rendered particles. Drawing takes three steps. BuildLists turns one emitter's
 * particles into quads in vertices_, grouped into lists by atlas and additive mode. NextList then
 * selects one list's vertex range, and NextParticle hands out its quads one by one. Each
 * BuildLists call discards the previous emitter's lists.
 */
#include "platform/particles/magic_library.h"

#include <algorithm>
#include <cmath>

namespace magic {
namespace {

constexpr double kPi = 3.14159265358979323846;

template <class T>
int AddToSlots(std::vector<std::unique_ptr<T>>* slots, std::unique_ptr<T> item) {
  for (size_t i = 0; i < slots->size(); ++i) {
    if (!(*slots)[i]) {
      (*slots)[i] = std::move(item);
      return static_cast<int>(i) + 1;
    }
  }
  slots->push_back(std::move(item));
  return static_cast<int>(slots->size());
}

template <class T>
T* FromSlots(const std::vector<std::unique_ptr<T>>& slots, int handle) {
  // Handles at or below 0 or past the table give null, and so does a handle whose slot was closed.
  if (handle <= 0 || static_cast<size_t>(handle) > slots.size()) return nullptr;
  return slots[static_cast<size_t>(handle) - 1].get();
}

int FrameOf(const TextureDef& texture, const Particle& p) {
  // With an fps, the animation loops by age: at 10 fps an age of 250 ms gives frame 2, modulo the
  // frame count. Without one, frames are spread over the particle's life: half its life with 8
  // frames gives frame 4. The min keeps an age equal to the life on the last frame.
  if (texture.frames <= 1) return 0;
  if (texture.fps > 0) return static_cast<int>(p.age * texture.fps / 1000) % texture.frames;
  return std::min(texture.frames - 1, static_cast<int>(p.age / p.life * static_cast<float>(texture.frames)));
}

}  // namespace

MagicLibrary& MagicLibrary::Get() {
  // A function-local static gives one library per process, created on first use.
  static MagicLibrary library;
  return library;
}

OpenPtc* MagicLibrary::File(MagicFile file) { return FromSlots(files_, file); }

MagicFile MagicLibrary::AddFile(std::unique_ptr<OpenPtc> file) { return AddToSlots(&files_, std::move(file)); }

void MagicLibrary::CloseFile(MagicFile file) {
  if (File(file)) files_[static_cast<size_t>(file) - 1].reset();
}

LoadedEmitter* MagicLibrary::Emitter(MagicEmitter emitter) { return FromSlots(emitters_, emitter); }

MagicEmitter MagicLibrary::AddEmitter(std::shared_ptr<const EmitterDef> def, const std::string& key) {
  auto emitter = std::make_unique<LoadedEmitter>();
  emitter->positionMode = def->movesParticles;
  // Each new emitter gets a distinct seed from the counter times a constant, so emitters of one
  // definition do not run identical random streams.
  emitter->run = std::make_unique<EmitterRun>(std::move(def), ++seeds_ * 0x9E3779B97F4A7C15ull);
  // emplace keeps an existing key's id. A new key gets the next number, starting at 1.
  const auto found = ids_.emplace(key, static_cast<unsigned>(ids_.size()) + 1).first;
  emitter->id = found->second;
  ApplyLoopMode(emitter.get());
  return AddToSlots(&emitters_, std::move(emitter));
}

void MagicLibrary::RemoveEmitter(MagicEmitter emitter) {
  if (!Emitter(emitter)) return;
  // The emitter's atlas space is released before its slot is emptied.
  atlases_.Release(emitter);
  emitters_[static_cast<size_t>(emitter) - 1].reset();
}

std::vector<MagicEmitter> MagicLibrary::Emitters() const {
  std::vector<MagicEmitter> handles;
  for (size_t i = 0; i < emitters_.size(); ++i) {
    if (emitters_[i]) handles.push_back(static_cast<MagicEmitter>(i) + 1);
  }
  return handles;
}

void MagicLibrary::ApplyLoopMode(LoadedEmitter* emitter) {
  emitter->run->loop = emitter->loopMode == MAGIC_LOOP_FOREVER ||
                       (emitter->loopMode == MAGIC_LOOP_AS_FILE && emitter->run->Def().loop);
}

AtlasPages::Settings MagicLibrary::AtlasSettings(int width, int height, int frameStep, float scaleStep) const {
  AtlasPages::Settings settings;
  settings.width = width;
  settings.height = height;
  settings.frameStep = frameStep;
  settings.scaleStep = scaleStep;
  // Frames are made at the display scale only in clever mode. Otherwise they are made at their own
  // size.
  settings.scale = clever ? scale : 1.0f;
  return settings;
}

void MagicLibrary::BuildLists(MagicEmitter handle) {
  lists_.clear();
  vertices_.clear();
  list_ = particle_ = listEnd_ = 0;
  LoadedEmitter* emitter = Emitter(handle);
  // Before interval 1 nothing is drawn, so the lead-in stays invisible.
  if (!emitter || !emitter->run->InInterval()) return;
  const EmitterDef& def = emitter->run->Def();
  for (size_t layerIndex = 0; layerIndex < def.layers.size(); ++layerIndex) {
    const LayerDef& layer = def.layers[layerIndex];
    for (const Particle& p : emitter->run->Particles(layerIndex)) {
      FrameUv uv{};
      // A particle whose frame is not in any atlas stops the rest of this layer's particles; later
      // layers are still processed.
      if (!atlases_.Lookup(layer.texture, FrameOf(layer.texture, p), &uv)) break;
      // A new list starts whenever the atlas or the additive mode differs from the previous
      // particle. Runs that are not adjacent are not merged, so one atlas can appear in several
      // lists.
      if (lists_.empty() || lists_.back().record.atlas != uv.atlas || lists_.back().record.intense != layer.additive) {
        lists_.push_back(List{MagicRenderedList{0, uv.atlas, layer.additive}, vertices_.size()});
      }
      AddVertices(layer, p, uv);
      ++lists_.back().record.count;
    }
  }
}

void MagicLibrary::AddVertices(const LayerDef& layer, const Particle& p, const FrameUv& uv) {
  // t is the fraction of life lived, clamped to 1, and selects the size and colour keys.
  const float t = std::min(1.0f, p.age / p.life);
  const float size = SampleKeys(layer.size, t) * p.vary * scale;
  const float hh = size / 2, hw = size * layer.aspect / 2;
  // Aligned layers face along the velocity; otherwise the particle's own angle, held in degrees,
  // is converted to radians.
  const double angle = layer.align ? std::atan2(p.vy, p.vx) : p.angle * kPi / 180;
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  const float local[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  const float uvs[4][2] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
  MagicParticleVertices out{};
  for (int i = 0; i < 4; ++i) {
    // Each corner is rotated about the particle centre. At 90 degrees (c 0, s 1) the top-left
    // corner (-hw, -hh) lands at (p.x + hh, p.y - hw).
    out.corner[i] = MagicCorner{p.x + local[i][0] * c - local[i][1] * s, p.y + local[i][0] * s + local[i][1] * c,
                                uvs[i][0], uvs[i][1]};
  }
  out.color = SampleColor(layer.color, t);
  vertices_.push_back(out);
}

bool MagicLibrary::NextList(MagicRenderedList* list) {
  if (list_ >= lists_.size()) {
    *list = MagicRenderedList{0, 0, false};
    // Past the last list, count 0 is written and the particle range is made empty, so NextParticle
    // returns false.
    particle_ = listEnd_ = vertices_.size();
    return false;
  }
  const List& next = lists_[list_++];
  *list = next.record;
  particle_ = next.first;
  // The list covers vertices [first, first + count), which BuildLists filled contiguously.
  listEnd_ = next.first + static_cast<size_t>(next.record.count);
  return true;
}

bool MagicLibrary::NextParticle(MagicParticleVertices* vertices) {
  if (particle_ >= listEnd_) return false;
  *vertices = vertices_[particle_++];
  return true;
}

}  // namespace magic
