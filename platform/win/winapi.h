#pragma once
// The Windows calls of the system, declared by this layer under their Windows names.

#include "platform/win/wintypes.h"
#include "platform/win/win_kernel.h"
#include "platform/win/win_window.h"
#include "platform/win/win_dc.h"
#include "platform/win/win_clipboard.h"
#include "platform/win/win_file.h"
#include "platform/win/win_profile.h"
#include "platform/win/win_text.h"
#include "platform/win/win_time.h"
#include "platform/win/win_mapping.h"
#include "platform/win/win_module.h"
#include "platform/win/win_shell.h"
#include "platform/win/win_accelerator.h"
#include "platform/win/win_dialog.h"
#include "platform/win/win_icon.h"
#include "platform/win/win_thread.h"
