#pragma once

#include <filesystem>
#include <functional>

// The one data folder of the program, where its own files live (the session, the banner cache,
// the kept user media), found the same way by the windows and by the command line: the system's
// per-user data location, then "Orvane". On Linux and other Unix systems $XDG_DATA_HOME when it
// is an absolute path, else $HOME/.local/share; on Windows %LOCALAPPDATA%; on macOS
// $HOME/Library/Application Support. These are the places Qt gives as its generic data location.
// Under Qt's test mode (a test's data kept apart from the user's) the folder moves as Qt moves
// it: "$HOME/.qttest/share", "%LOCALAPPDATA%/qttest", "$HOME/.qttest/Application Support".
// Empty when the environment names none of them.

enum class DataFolderRules { Unix, Windows, Mac };
enum class DataFolderMode { Normal, Test };

// A variable's value, empty when it is not set.
using EnvironmentLookup = std::function<std::filesystem::path(const char* name)>;

std::filesystem::path DataFolder(const EnvironmentLookup& env, DataFolderRules rules,
                                 DataFolderMode mode = DataFolderMode::Normal);
// The same for this system and its environment.
std::filesystem::path DataFolder(DataFolderMode mode = DataFolderMode::Normal);
