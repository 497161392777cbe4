// Stand-ins for a module of the program, each built with one fault (tests/platform/CMakeLists).
#include <QtGlobal>

#include "VescatVersion.h"
#include "platform/ModuleAbi.h"

#ifndef FIXTURE_VERSION
#define FIXTURE_VERSION VESCAT_VERSION
#endif
#ifndef FIXTURE_ABI
#define FIXTURE_ABI kVescatModuleAbi
#endif

extern "C" {

#if defined(FIXTURE_ABI_IS_DATA)
// A lookup by name finds this symbol as in a sound module, but it leads to an array of numbers,
// not to a function.
Q_DECL_EXPORT int VescatModuleAbi[4] = {1, 2, 3, 4};
#elif !defined(FIXTURE_NO_ABI)
Q_DECL_EXPORT int VescatModuleAbi(const char** name, const char** version)
{
    *name = FIXTURE_NAME;
    *version = FIXTURE_VERSION;
    return FIXTURE_ABI;
}
#endif

#ifdef FIXTURE_ENTRY_IS_DATA
Q_DECL_EXPORT int VescatFixtureEntry[4] = {1, 2, 3, 4};
#else
// The fixed result lets a caller tell that this function really ran.
Q_DECL_EXPORT int VescatFixtureEntry() { return 42; }
#endif
}
