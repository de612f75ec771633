#pragma once
// The image of a skinned widget: loaded through Guichan's image loader (the engine's, once GuiRoot is
// set up) and owned by the widget.

#include <guichan/image.hpp>

#include <memory>
#include <string>

using SkinImage = std::unique_ptr<gcn::Image>;

// Throws gcn::Exception when the file cannot be loaded.
inline SkinImage LoadSkinImage(const std::string& file) {
  return SkinImage(gcn::Image::load(file, true));
}
