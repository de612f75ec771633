/*
 * Prepares a temporary game folder for tests by copying the raviv program into it. The content is
 * either the whole Raviv folder linked in, or a new Raviv folder holding links to every entry but
 * one.
 */
#include "tests/game_app/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "tests/support/program_folder.h"

namespace fs = std::filesystem;

namespace {

void Link(const fs::path& target, const fs::path& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  ASSERT_FALSE(error) << link << ": " << error.message();
}

}  // namespace

void MakeGameFolder(const std::string& folder, bool withContent) {
  std::error_code error;
  fs::copy_file(FromProgramFolder(RAVIV_PATH), fs::path(folder) / "raviv", error);
  ASSERT_FALSE(error) << error.message();
  if (withContent) Link(fs::path(FromProgramFolder(GAME_FOLDER)) / "Raviv", fs::path(folder) / "Raviv");
}

void MakeGameFolderWithout(const std::string& folder, const std::string& missing) {
  // A failed ASSERT inside a helper returns only from that helper; this wrapper also stops the
  // caller.
  ASSERT_NO_FATAL_FAILURE(MakeGameFolder(folder, false));
  const fs::path content = fs::path(folder) / "Raviv";
  std::error_code error;
  // create_directory returns false if Raviv already exists, so the folder must not already hold
  // content.
  ASSERT_TRUE(fs::create_directory(content, error)) << error.message();
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(FromProgramFolder(GAME_FOLDER)) / "Raviv")) {
    if (entry.path().filename() == missing) continue;
    ASSERT_NO_FATAL_FAILURE(Link(entry.path(), content / entry.path().filename()));
  }
}
