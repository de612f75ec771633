#pragma once
// A game folder of a test's own: a copy of raviv beside links into the generated content, so that what
// the game leaves beside itself (its log, a dump) is the test's. Failures are the test's fatal failures.

#include <string>

// The copy of raviv in `folder`, with the whole generated content beside it when withContent.
void MakeGameFolder(const std::string& folder, bool withContent);
// The copy of raviv in `folder` beside a content folder that has every entry of the generated one but
// `missing`.
void MakeGameFolderWithout(const std::string& folder, const std::string& missing);
