#pragma once
// The panels' tests: every picture the mission, task and match panels fetch, with sizes of their own,
// registered with the recording fake engine.

#include <string>
#include <vector>

#include "tests/seats/seat_test_support.h"

std::vector<PictureSpec> PanelPictures();

// The pictures of that name among those drawn, in order.
std::vector<Drawn> Named(const std::vector<Drawn>& drawn, const std::string& name);
