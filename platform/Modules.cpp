/*
 * Finds, checks and loads the program's own modules. ResolveModuleFunction picks the folder and
 * its root; LoadModuleFunction then checks the path before the library is opened, since loading
 * alone already runs the library's initialisers, and asks for the wanted symbol only after the ABI
 * answer matches. The steps hand each other a reason as text, empty meaning success, and a refusal
 * ends as one log line and a null pointer.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

#include <cstring>

#include "VescatVersion.h"
#include "platform/ModuleAbi.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <link.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcModules, "vescat.modules", QtInfoMsg)

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

bool IsUnder(const QString& path, const QString& root)
{
    // The slash makes whole path parts match: under the root "/a/build" lies "/a/build/bin" but
    // not "/a/build2". The root "/" already ends in one and gets no second.
    return path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + '/');
}

#ifndef _WIN32
// Empty when the entry belongs to the user or to root, is of the kind asked for and no one else
// may write it.
QString EntryReason(const QString& path, bool folder)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be looked at").arg(path);
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return QStringLiteral("%1 is not a %2").arg(path, folder ? "folder" : "regular file");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 may be written by others").arg(path);
    return {};
}
#endif

// True when `address` lies in an executable part of a loaded object: a symbol that names data
// would crash the call.
bool IsCode(const void* address)
{
#if defined(__linux__)
    struct Query
    {
        const void* address;
        bool code = false;
    } query{address};
    // Visits the loaded objects until the callback returns non-zero. An address found in no loaded
    // segment leaves `code` false.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* q = static_cast<Query*>(data);
            const auto a = reinterpret_cast<ElfW(Addr)>(q->address);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                const ElfW(Addr) start = info->dlpi_addr + ph.p_vaddr;
                // Segment addresses in the headers are relative to where the object was loaded, so
                // that base is added first: with base 0x7000, p_vaddr 0x1000 and p_memsz 0x200 the
                // segment covers 0x8000 up to 0x81ff.
                if (ph.p_type == PT_LOAD && a >= start && a < start + ph.p_memsz) {
                    q->code = (ph.p_flags & PF_X) != 0;
                    return 1;
                }
            }
            return 0;
        },
        &query);
    return query.code;
#else
    return address != nullptr;
#endif
}

} // namespace

ModuleFolder ModuleFolderFor(const QString& programDir, const QString& buildRoot,
                             const QString& buildModules, const QString& installed)
{
    const QString root = Canonical(buildRoot);
    const QString here = Canonical(programDir);
    // A path that does not exist has an empty canonical form, so on a machine without the build
    // tree the installed folder is taken.
    if (!root.isEmpty() && !here.isEmpty() && IsUnder(here, root))
        return {buildModules, root};
    return {installed, QStringLiteral("/")};
}

QString UntrustedModuleReason(const QString& file, const QString& root)
{
#ifdef _WIN32
    Q_UNUSED(file);
    Q_UNUSED(root);
    return {};
#else
    // Links are resolved first: what is checked is where the bytes are.
    const QString real = Canonical(file);
    const QString top = Canonical(root);
    if (real.isEmpty())
        return QStringLiteral("%1 is missing").arg(file);
    // The file has to lie strictly below the root. The climb further down relies on this too:
    // starting at the file's folder it is bound to meet `top`, which is its only successful way
    // out.
    if (top.isEmpty() || !IsUnder(real, top) || real == top)
        return QStringLiteral("%1 lies outside %2").arg(real, root);
    if (QString why = EntryReason(real, false); !why.isEmpty())
        return why;
    // Folders count as much as the file, because whoever may write a folder can replace what is in
    // it. For /a/b/m.so with the root /a the checks are m.so, /a/b and /a, the root included.
    QString folder = QFileInfo(real).path();
    for (;;) {
        if (QString why = EntryReason(folder, true); !why.isEmpty())
            return why;
        if (folder == top)
            return {};
        folder = QFileInfo(folder).path();
    }
#endif
}

QFunctionPointer LoadModuleFunction(const QString& file, const QString& root, const char* name,
                                    const char* symbol, QString* why)
{
    *why = UntrustedModuleReason(file, root);
    if (!why->isEmpty())
        return nullptr;
    QLibrary library(file);
    if (!library.load()) {
        *why = library.errorString();
        return nullptr;
    }
    const auto abi =
        reinterpret_cast<VescatModuleAbiFunction>(library.resolve(VESCAT_MODULE_ABI_SYMBOL));
    // Null beforehand, so that a module which leaves either one unset is refused before strcmp
    // reads it.
    const char* named = nullptr;
    const char* version = nullptr;
    QFunctionPointer f = nullptr;
    if (!abi || !IsCode(reinterpret_cast<const void*>(abi)))
        *why = QStringLiteral("%1 does not answer " VESCAT_MODULE_ABI_SYMBOL).arg(file);
    else if (abi(&named, &version) != kVescatModuleAbi || !named || !version
             || std::strcmp(named, name) != 0 || std::strcmp(version, VESCAT_VERSION) != 0)
        *why = QStringLiteral("%1 is not %2 of version " VESCAT_VERSION).arg(file, name);
    else if (!(f = library.resolve(symbol)) || !IsCode(reinterpret_cast<const void*>(f)))
        *why = QStringLiteral("%1 has no function %2").arg(file, symbol);
    // The refusals after a successful load meet here and unload the library. On success it stays
    // loaded, as QLibrary's destructor does not unload, and the returned pointer remains usable
    // after `library` is gone.
    if (!why->isEmpty()) {
        library.unload();
        return nullptr;
    }
    return f;
}

QFunctionPointer ResolveModuleFunction(const char* name, const QString& fileName,
                                       const char* symbol)
{
#if defined(VESCAT_MODULE_BUILD_DIR) && defined(VESCAT_MODULE_INSTALLED_DIR)
    const ModuleFolder place = ModuleFolderFor(
        QCoreApplication::applicationDirPath(), QStringLiteral(VESCAT_BUILD_ROOT),
        QStringLiteral(VESCAT_MODULE_BUILD_DIR), QStringLiteral(VESCAT_MODULE_INSTALLED_DIR));
    QString why;
    if (QFunctionPointer f = LoadModuleFunction(place.folder + QLatin1Char('/') + fileName,
                                                place.trustRoot, name, symbol, &why))
        return f;
    qCInfo(lcModules).noquote() << "module" << name << "not loaded:" << why;
    return nullptr;
#else
    Q_UNUSED(name);
    Q_UNUSED(fileName);
    Q_UNUSED(symbol);
    return nullptr;
#endif
}
