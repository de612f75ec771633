#pragma once
// The seats' tests: a hall channel with settable users at the view seats, a resource script that gives
// every picture the seats fetch its own texture, and what the recording fake engine saw drawn, read
// back as named pictures at their points.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/resources/resource_manager.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/fake_engine.h"

// Six chairs; the own chair is myChair (4 unless a test moves it), whose user is users[own view seat].
class SeatHall : public RecordingHall {
 public:
  SeatHall();
  UserRecord* GetUserAtViewChair(uint16_t seat) override;
  UserRecord* GetMyUserRecord() override;
  // Seats the own user at a server chair.
  void SitOwnUserAt(uint16_t chair);

  UserRecord users[6] = {};
  bool seated[6] = {};
};

// One picture the seats fetch: its size, hot spot and frame count (1 for a sprite).
struct PictureSpec {
  std::string name;
  bool animation;
  float width, height, hotX, hotY;
  int frames;
};

// Every picture of the cannon panel, the bullets and the lock display.
std::vector<PictureSpec> SeatPictures();

// A picture drawn, decoded from its quad: the point its hot spot was drawn at, its turn and scales, and
// its frame (from the texture's u).
struct Drawn {
  std::string name;
  float x, y, rotation, hscale, vscale;
  int frame;
};

class SeatPictureSet {
 public:
  // Registers the pictures (all but those named in `without`) with the fake engine as the script
  // "seats.res" and loads it.
  explicit SeatPictureSet(const std::vector<std::string>& without = {});
  // Registers the given pictures as the script of that name and loads it.
  SeatPictureSet(const std::vector<PictureSpec>& pictures, const std::string& script);
  ResourceManager* Resources() { return resources_.get(); }
  // The pictures drawn since the fake engine's drawing was last cleared, in order.
  std::vector<Drawn> DrawnPictures();

 private:
  std::unique_ptr<ResourceManager> resources_;
  std::map<std::string, PictureSpec> byTexture_;  // texture file name -> picture
  std::map<HTEXTURE, std::string> textureNames_;
};

// The names drawn, in order.
std::vector<std::string> Names(const std::vector<Drawn>& drawn);
