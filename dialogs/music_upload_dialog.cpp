#include "dialogs/music_upload_dialog.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "game/room/game_files.h"
#include "game/room/game_room.h"
#include "game/sound/sound_manager.h"
#include "platform/engine/packet_scramble.h"
#include "platform/win/path_map.h"
#include "platform/win/text_convert.h"
#include "platform/win/winapi.h"

namespace {

const char kBackground[] = "Raviv\\images\\gui\\uploaddlg.packet";
const char kOkImage[] = "Raviv\\images\\gui\\BT_OK.packet";
const char kCancelImage[] = "Raviv\\images\\gui\\BT_CANCLE.packet";
const char kBrowseImage[] = "Raviv\\images\\gui\\btBrow.packet";
const char kHint[] = "点击'浏览'按钮,添加需要上传的mp3文件";

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File Open(const std::string& windowsPath, const char* mode) {
  return File(std::fopen(ResolveWindowsPath(windowsPath).c_str(), mode));
}

// The whole file; false when it cannot be read to its end.
bool ReadAll(FILE* file, std::vector<uint8_t>* bytes) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
  bytes->resize(static_cast<size_t>(size));
  return std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
}

// The path without the extension of its file name; npos when the file name has no ".".
size_t ExtensionAt(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string::npos;
  return dot;
}

// The chooser's answer as the player saw it: the program names files Windows style.
std::string AsChosen(const std::string& windowsPath) {
  std::string shown = windowsPath;
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  return shown;
}

std::string SlotFile(int slot) {
  char name[64];
  std::snprintf(name, sizeof name, "Raviv\\sounds\\bgm\\bgm%d.packet", slot);
  return GameFolderFile(name);
}

}  // namespace

MusicUploadDialog::MusicUploadDialog(GameRoom* owner, std::unique_ptr<UploadPrompts> desktop)
    : DialogFrame(owner), prompts(std::move(desktop)) {}

MusicUploadDialog::~MusicUploadDialog() = default;

bool MusicUploadDialog::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  if (!GuiReady()) return false;
  MakeSkinWindow(kBackground, true);
  okButton = MakeButton(kOkImage, 30, 80);
  cancelButton = MakeButton(kCancelImage, 205, 80);
  browseButton = MakeButton(kBrowseImage, 285, 28);
  pathLabel = std::make_unique<gcn::Label>(kHint);
  pathLabel->setSize(260, 30);
  pathLabel->setPosition(24, 28);
  window->add(pathLabel.get());
  AddHiddenToTop();
  return true;
}

void MusicUploadDialog::Show(bool show) {
  chosenPath.clear();
  if (pathLabel) pathLabel->setCaption(kHint);
  ShowWindow(show);
}

void MusicUploadDialog::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == browseButton.get()) {
    Browse();
  } else if (source == okButton.get()) {
    Upload();
  } else if (source == cancelButton.get()) {
    Close();
  }
}

// The chooser is modal on the engine thread: game commands arriving meanwhile wait for it. A chooser
// cancelled or ended without a file keeps the earlier choice.
void MusicUploadDialog::Browse() {
  GameRoom::HallMessageHold hold(room);
  std::string chosen = prompts->ChooseMp3();
  if (chosen.empty()) return;
  chosenPath = std::move(chosen);
  // The label shows text in the code page; the path stays in the file system's bytes.
  pathLabel->setCaption(winport::AnsiFromUtf8(AsChosen(chosenPath)));
}

void MusicUploadDialog::Upload() {
  Close();
  GameRoom::HallMessageHold hold(room);
  if (chosenPath.empty()) {
    prompts->Tell("未指定上传文件,操作失败!");
    return;
  }
  if (!ConvertToPacket(chosenPath)) {
    prompts->Tell("上传失败!");
    return;
  }
  prompts->Tell("上传成功!");
  SoundManager* sound = SoundManager::Instance();
  if (sound->LoadCustomMusic(false)) {
    sound->StopAll();
    sound->PlayNextMusic();
  }
}

bool MusicUploadDialog::ConvertToPacket(const std::string& path) {
  File source = Open(path, "rb");
  if (!source) {
    prompts->Tell("文件打开失败");
    return false;
  }
  const size_t dot = ExtensionAt(path);
  if (dot == std::string::npos) {
    prompts->Tell("文件名错误");
    return false;
  }
  const std::string output = path.substr(0, dot) + ".packet";
  std::vector<uint8_t> bytes;
  if (!ReadAll(source.get(), &bytes)) return false;
  source.reset();
  PacketScramble(bytes.data(), bytes.size());
  File target = Open(output, "wb");
  if (!target) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), target.get()) == bytes.size();
  if (std::fclose(target.release()) != 0 || !written) return false;

  int slot = SoundManager::Instance()->GetCustomCount() + 1;
  if (slot < 1 || slot > kSlots) slot = 1;
  if (!CopyFileA(output.c_str(), SlotFile(slot).c_str(), FALSE)) return false;
  char count[16];
  std::snprintf(count, sizeof count, "%d", slot);
  WritePrivateProfileStringA("Config", "count", count, GameFolderFile("Raviv\\sounds\\bgm\\config.ini").c_str());
  return true;
}
