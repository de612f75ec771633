/*
 * Turns a Windows-style name into a Linux path. Backslashes become slashes and a leading drive
 * letter is dropped in favour of the root. A name that exists as written is returned at once.
 * Otherwise the components are walked from the root or the current folder, keeping a component
 * that exists as written, else the first directory entry equal to it without regard to case. Once
 * a component matches nothing, it and the rest are appended unchanged.
 */
#include "platform/win/path_map.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string ToSlashes(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  // "C:/..." names the root of a drive: here, the file system root.
  if (out.size() >= 2 && out[1] == ':' &&
      ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z'))) {
    // With the drive letter gone, the name is made absolute: "C:\x.swf" becomes "C:/x.swf" and
    // then "/x.swf", and "C:foo" becomes "/foo".
    out.erase(0, 2);
    if (out.empty() || out[0] != '/') out.insert(0, "/");
  }
  return out;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  // Repeated and trailing slashes give no empty components, so "/a//b/" splits into "a" and "b";
  // the leading slash is carried by the caller's absolute flag.
  for (char c : path) {
    if (c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The entry of folder whose name equals component without regard to case, or empty.
std::string FindCaseless(const std::string& folder, const std::string& component) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  // When several entries differ only in case, the first one readdir returns wins, so the choice
  // follows the directory's order.
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string ResolveWindowsPath(const std::string& name) {
  const std::string direct = ToSlashes(name);
  if (direct.empty() || Exists(direct)) return direct;

  const bool absolute = direct[0] == '/';
  const std::vector<std::string> components = SplitComponents(direct);
  std::string resolved = absolute ? "/" : "";
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string match = component;
    // "." and ".." are kept as written and never searched for, since every folder has them.
    if (component != "." && component != ".." && !Exists(Join(resolved, component))) {
      match = FindCaseless(resolved.empty() ? "." : resolved, component);
      // Not there in any case: the rest stays as written, so that it can be created.
      if (match.empty()) {
        // For example, "Data/new/f.txt" with a folder "data" but no "new" in any case gives
        // "data/new/f.txt".
        for (size_t j = i; j < components.size(); ++j) resolved = Join(resolved, components[j]);
        return resolved;
      }
    }
    resolved = Join(resolved, match);
  }
  return resolved;
}
