#pragma once

// The first thing the program asks a module of its own, before it looks up anything else in it:
// the module's name, the program version it was built with and the version of the calls between
// the two. A module that does not answer all three as expected is not used.
// 2: the print entry takes its painter as a std::function.
constexpr int kVescatModuleAbi = 2;
using VescatModuleAbiFunction = int (*)(const char** name, const char** version);
#define VESCAT_MODULE_ABI_SYMBOL "VescatModuleAbi"
