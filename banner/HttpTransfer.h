#pragma once

#include <QString>

#include <string>

#ifdef VESCAT_HTTP_BUILDING_MODULE
#define VESCAT_HTTP_EXPORT Q_DECL_EXPORT
#else
#define VESCAT_HTTP_EXPORT
#endif

// The banner request's transfer, the one user of Qt's network library (HttpGetText describes what
// it gives). Where the build makes it a module of its own, the program loads it when the banner
// worker first asks for a page, so that the network library and what that needs are not loaded at
// every start; otherwise it is linked in. Unmangled, so that the module can be asked for it by
// name.
extern "C" VESCAT_HTTP_EXPORT void VescatHttpGetText(const QString& url, int timeoutMs,
                                                     qint64 maxBytes, std::u16string& out);
