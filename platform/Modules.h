#pragma once

#include <QString>
#include <QtGlobal>

// Code that the program loads on first use from a module of its own, so that the library it
// needs stays out of every start (where the build makes modules; see the top CMakeLists). Answers
// the function `symbol` of the module, from its installed place relative to the program
// (`fromProgram`), or, only for a program that lies in the build tree itself, from the build tree
// (`inBuildTree`), so that an installed program never loads code from a folder named after the
// machine it was built on. Null when neither place holds it.
QFunctionPointer ResolveModuleFunction(const QString& fromProgram, const QString& inBuildTree,
                                       const char* symbol);
