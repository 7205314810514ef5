// The application's resource script, embedded as text by the resources
// library that the program links.
#pragma once

#include "platform/core/resource_script.h"

const char* EmbeddedResourceScript();
const char* EmbeddedResourceIds();

// The embedded script, parsed once. A script that does not parse is
// reported on stderr and reads as empty: no menus, no dialogs.
const ResourceScript& ApplicationResources();
