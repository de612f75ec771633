#pragma once
// A fixture for tests of the real pet program on a private X server of Width x Height, with the hall
// simulator's hall window as its partner: the server and a folder live as long as the test suite, the hall
// window and an X client as long as each test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/shared_block_name.h"
#include "tools/hallsim/hall_link.h"

template <int Width, int Height>
class PetDesktopFixture : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = Width;
  static constexpr int kScreenHeight = Height;
  static constexpr int kLimitMs = 20000;  // generous: the machine may be loaded

  static void SetUpTestSuite() {
    folder_ = new TempFolder("pet-desktop");
    setenv("WINPORT_DIR", (folder_->Path() + "/winport").c_str(), 1);
    server_ = new XvfbServer;
    started_ = server_->Start(kScreenWidth, kScreenHeight);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(started_) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_->Name());
    ASSERT_TRUE(client_->Connected());
    static int serial = 0;
    hallTitle_ = "PetHall" + std::to_string(getpid()) + "." + std::to_string(++serial);
    hall_ = std::make_unique<HallLink>();
    std::string error;
    ASSERT_TRUE(hall_->Open(block_.Name(), hallTitle_, &error)) << error;
  }

  // The pet's environment on this server; its output goes to the file that PetOutput reads.
  ChildProcess::Options PetOptions(const char* videoDriver = "offscreen") const {
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + server_->Name(), std::string("SDL_VIDEODRIVER=") + videoDriver,
                           "WINPORT_SCREEN=" + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight),
                           "WINPORT_DIR=" + folder_->Path() + "/winport"};
    options.outputFile = PetOutputPath();
    return options;
  }

  std::string PetOutput() const { return ReadWholeFile(PetOutputPath()); }

  // Pumps the hall window's messages until the condition holds or the limit passes.
  bool WaitUntil(const std::function<bool()>& condition, int limitMs = kLimitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
      if (hall_) hall_->Pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The pet's window once the screen shows the movie in it; 0 when it never does.
  Window WaitForPetWindow(ChildProcess* pet) {
    Window window = 0;
    WaitUntil([&] {
      window = client_->FindWindowOf(pet->Pid());
      return window && client_->SplitOver(client_->Geometry(window), client_->Root()).above > 0;
    });
    return window;
  }

  static std::string PetOutputPath() { return folder_->Path() + "/pet.out"; }

  static inline TempFolder* folder_ = nullptr;
  static inline XvfbServer* server_ = nullptr;
  static inline bool started_ = false;
  std::unique_ptr<XClient> client_;
  SharedBlockName block_{"pettest"};
  std::unique_ptr<HallLink> hall_;
  std::string hallTitle_;
};
