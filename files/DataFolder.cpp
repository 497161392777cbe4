#include "files/DataFolder.h"

#include <cstdlib>
#include <string>

std::filesystem::path DataFolder(const EnvironmentLookup& env, DataFolderRules rules,
                                 DataFolderMode mode)
{
    const bool test = mode == DataFolderMode::Test;
    std::filesystem::path folder;
    switch (rules) {
    case DataFolderRules::Unix:
        folder = test ? std::filesystem::path() : env("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is invalid by the base-directory rules and is passed over
        // (a POSIX path, whatever system the rules are applied on).
        if (folder.empty() || folder.native().front() != '/') {
            folder = env("HOME");
            if (!folder.empty())
                folder /= test ? ".qttest/share" : ".local/share";
        }
        break;
    case DataFolderRules::Windows:
        folder = env("LOCALAPPDATA");
        if (!folder.empty() && test)
            folder /= "qttest";
        break;
    case DataFolderRules::Mac:
        folder = env("HOME");
        if (!folder.empty())
            folder /= test ? ".qttest/Application Support" : "Library/Application Support";
        break;
    }
    if (folder.empty())
        return {};
    return folder / "Orvane";
}

std::filesystem::path DataFolder(DataFolderMode mode)
{
#if defined(_WIN32)
    // The wide environment: a narrow one would go through the ANSI code page and lose every
    // character of a user's name outside it.
    const auto env = [](const char* name) -> std::filesystem::path {
        const std::string narrow(name);
        const std::wstring wide(narrow.begin(), narrow.end());
        const wchar_t* value = _wgetenv(wide.c_str());
        return value ? std::filesystem::path(value) : std::filesystem::path();
    };
    return DataFolder(env, DataFolderRules::Windows, mode);
#else
    const auto env = [](const char* name) -> std::filesystem::path {
        const char* value = std::getenv(name);
        return value ? std::filesystem::path(value) : std::filesystem::path();
    };
#if defined(__APPLE__)
    return DataFolder(env, DataFolderRules::Mac, mode);
#else
    return DataFolder(env, DataFolderRules::Unix, mode);
#endif
#endif
}
