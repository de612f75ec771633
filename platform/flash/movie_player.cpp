/*
 * Runs a movie's timelines. Each TimelineState keeps a display list keyed by depth, built by
 * applying frames' place and remove ops in order, and owns the sprite states placed in it. All
 * states of one player share a PlayerContext, which counts live instances against the limits and
 * collects FSCommands for MoviePlayer::TakeCommands. Entering a frame queues its actions, and only
 * the outermost RunActions drains the queue, so go-to actions inside actions queue rather than
 * recurse.
 */
#include "platform/flash/movie_player.h"

#include <algorithm>
#include <strings.h>

namespace swf {

namespace {

// Prefix of a get-URL address that marks an FSCommand, matched without regard to case.
constexpr char kFsCommandPrefix[] = "FSCommand:";

}  // namespace

TimelineState::TimelineState(PlayerContext& context, const Timeline& timeline, int nesting)
    : context_(context), timeline_(timeline), nesting_(nesting) {
  // Every state, the root included, counts toward kMaxInstances while it lives.
  ++context_.liveInstances;
}

TimelineState::~TimelineState() { --context_.liveInstances; }

void TimelineState::Start() {
  playing_ = true;
  // An empty timeline stays at frame -1 and runs no actions.
  if (!timeline_.frames.empty()) Enter(0);
}

std::unique_ptr<TimelineState> TimelineState::MakeSprite(uint16_t characterId) {
  auto it = context_.movie->sprites.find(characterId);
  if (it == context_.movie->sprites.end()) return nullptr;
  // Example: a state at nesting 7 makes no sprite, since 7 + 1 reaches kMaxNesting of 8. The
  // object is still placed, with a null sprite.
  if (nesting_ + 1 >= PlayerContext::kMaxNesting || context_.liveInstances >= PlayerContext::kMaxInstances) {
    return nullptr;
  }
  auto sprite = std::make_unique<TimelineState>(context_, *it->second, nesting_ + 1);
  // The new sprite enters its frame 0 and runs its actions right away.
  sprite->Start();
  return sprite;
}

void TimelineState::Place(const DisplayOp& op) {
  auto existing = list_.find(op.depth);
  // A move onto an occupied depth changes only the fields the op carries. A different character
  // there replaces the sprite state with a fresh one.
  if (op.move && existing != list_.end()) {
    DisplayObject& object = existing->second;
    if (op.hasCharacter && op.characterId != object.characterId) {
      object.characterId = op.characterId;
      object.sprite = MakeSprite(op.characterId);
    }
    if (op.hasMatrix) object.matrix = op.matrix;
    if (op.hasColorTransform) object.colorTransform = op.colorTransform;
    // A clip depth of 0 in a move leaves the old one in place.
    if (op.clipDepth) object.clipDepth = op.clipDepth;
    return;
  }
  // Reached by plain places and by moves onto an empty depth. Either kind puts a new object there
  // when it names a character.
  if (!op.hasCharacter) return;  // a move of nothing
  DisplayObject object;
  object.characterId = op.characterId;
  if (op.hasMatrix) object.matrix = op.matrix;
  if (op.hasColorTransform) object.colorTransform = op.colorTransform;
  object.clipDepth = op.clipDepth;
  list_.erase(op.depth);  // the old object goes before the new one counts against the limit
  object.sprite = MakeSprite(op.characterId);
  list_[op.depth] = std::move(object);
}

void TimelineState::Apply(int frame) {
  for (const DisplayOp& op : timeline_.frames[frame].ops) {
    if (op.kind == DisplayOp::Kind::kRemove) {
      list_.erase(op.depth);
    } else {
      Place(op);
    }
  }
}

void TimelineState::Enter(int frame) {
  // Going back replays from an empty list. Going from frame 2 to frame 1 clears the list and
  // applies frames 0 and 1 again.
  if (frame < frame_) {
    list_.clear();
    frame_ = -1;
  }
  // Going forward applies only the frames in between, so going from 0 to 3 applies frames 1, 2 and
  // 3.
  for (int f = frame_ + 1; f <= frame; ++f) Apply(f);
  frame_ = frame;
  pendingActions_.push_back(frame);
  RunActions();
}

void TimelineState::RunActions() {
  // Actions may go to other frames, whose actions queue behind; the count bounds a go-to loop.
  if (pendingActions_.size() > 1) return;  // already running further up the call
  int entries = 0;
  // Each pass handles one queued frame entry. The bound ends the run after kMaxFrameEntries
  // entries even if actions keep queueing.
  while (!pendingActions_.empty() && entries++ < PlayerContext::kMaxFrameEntries) {
    const int frame = pendingActions_.front();
    for (const Action& action : timeline_.frames[frame].actions) {
      switch (action.kind) {
        case Action::Kind::kStop: playing_ = false; break;
        case Action::Kind::kPlay: playing_ = true; break;
        case Action::Kind::kGotoFrame:
          playing_ = false;
          // A frame number beyond int range is capped here, and Goto then clamps it to the last
          // frame.
          Goto(static_cast<int>(std::min<uint32_t>(action.frame, INT32_MAX)));
          break;
        case Action::Kind::kNextFrame:
          playing_ = false;
          // Next and previous count from the frame shown now, which earlier actions of this frame
          // may already have changed.
          Goto(frame_ + 1);
          break;
        case Action::Kind::kPreviousFrame:
          playing_ = false;
          Goto(frame_ - 1);
          break;
        case Action::Kind::kGetUrl:
          if (action.url.size() >= sizeof(kFsCommandPrefix) - 1 &&
              strncasecmp(action.url.c_str(), kFsCommandPrefix, sizeof(kFsCommandPrefix) - 1) == 0) {
            // The text after the prefix becomes the command and the target becomes its arguments,
            // so "fscommand:quit" gives the command "quit".
            context_.commands.push_back(FsCommand{action.url.substr(sizeof(kFsCommandPrefix) - 1), action.target});
          }
          break;  // other addresses are not opened
      }
    }
    pendingActions_.erase(pendingActions_.begin());
  }
  // Entries left past the bound are dropped, so the next Enter starts a fresh run instead of
  // returning early.
  pendingActions_.clear();
}

void TimelineState::Goto(int frame) {
  if (timeline_.frames.empty()) return;
  // Out-of-range go-tos land on the first or last frame, and a go-to to the frame already shown
  // runs nothing.
  frame = std::clamp(frame, 0, FrameCount() - 1);
  if (frame == frame_) return;
  Enter(frame);
}

bool TimelineState::Step(bool loop) {
  bool changed = false;
  // A single-frame timeline never re-enters its frame here, so its actions run only when it is
  // started.
  if (playing_ && FrameCount() > 1) {
    if (frame_ + 1 < FrameCount()) {
      Enter(frame_ + 1);
      changed = true;
    } else if (loop) {
      Enter(0);
      changed = true;
    } else {
      playing_ = false;
    }
  }
  // Sprites always step with looping on, whatever loop value the root was given.
  for (auto& entry : list_) {
    if (entry.second.sprite && entry.second.sprite->Step(true)) changed = true;
  }
  return changed;
}

MoviePlayer::MoviePlayer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  // context_ holds a raw pointer that movie_ keeps alive. root_ is declared after context_, so it
  // is destroyed first and its instance count still reaches a live context.
  context_.movie = movie_.get();
  root_ = std::make_unique<TimelineState>(context_, movie_->timeline, 0);
  root_->Start();
}

// Swapping leaves the context's list empty, so each command is taken once.
std::vector<FsCommand> MoviePlayer::TakeCommands() {
  std::vector<FsCommand> commands;
  commands.swap(context_.commands);
  return commands;
}

}  // namespace swf
