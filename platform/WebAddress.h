#pragma once

#include <QString>

#include <functional>

// Opens a web address in the user's browser ("open" verb); the result is not examined.
void OpenWebAddress(const QString& address);

// Replaces the browser launch, for tests; an empty function restores it.
void SetWebAddressOpener(std::function<void(const QString&)> opener);

// The maker's web site address.
QString MakerSiteAddress();
