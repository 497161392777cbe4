/*
 * Builds the texts of the last-command note by joining a side's name, volume texts and fixed
 * wording, with no state of its own. SideNote spells out a signed sum; the other functions each
 * say one thing, with separate wording for an empty volume. Volumes that come as strings are shown
 * as given, while the earlier value and the terms are formatted to one decimal.
 */
#include "app/CommandNote.h"

#include <cmath>

#include "classify/NumberText.h"
#include "platform/Text.h"

namespace {

// The sign is dropped because SideNote writes it as the operator: -831.6 becomes "831.6" after a
// minus.
QString Litres(double value) { return Q(FormatOneDecimal(std::fabs(value))); }

QString Restored(std::u16string_view side, const QString& text)
{
    return Q(side)
           + (text.isEmpty() ? QString::fromUtf16(u"恢复为空")
                             : QString::fromUtf16(u"恢复为 ") + text + QStringLiteral(" L"));
}

} // namespace

QString SideNote(std::u16string_view side, const QString& written, std::optional<double> before,
                 const std::vector<VolumeTerm>& terms)
{
    QString note =
        Q(side) + u' '
        + (written.isEmpty() ? QString::fromUtf16(u"清空") : written + QStringLiteral(" L"));
    // With neither terms nor an earlier value there is no sum to show, so the note ends without an
    // equals sign.
    if (terms.empty() && !before)
        return note;
    note += QStringLiteral(" = ");
    bool first = true;
    if (before) {
        note += QString::fromUtf16(u"原 ") + Q(FormatOneDecimal(*before));
        if (terms.empty())
            note += QString::fromUtf16(u"（本页没有体积）");
        // The earlier value takes the first place, so the first term gets a spaced operator: 100
        // with terms 50 and -20 reads "原 100.0 + … 50.0 − … 20.0".
        first = false;
    }
    for (const VolumeTerm& t : terms) {
        const bool minus = t.litres < 0;
        if (first)
            note += minus ? QString::fromUtf16(u"\u2212") : QString();
        else
            note += minus ? QString::fromUtf16(u" \u2212 ") : QStringLiteral(" + ");
        note += Q(t.name) + u' ' + Litres(t.litres);
        first = false;
    }
    return note;
}

QString KeptVolumeNote(std::u16string_view side, const QString& kept)
{
    return Q(side)
           + (kept.isEmpty() ? QString::fromUtf16(u" 未填")
                             : QString::fromUtf16(u" 保留 ") + kept + QStringLiteral(" L"))
           + QString::fromUtf16(u"（各页没有") + Q(side) + QString::fromUtf16(u"容积）");
}

QString TypedVolumeNote(std::u16string_view side, const QString& typed)
{
    return QString::fromUtf16(u"手动输入: ") + Q(side) + QString::fromUtf16(u"容积")
           + (typed.isEmpty() ? QString::fromUtf16(u" 已清空")
                              : u' ' + typed + QStringLiteral(" L"));
}

QString UndoNote(const QString& command, const QString& shell, const QString& tube)
{
    return QString::fromUtf16(u"撤销 ") + command + QStringLiteral(": ") + Restored(u"壳程", shell)
           + u'，' + Restored(u"管程", tube);
}
