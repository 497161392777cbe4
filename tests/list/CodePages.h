#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// Wine has no GB18030 code page (54936), which Windows itself has and the list reader uses there.
inline bool SystemDecodesGb18030()
{
#ifdef _WIN32
    return IsValidCodePage(54936);
#else
    return true;
#endif
}
