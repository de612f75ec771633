#pragma once
// DirectDraw as a container hands it to a control on request: the ids only. No DirectDraw object is
// installed in this system, so CoCreateInstance of CLSID_DirectDraw answers REGDB_E_CLASSNOTREG, and the
// movie control never asks its site for one.

#include "platform/com/com_base.h"

extern const CLSID CLSID_DirectDraw;  // {D7B70EE0-4340-11CF-B063-0020AFC2CD35}
extern const IID IID_IDirectDraw3;    // {618F8AD4-8B7A-11D0-8FCC-00C04FD9189D}, also the service id
extern const IID IID_IDirectDraw4;    // {9C59509A-39BD-11D1-8C4A-00C04FD930C5}

class IDirectDraw4 : public IUnknown {};
