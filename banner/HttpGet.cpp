/*
 * Composes the banner request's address from build-time constants and passes a GET to the transfer
 * function, linked in or looked up once in a module, a failed lookup being kept too.
 */
#include "banner/HttpGet.h"

#include "VescatVersion.h"
#include "banner/HttpTransfer.h"
#include "platform/Modules.h"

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
    // The failed-transfer answer, which stands when no transfer function was found.
    std::u16string text = u"\r\r";
#ifdef VESCAT_HTTP_MODULE_FILE
    // Loaded by the first request and kept; without its module every request fails.
    static const auto transfer =
        VESCAT_MODULE_ENTRY("vescat_http", VESCAT_HTTP_MODULE_FILE, VescatHttpGetText);
    if (transfer)
        transfer(url, limits.timeoutMs, limits.maxBytes, text);
#else
    VescatHttpGetText(url, limits.timeoutMs, limits.maxBytes, text);
#endif
    return text;
}
