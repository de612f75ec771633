#include "platform/win/win_icon.h"

#include "platform/win/path_map.h"
#include "platform/win/program_resources.h"
#include "platform/win/runtime.h"

namespace {

constexpr uintptr_t kStockApplicationIcon = 32512;

struct IconResource {
  std::string picture;  // the Linux path
};

// A loaded icon's handle is its entry's address.
winport::ProgramResources<IconResource>& Icons() {
  static winport::ProgramResources<IconResource> icons;
  return icons;
}

std::string ProgramFolder() {
  const std::string program = winport::ProgramPath();
  return program.empty() ? "." : program.substr(0, program.rfind('/'));
}

}  // namespace

void InstallIconResource(WORD id, LPCSTR picture) {
  if (!picture) return;
  Icons().Install(id, IconResource{ResolveWindowsPath(ProgramFolder() + "/" + winport::Utf8FromAnsi(picture))});
}

// The program's own icons (its module, or a null instance as the program's), and the system's stock icon.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr && name == IDI_APPLICATION) return reinterpret_cast<HICON>(kStockApplicationIcon);
  if (winport::IsProgramModule(instance)) {
    if (const IconResource* icon = Icons().Find(name)) return reinterpret_cast<HICON>(const_cast<IconResource*>(icon));
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

std::string winport::IconPicture(HICON icon) {
  const IconResource* resource = Icons().Entry(icon);
  return resource ? resource->picture : std::string();
}
