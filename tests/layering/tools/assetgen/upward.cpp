// The asset generator stands on the builder library and the platform, and renders fonts with FreeType;
// planted fault: it reaches the framework.
#include <ft2build.h>
#include "platform/qx_blob.h"
#include "tools/lib/resbuild.h"
#include "framework/qxf_form.h"
