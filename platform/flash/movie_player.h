#pragma once
// Plays a movie's timelines: the display list of each timeline (the main one and every placed sprite),
// frame by frame, with the actions stop, play, go to a frame, next and previous frame and FSCommand.
// Work is bounded: sprites nest at most kMaxNesting deep, at most kMaxInstances sprites live at once,
// and one frame step runs at most kMaxFrameEntries frame entries of one timeline (a loop of go-to actions
// ends there).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/flash/swf_movie.h"

namespace swf {

class TimelineState;

struct DisplayObject {
  uint16_t characterId = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  uint16_t clipDepth = 0;
  std::unique_ptr<TimelineState> sprite;  // for a sprite character
};

struct FsCommand {
  std::string command;
  std::string args;
};

struct PlayerContext {
  static constexpr int kMaxNesting = 8;
  static constexpr int kMaxInstances = 4096;
  static constexpr int kMaxFrameEntries = 64;
  const Movie* movie = nullptr;
  int liveInstances = 0;
  std::vector<FsCommand> commands;  // raised by actions, handed out after the step
};

class TimelineState {
 public:
  TimelineState(PlayerContext& context, const Timeline& timeline, int nesting);
  ~TimelineState();
  TimelineState(const TimelineState&) = delete;
  TimelineState& operator=(const TimelineState&) = delete;

  // Enters frame 0 and plays.
  void Start();
  // One frame interval: the next frame when playing (frame 0 after the last when looping, else a stop),
  // then every placed sprite. True when anything shown may have changed.
  bool Step(bool loop);
  // Shows the frame (0-based, clamped) and runs its actions; playing stays as it is.
  void Goto(int frame);
  void SetPlaying(bool playing) { playing_ = playing; }
  bool Playing() const { return playing_; }
  int Frame() const { return frame_; }
  int FrameCount() const { return static_cast<int>(timeline_.frames.size()); }
  const std::map<uint16_t, DisplayObject>& DisplayList() const { return list_; }

 private:
  void Apply(int frame);
  void Place(const DisplayOp& op);
  void Enter(int frame);
  void RunActions();
  std::unique_ptr<TimelineState> MakeSprite(uint16_t characterId);

  PlayerContext& context_;
  const Timeline& timeline_;
  int nesting_;
  int frame_ = -1;
  bool playing_ = true;
  std::vector<int> pendingActions_;  // frames whose actions are still to run
  std::map<uint16_t, DisplayObject> list_;
};

class MoviePlayer {
 public:
  explicit MoviePlayer(std::shared_ptr<const Movie> movie);

  const Movie& GetMovie() const { return *movie_; }
  TimelineState& Root() { return *root_; }
  const TimelineState& Root() const { return *root_; }
  bool Step(bool loop) { return root_->Step(loop); }
  // The FSCommands raised since the last call.
  std::vector<FsCommand> TakeCommands();

 private:
  std::shared_ptr<const Movie> movie_;
  PlayerContext context_;
  std::unique_ptr<TimelineState> root_;
};

}  // namespace swf
