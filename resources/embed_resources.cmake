# Writes a C++ source that holds the resource script and its identifier
# header as text: EmbeddedResourceScript() and EmbeddedResourceIds().
file(READ ${SCRIPT} script)
file(READ ${IDS} ids)
file(WRITE ${OUTPUT}
"// Generated from resources/colorop.rc and resources/resource.h.\n"
"#include \"platform/core/embedded_resources.h\"\n"
"const char* EmbeddedResourceScript() { return R\"colorop_rc(${script})colorop_rc\"; }\n"
"const char* EmbeddedResourceIds() { return R\"colorop_rc(${ids})colorop_rc\"; }\n")
