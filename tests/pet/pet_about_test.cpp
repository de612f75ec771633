// The pet's About box as a user opens it on an X desktop: a click on the pet, then Alt+"/", shows
// the dialog "关于" with the program's icon, "Tallowin Version 1.0" and a "确定" button, read back from
// the screen of a private Xvfb server; the pet lives on while it is open and after it is closed, keeps on
// top, watches the hall window and ends on SIGTERM, taking the box along, whether zenity or SDL's box
// (zenity missing) shows it. The pet's start-up error box is as readable.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/pet/pet_desktop_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/screen_text.h"

namespace {

constexpr POINT kBody{82, 96};  // inside the pet's body in every frame
constexpr double kReadable = 0.8;
const char kAboutCaption[] = u8"关于";

class PetAboutTest : public PetDesktopFixture<1024, 768> {
 protected:
  // On the X video driver, so that the start-up error shows as on a desktop. It leads a process group of
  // its own, so that whatever it started is found by the group.
  bool StartPet(ChildProcess* pet, bool withTitle = true, bool withZenity = true) {
    ChildProcess::Options options = PetOptions("x11");
    options.environment.push_back(DesktopFontsEnvironment(folder_->Path()));
    if (!withZenity) options.environment.push_back("PATH=" + folder_->Path());
    options.ownGroup = true;
    if (!withTitle) return pet->Start({FromProgramFolder(TALLOWIN_PATH)}, options);
    return pet->Start({FromProgramFolder(TALLOWIN_PATH), "/Title:" + hallTitle_}, options);
  }

  WindowGeometry WaitForPet(ChildProcess* pet) {
    const Window window = WaitForPetWindow(pet);
    return window ? client_->Geometry(window) : WindowGeometry{};
  }

  // The dialog once it is drawn (mapped, it shows its bare background first); SDL's box, whose texts are
  // not in the desktop's face, once it is mapped.
  WindowGeometry WaitForDialog(const char* caption = kAboutCaption, bool inDesktopFace = true) {
    WindowGeometry dialog;
    WaitUntil([&] {
      dialog = client_->FindWindowNamed(caption);
      return dialog.width > 0 && (!inDesktopFace || Find(dialog, u8"确定").score > kReadable);
    });
    return dialog;
  }

  TextMatch Find(const WindowGeometry& at, const std::string& text, Face face = Face::kChinese) {
    const GreyImage screen = GreyFromPixels(client_->CaptureScreen(at), at.width, at.height);
    return FindRuns(screen, text, 11, 17, face);
  }

  void PressSlashOnThePet(const WindowGeometry& pet, bool alt) {
    client_->ClickAt(pet.x + kBody.x, pet.y + kBody.y);  // a click gives the pet the keys
    WaitUntil([] { return false; }, 300);
    client_->PressKey(XK_slash, alt);
  }

  // The pet on the screen with its About box showing; false (with the reason given) when either is not.
  bool OpenAbout(ChildProcess* pet, WindowGeometry* at, WindowGeometry* about, bool withZenity = true) {
    if (!StartPet(pet, true, withZenity)) return false;
    *at = WaitForPet(pet);
    EXPECT_GT(at->width, 0) << PetOutput();
    if (at->width == 0) return false;
    PressSlashOnThePet(*at, true);
    *about = WaitForDialog(kAboutCaption, withZenity);
    EXPECT_GT(about->width, 0) << PetOutput();
    return about->width > 0;
  }

  bool AboutBoxGone() { return client_->FindWindowNamed(kAboutCaption).width == 0; }

