#pragma once

#include <QString>

// Maps the templates' faces ("MS Shell Dlg", "Microsoft Sans Serif") and the chart's "宋体" to
// Simplified Chinese faces that are installed, so the windows look the same in every locale.
// Call once after the application object exists.
void InstallFontSubstitutions();

// The installed face that stands in for "宋体" (Latin glyphs exactly half the em).
QString SongFace();
