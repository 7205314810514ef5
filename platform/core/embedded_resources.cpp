/*
 * Parsing happens inside a static's initializer, so the first call does the work and a failed
 * parse is not repeated later.
 */
#include "platform/core/embedded_resources.h"

#include <cstdio>

const ResourceScript& ApplicationResources() {
    static const ResourceScript resources = [] {
        try {
            return ParseResourceScript(EmbeddedResourceScript(), EmbeddedResourceIds());
        } catch (const ResourceScriptError& error) {
            std::fprintf(stderr, "colorop: %s\n", error.what());
            return ResourceScript{};
        }
    }();
    return resources;
}
