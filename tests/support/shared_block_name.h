#pragma once
// A name for a named shared block (CreateFileMappingA) that no other run uses, and that leaves nothing
// behind. The pid alone is not enough: a run that was killed keeps its block in the system, and a later
// process with the same pid would find it there. When the object goes, the block of that name is removed,
// whoever made it: a hall or a game killed while holding it must not leave it for the next run.

#include <string>

class SharedBlockName {
 public:
  explicit SharedBlockName(const std::string& stem);
  ~SharedBlockName();
  SharedBlockName(const SharedBlockName&) = delete;
  SharedBlockName& operator=(const SharedBlockName&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};
