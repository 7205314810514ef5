#include "app/app_instance.h"

// Null until WinMain saves it; tests that run without the shell keep it so
// or set the platform's instance.
HINSTANCE AppInstance = nullptr;
