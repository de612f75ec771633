#pragma once
// The library's one state behind the Magic_* functions: open particle files, loaded emitters by handle,
// the atlas pages and the rendered lists of the emitter being drawn.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/atlas_pages.h"
#include "platform/particles/emitter_run.h"
#include "platform/particles/magic.h"
#include "platform/particles/ptc_file.h"

namespace magic {

struct OpenPtc {
  std::string path;
  PtcFile content;
  std::vector<const FolderDef*> folder;  // from the top down to the current folder
  struct Search {
    std::vector<MagicFindData> entries;
    size_t next = 0;
  };
  std::map<const FolderDef*, Search> searches;  // one per folder, so that a walk may recurse
};

struct LoadedEmitter {
  std::unique_ptr<EmitterRun> run;
  unsigned id = 0;
  int loopMode = MAGIC_LOOP_AS_FILE;
  bool interpolation = true;
  bool positionMode = false;
  bool directionMode = false;
};

class MagicLibrary {
 public:
  static MagicLibrary& Get();

  OpenPtc* File(MagicFile file);
  MagicFile AddFile(std::unique_ptr<OpenPtc> file);
  void CloseFile(MagicFile file);
  void CloseAllFiles() { files_.clear(); }

  LoadedEmitter* Emitter(MagicEmitter emitter);
  MagicEmitter AddEmitter(std::shared_ptr<const EmitterDef> def, const std::string& key);
  void RemoveEmitter(MagicEmitter emitter);
  std::vector<MagicEmitter> Emitters() const;
  void ApplyLoopMode(LoadedEmitter* emitter);

  AtlasPages& Atlases() { return atlases_; }
  AtlasPages::Settings AtlasSettings(int width, int height, int frameStep, float scaleStep) const;
  bool clever = false;
  float scale = 1;

  // Drawing: the lists of one emitter, built at once, handed out one after another.
  void BuildLists(MagicEmitter emitter);
  bool NextList(MagicRenderedList* list);
  bool NextParticle(MagicParticleVertices* vertices);

 private:
  struct List {
    MagicRenderedList record;
    size_t first;  // into vertices_
  };

  void AddVertices(const LayerDef& layer, const Particle& p, const FrameUv& uv);

  std::vector<std::unique_ptr<OpenPtc>> files_;  // handle - 1
  std::vector<std::unique_ptr<LoadedEmitter>> emitters_;  // handle - 1
  std::map<std::string, unsigned> ids_;
  uint64_t seeds_ = 0;
  AtlasPages atlases_;

  std::vector<List> lists_;
  std::vector<MagicParticleVertices> vertices_;
  size_t list_ = 0;     // the next list to hand out
  size_t particle_ = 0;  // the next particle of the current list
  size_t listEnd_ = 0;   // end of the current list in vertices_
};

}  // namespace magic
