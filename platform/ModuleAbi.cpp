// Built into every module of the program (cmake: vescat_add_module), with its target's name.
#include "platform/ModuleAbi.h"

#include <QtGlobal>

#include "VescatVersion.h"

extern "C" Q_DECL_EXPORT int VescatModuleAbi(const char** name, const char** version)
{
    *name = VESCAT_MODULE_NAME;
    *version = VESCAT_VERSION;
    return kVescatModuleAbi;
}
