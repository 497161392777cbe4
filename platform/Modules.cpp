#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QFunctionPointer ResolveModuleFunction(const QString& fromProgram, const QString& inBuildTree,
                                       const char* symbol)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList paths{QDir(programDir).filePath(fromProgram)};
#ifdef VESCAT_BUILD_ROOT
    const QString buildRoot = QDir(QStringLiteral(VESCAT_BUILD_ROOT)).canonicalPath();
    const QString here = QDir(programDir).canonicalPath();
    if (!buildRoot.isEmpty()
        && (here == buildRoot || here.startsWith(buildRoot + QLatin1Char('/'))))
        paths << inBuildTree;
#else
    Q_UNUSED(inBuildTree)
#endif
    for (const QString& path : paths)
        if (QFunctionPointer f = QLibrary::resolve(path, symbol))
            return f;
    return nullptr;
}
