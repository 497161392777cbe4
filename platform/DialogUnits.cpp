#include "platform/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QtEndian>

#include <cmath>

#include "platform/Fonts.h"

const QString& BaseUnitLetters()
{
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return letters;
}

namespace {

int Rounded(int letters) { return (letters / 26 + 1) / 2; }

// The bundled regular face, as cut by resources/fonts/make-ui-face.sh: its letters' advances
// add up to kLetterAdvances units of its em, and the kerning between neighbours in A-Z a-z to
// kLetterKerning (read off the toolkit's own shaping at 1000 px, where a unit is a pixel). A face
// cut again with other metrics no longer matches and is measured; test_dialog compares both
// ways at every size.
constexpr int kLetterAdvances = 30315;
constexpr int kLetterKerning = -192;

// Reads an unsigned 16-bit value of a font table; false past its end.
bool Read16(const QByteArray& table, qsizetype at, int* value)
{
    if (at < 0 || at + 2 > table.size())
        return false;
    *value = qFromBigEndian<quint16>(table.constData() + at);
    return true;
}

} // namespace

int LetterWidthMeasured(const QFontMetrics& fm)
{
    return Rounded(fm.horizontalAdvance(BaseUnitLetters()));
}

std::optional<int> LetterWidthFromFace(const QFont& font)
{
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0
        || font.capitalization() != QFont::MixedCase
        || (font.stretch() != QFont::AnyStretch && font.stretch() != QFont::Unstretched))
        return std::nullopt;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.familyName().compare(BundledUiFace(), Qt::CaseInsensitive) != 0
        || raw.style() != QFont::StyleNormal || raw.weight() != QFont::Normal)
        return std::nullopt;
    int unitsPerEm = 0;
    int longMetrics = 0;
    const QByteArray hmtx = raw.fontTable("hmtx");
    if (!Read16(raw.fontTable("head"), 18, &unitsPerEm) || unitsPerEm <= 0
        || !Read16(raw.fontTable("hhea"), 34, &longMetrics) || longMetrics <= 0)
        return std::nullopt;
    const QString& letters = BaseUnitLetters();
    const QList<quint32> glyphs = raw.glyphIndexesForString(letters);
    if (glyphs.size() != letters.size())
        return std::nullopt;
    const double px = raw.pixelSize();
    int total = 0;
    int probe = -1;
    double probeAdvance = 0;
    double probeOff = 0;
    for (int i = 0; i < glyphs.size(); ++i) {
        // A glyph past the long metrics has the last one's advance.
        const qsizetype entry = qMin<qsizetype>(glyphs[i], longMetrics - 1);
        int advance = 0;
        if (glyphs[i] == 0 || !Read16(hmtx, 4 * entry, &advance))
            return std::nullopt;
        total += advance;
        const double inPixels = advance * px / unitsPerEm;
        const double off = std::abs(inPixels - std::round(inPixels));
        if (off > probeOff) {
            probe = i;
            probeAdvance = inPixels;
            probeOff = off;
        }
    }
    if (total != kLetterAdvances || probe < 0 || probeOff < 0.25)
        return std::nullopt;
    // The letter farthest from a whole pixel, measured: hinted to whole pixels it would show
    // that the toolkit does not take the face's advances as they are.
    if (std::abs(QFontMetricsF(font).horizontalAdvance(letters.at(probe)) - probeAdvance)
        > 1.0 / 32)
        return std::nullopt;
    // The toolkit adds the advances in 1/64 px, each cut down, and rounds the sum: within 52/64
    // px below the exact total and half a pixel either side of it.
    const double exact = (total + (font.kerning() ? kLetterKerning : 0)) * px / unitsPerEm;
    const int low = Rounded(static_cast<int>(std::floor(exact - 1.5)));
    const int high = Rounded(static_cast<int>(std::ceil(exact + 1.0)));
    if (low != high)
        return std::nullopt;
    return low;
}

int DialogBaseUnitWidth(const QFont& font, const QFontMetrics& fm)
{
    static QHash<QString, int> known;
    const QString key = font.key() + QLatin1Char('@') + QString::number(fm.fontDpi());
    auto it = known.constFind(key);
    if (it == known.constEnd()) {
        const std::optional<int> fromFace = LetterWidthFromFace(font);
        it = known.insert(key, fromFace ? *fromFace : LetterWidthMeasured(fm));
    }
    return *it;
}
