#pragma once

#include <QString>

#include <string>

// How long a banner request may take and how much of a reply is read; a server beyond either
// gives a failed request.
struct HttpLimits
{
    int timeoutMs = 10000;
    qint64 maxBytes = 64 * 1024;
};

// "/ad/?soft=Vescat&tag=banner&ver=4.1&time=20130925": program, feed kind, version (the
// program's own), build date.
QString BannerRequestPathAndQuery();
// The banner server's address: plain HTTP to the configured host with the path and query above.
QString BannerRequestUrl();

// GETs `url` through the system's proxy settings with the banner's header lines and gives the
// reply's lines, read in the local 8-bit encoding and joined by "\r\n". Redirects are followed up
// to five times, and only to the same scheme, host and port. Status other than 200 or an empty
// reply: empty text. A failed transfer (no server, a timeout, a reply beyond the size cap, a
// redirect elsewhere, the calling thread asked to stop): "\r\r". Neither carries the title marker.
// Runs its own event loop, so it may be called on any thread that has none running.
std::u16string HttpGetText(const QString& url, const HttpLimits& limits = {});
