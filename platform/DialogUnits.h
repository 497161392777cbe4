#pragma once

#include <optional>

class QFont;
class QFontMetrics;
class QString;

// The width of the dialog base unit: the mean advance of the 52 Latin letters A-Z a-z in a
// dialog's font, rounded as the platform does ((width / 26 + 1) / 2).

// Those letters, in that order.
const QString& BaseUnitLetters();

// The letters shaped and measured by the toolkit: the definition.
int LetterWidthMeasured(const QFontMetrics& fm);

// The same number taken from the face's own metrics tables, without loading the letters'
// glyphs (shaping them costs about as much as building a small page): only where that is sure to
// be what the measurement gives, that is for the bundled face, whose letters' advances and
// kerning are known, when the toolkit takes their advances unrounded from the face (not hinted
// to whole pixels) and the total is not near a rounding step. Nothing otherwise.
std::optional<int> LetterWidthFromFace(const QFont& font);

// For a dialog, whose font's metrics `fm` are: from the face where it can be, measured otherwise;
// once per face, size and resolution. The window's thread only.
int DialogBaseUnitWidth(const QFont& font, const QFontMetrics& fm);