  // Nothing of the pet is left: no process of its group (a box program, a copy of the pet), no box and
  // no pet window on the screen.
  void ExpectNothingLeft(ChildProcess* pet) {
    EXPECT_TRUE(WaitUntil([&] { return GroupGone(pet->Pid()); }, 3000))
        << "a process of the pet is left";
    EXPECT_TRUE(WaitUntil([&] { return AboutBoxGone(); }, 3000)) << "no box is left on the screen";
    EXPECT_EQ(client_->FindWindowOf(pet->Pid()), 0u) << "nor the pet";
    if (!GroupGone(pet->Pid())) ::kill(-pet->Pid(), SIGKILL);
  }
};

// The program that draws the About box: zenity, or SDL's box program where zenity is missing.
struct BoxWay {
  const char* name;
  bool zenity;
};

class PetAboutWayTest : public PetAboutTest, public ::testing::WithParamInterface<BoxWay> {};

// The pet's face: its warm body colour, and the dark of its eyes.
bool IsBody(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r > 200 && g > 120 && g < 240 && b < 170 && r - b > 80;
}
bool IsEye(uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 70 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 50; }

TEST_F(PetAboutTest, TheAboutBoxShowsTheProgramsIcon) {
  ChildProcess pet;
  WindowGeometry at, about;
  ASSERT_TRUE(OpenAbout(&pet, &at, &about));
  // The icon stands left of the text, in the box's left third.
  const WindowGeometry left{about.x, about.y, about.width / 3, about.height};
  const std::vector<uint32_t> pixels = client_->CaptureScreen(left);
  int body = 0, eyes = 0;
  for (uint32_t p : pixels) {
    body += IsBody(p) ? 1 : 0;
    eyes += IsEye(p) ? 1 : 0;
  }
  EXPECT_GT(body, 300) << "the pet's face, some 32 pixels across";
  EXPECT_GT(eyes, 10);
  EXPECT_TRUE(pet.Running());
}

// A modal box keeps the pet served: a window mapped over it is covered again.
TEST_F(PetAboutTest, WhileTheBoxShowsThePetComesBackAboveAWindowMappedOverIt) {
  ChildProcess pet;
  WindowGeometry at, about;
  ASSERT_TRUE(OpenAbout(&pet, &at, &about));
  const Window game = client_->MapWindow(WindowGeometry{at.x - 40, at.y - 40, at.width + 80, at.height + 60},
                                         ScreenSplit::kFirstColour);
  EXPECT_TRUE(WaitUntil([&] { return client_->SplitOver(at, game).above > at.width * at.height / 8; }))
      << "the pet comes back above";
  EXPECT_GT(client_->FindWindowNamed(kAboutCaption).width, 0) << "the box still shows";
  client_->DestroyWindow(game);
}

// The hall watchdog runs on: without the hall window the pet quits as it always does, and its box goes.
TEST_P(PetAboutWayTest, WhileTheBoxShowsThePetQuitsWithoutTheHallWindowAndTakesTheBoxAlong) {
  ChildProcess pet;
  WindowGeometry at, about;
  ASSERT_TRUE(OpenAbout(&pet, &at, &about, GetParam().zenity));
  hall_.reset();
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << PetOutput();
  ExpectNothingLeft(&pet);
}

TEST_P(PetAboutWayTest, WhileTheBoxShowsSigtermEndsThePetAndTheBox) {
  ChildProcess pet;
  WindowGeometry at, about;
  ASSERT_TRUE(OpenAbout(&pet, &at, &about, GetParam().zenity));
  pet.Signal(SIGTERM);
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << PetOutput();
  ExpectNothingLeft(&pet);
}

INSTANTIATE_TEST_SUITE_P(Ways, PetAboutWayTest,
                         ::testing::Values(BoxWay{"Zenity", true}, BoxWay{"SdlBoxProgram", false}), RowName());

TEST_F(PetAboutTest, AltSlashOpensTheAboutBoxAndItsButtonClosesIt) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const WindowGeometry at = WaitForPet(&pet);
  ASSERT_GT(at.width, 0) << PetOutput();
  PressSlashOnThePet(at, true);
  const WindowGeometry about = WaitForDialog();
  ASSERT_GT(about.width, 0) << PetOutput();
  EXPECT_GT(Find(about, "Tallowin Version 1.0", Face::kLatin).score, kReadable);
  const TextMatch ok = Find(about, u8"确定");
  EXPECT_GT(ok.score, kReadable);
  EXPECT_TRUE(pet.Running());

  client_->ClickAt(about.x + ok.x, about.y + ok.y);
  EXPECT_TRUE(WaitUntil([&] { return client_->FindWindowNamed(kAboutCaption).width == 0; }));
  WaitUntil([] { return false; }, 500);
  EXPECT_TRUE(pet.Running()) << "the About box does not end the pet";

  PressSlashOnThePet(at, true);
  const WindowGeometry again = WaitForDialog();
  ASSERT_GT(again.width, 0) << "the pet takes the key again once the box is closed";
  client_->MovePointer(again.x + again.width / 2, again.y + again.height / 2);
  client_->FocusUnderPointer();  // as a window manager gives the new dialog the keys
  client_->PressKey(XK_Escape);
  EXPECT_TRUE(WaitUntil([&] { return client_->FindWindowNamed(kAboutCaption).width == 0; }));
  EXPECT_TRUE(pet.Running());
}

// Without Alt the key is no accelerator.
TEST_F(PetAboutTest, ASlashWithoutAltOpensNothing) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const WindowGeometry at = WaitForPet(&pet);
  ASSERT_GT(at.width, 0);
  PressSlashOnThePet(at, false);
  EXPECT_FALSE(WaitUntil([&] { return client_->FindWindowNamed(kAboutCaption).width > 0; }, 2000));
  EXPECT_TRUE(pet.Running());
}

// Started without a command line, the pet says so in a box the user can read, and ends once it is
// answered.
TEST_F(PetAboutTest, TheStartUpErrorIsReadable) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet, false));
  const WindowGeometry box = WaitForDialog(u8"错误");
  ASSERT_GT(box.width, 0) << PetOutput();
  EXPECT_GT(Find(box, u8"参数异常,启动失败!").score, kReadable);
  const TextMatch ok = Find(box, u8"确定");
  client_->ClickAt(box.x + ok.x, box.y + ok.y);
  EXPECT_EQ(pet.Wait(kLimitMs), 0);
}

}  // namespace
