#pragma once

#include "platform/win32.h"

// The module instance, saved by WinMain before anything else; it creates the
// histogram windows and runs the InputBox dialog.
extern HINSTANCE AppInstance;
