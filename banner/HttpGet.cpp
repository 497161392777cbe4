#include "banner/HttpGet.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "VescatVersion.h"
#include "banner/HttpTransfer.h"

namespace {

#ifdef VESCAT_HTTP_MODULE_FILE
using Transfer = void (*)(const QString&, int, qint64, std::u16string&);

// Where the module lies: beside the installed program, at the place the installation gives it;
// and in the build tree, but only for a program that lies in the build tree itself, so that an
// installed program never loads code from a folder named after the machine it was built on.
QStringList ModulePaths()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList paths{
        QDir(programDir)
            .filePath(QStringLiteral(VESCAT_HTTP_MODULE_FROM_BIN "/" VESCAT_HTTP_MODULE_FILE))};
    const QString buildRoot = QDir(QStringLiteral(VESCAT_BUILD_ROOT)).canonicalPath();
    const QString here = QDir(programDir).canonicalPath();
    if (!buildRoot.isEmpty()
        && (here == buildRoot || here.startsWith(buildRoot + QLatin1Char('/'))))
        paths << QStringLiteral(VESCAT_HTTP_MODULE_BUILD_DIR "/" VESCAT_HTTP_MODULE_FILE);
    return paths;
}

Transfer LoadTransfer()
{
    for (const QString& path : ModulePaths()) {
        if (auto transfer =
                reinterpret_cast<Transfer>(QLibrary::resolve(path, "VescatHttpGetText")))
            return transfer;
    }
    return nullptr;
}
#endif

} // namespace

QString BannerRequestPathAndQuery()
{
    return QStringLiteral("/ad/?soft=Vescat&tag=banner&ver=" VESCAT_VERSION "&time=20130925");
}

QString BannerRequestUrl()
{
    return QStringLiteral("http://") + QStringLiteral(VESCAT_BANNER_HOST)
           + BannerRequestPathAndQuery();
}

std::u16string HttpGetText(const QString& url, const HttpLimits& limits)
{
    std::u16string text = u"\r\r";
#ifdef VESCAT_HTTP_MODULE_FILE
    // Loaded by the first request and kept; without its module every request fails.
    static const Transfer transfer = LoadTransfer();
    if (transfer)
        transfer(url, limits.timeoutMs, limits.maxBytes, text);
#else
    VescatHttpGetText(url, limits.timeoutMs, limits.maxBytes, text);
#endif
    return text;
}
