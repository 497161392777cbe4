#pragma once

#include <QString>
#include <QtGlobal>

#include <type_traits>

// Code that the program loads on first use from a module of its own, so that the library it
// needs stays out of every start (where the build makes modules; see the top CMakeLists).
// A module is looked for in one folder only: `<build>/modules` for a program that lies in its
// build tree, else the installed library folder the program was built for (an absolute path, so
// that a copied program never looks beside itself). It is loaded only when the file and every
// folder from its own up to that root (the build tree, or `/`) belong to the user or to root and
// no one else may write them, and used only when it names itself, the program's version and the
// version of the calls between them (platform/ModuleAbi.h) and `symbol` is code.

// The function `symbol` of the module `name` (its target, "vescat_http"), in the file `fileName`
// of the program's module folder; null when it is missing or refused.
QFunctionPointer ResolveModuleFunction(const char* name, const QString& fileName,
                                       const char* symbol);

// The same, typed as the entry `Entry` is declared, so that a caller never casts and the name
// looked up is always the one whose type is used:
//     static const auto print = VESCAT_MODULE_ENTRY("vescat_print", file, VescatPrintWithDialog);
// Null when the module is missing or refused.
template <class Entry>
Entry ResolveModuleEntry(const char* name, const QString& fileName, const char* symbol)
{
    static_assert(std::is_pointer_v<Entry> && std::is_function_v<std::remove_pointer_t<Entry>>,
                  "a module's entry is a function");
    return reinterpret_cast<Entry>(ResolveModuleFunction(name, fileName, symbol));
}
#define VESCAT_MODULE_ENTRY(name, fileName, entry)                                                 \
    ResolveModuleEntry<decltype(&entry)>(name, QStringLiteral(fileName), #entry)

// The steps, each on its own for the tests.
struct ModuleFolder
{
    QString folder;    // where the modules are
    QString trustRoot; // up to where every folder is checked
};
// For a program in `programDir`: the build tree's modules when the program lies under
// `buildRoot`, else `installed` (both absolute).
ModuleFolder ModuleFolderFor(const QString& programDir, const QString& buildRoot,
                             const QString& buildModules, const QString& installed);
// Empty when `file` and every folder up to `root` may be trusted, else why not.
QString UntrustedModuleReason(const QString& file, const QString& root);
// Loads `file` when it may be trusted, checks its answer to the ABI question, then resolves
// `symbol` and checks that it is code. Null and `why` when not.
QFunctionPointer LoadModuleFunction(const QString& file, const QString& root, const char* name,
                                    const char* symbol, QString* why);
