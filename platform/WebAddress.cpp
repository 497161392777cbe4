/*
 * Hands a web address to the opener that was set or, while there is none, to the desktop; both
 * calls share one static function object.
 */
#include "platform/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString&)>& Opener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}
} // namespace

void OpenWebAddress(const QString& address)
{
    if (Opener())
        Opener()(address);
    else
        QDesktopServices::openUrl(QUrl(address));
}

void SetWebAddressOpener(std::function<void(const QString&)> opener)
{
    Opener() = std::move(opener);
}

QString MakerSiteAddress() { return QStringLiteral(VESCAT_SITE_URL); }
