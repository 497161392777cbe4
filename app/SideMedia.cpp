/*
 * Keeps the media of the shell and tube sides and decides when a change of group strips or drops
 * them. Each side is an optional first medium plus a list of additions, and the list is filled
 * only while the first is set, so testing the first alone tells whether a side has media. Picks
 * and additions fill this state; group changes then compare the side's highest group with the new
 * one. Describe turns what is left into display text.
 */
#include "app/SideMedia.h"

#include <QStringList>

#include <algorithm>

#include "media/MediumLookUp.h"
#include "platform/Text.h"

namespace {

std::vector<ChamberMedium> All(const std::optional<ChamberMedium>& first,
                               const std::vector<ChamberMedium>& added)
{
    std::vector<ChamberMedium> all;
    if (first)
        all.push_back(*first);
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

void Add(std::optional<ChamberMedium>& first, std::vector<ChamberMedium>& added,
         const ChamberMedium& medium)
{
    if (!first) {
        first = medium;
        return;
    }
    // The first medium lives outside the list, so it needs its own comparison.
    if (*first == medium || std::find(added.begin(), added.end(), medium) != added.end())
        return;
    added.push_back(medium);
}

// The media by name only: a group chosen by hand is the chamber's, whatever they would give.
void KeepByName(std::optional<ChamberMedium>& first, std::vector<ChamberMedium>& added)
{
    const auto named = [](const ChamberMedium& m) { return ChamberMedium{m.name}; };
    if (first)
        first = named(*first);
    std::vector<ChamberMedium> kept;
    // Stripped to names, entries that differed only in their grading become duplicates, so names
    // alone are compared: first A with added B, A, B leaves A and B.
    for (const ChamberMedium& m : added)
        if (!(first && first->name == m.name)
            && std::none_of(kept.begin(), kept.end(),
                            [&m](const ChamberMedium& k) { return k.name == m.name; }))
            kept.push_back(named(m));
    added = std::move(kept);
}

} // namespace

void CSideMedia::PickShell(const ChamberMedium& medium)
{
    m_shell = medium;
    // A pick replaces the whole mixture; additions left behind would still count towards the
    // side's group.
    m_shellAdded.clear();
}

void CSideMedia::PickTube(const ChamberMedium& medium)
{
    m_tube = medium;
    m_tubeAdded.clear();
}

void CSideMedia::AddShell(const ChamberMedium& medium) { Add(m_shell, m_shellAdded, medium); }
void CSideMedia::AddTube(const ChamberMedium& medium) { Add(m_tube, m_tubeAdded, medium); }

void CSideMedia::AddToTubeMixture(const ChamberMedium& medium, bool sidesApart)
{
    // With shell A + B, adding C gives the tube A + B + C. `sidesApart` must be read before the
    // caller moves the tube selector.
    if (!sidesApart)
        for (const ChamberMedium& m : ShellMedia())
            AddTube(m);
    AddTube(medium);
}

std::vector<ChamberMedium> CSideMedia::ShellMedia() const { return All(m_shell, m_shellAdded); }
std::vector<ChamberMedium> CSideMedia::TubeMedia() const { return All(m_tube, m_tubeAdded); }

MediumGroup CSideMedia::HighestGroup(const std::vector<ChamberMedium>& media)
{
    MediumGroup best = MediumGroup::None;
    // First replaces anything, Second only an unchosen group: Second, First, Second ends at First.
    for (const ChamberMedium& m : media)
        if (m.group == MediumGroup::First || (m.group == MediumGroup::Second && !IsChosen(best)))
            best = m.group;
    return best;
}

void CSideMedia::GroupPicked(MediumGroup group)
{
    // A medium whose group matches the one reported stays; the tube side is untouched.
    if (m_shell && HighestGroup(ShellMedia()) != group) {
        m_shell.reset();
        m_shellAdded.clear();
    }
}

void CSideMedia::ShellGroupChosenByHand(const std::u16string& typed)
{
    if (!m_shell && !typed.empty())
        m_shell = ChamberMedium{typed};
    KeepByName(m_shell, m_shellAdded);
}

void CSideMedia::TubeSelectorChosenByHand(MediumGroup selectorGroup)
{
    // Back to 同壳程: the tube side holds the shell's medium again.
    if (!IsChosen(selectorGroup)) {
        m_tube.reset();
        m_tubeAdded.clear();
    } else if (m_tube && HighestGroup(TubeMedia()) != selectorGroup) {
        KeepByName(m_tube, m_tubeAdded);
    }
}

void CSideMedia::Clear()
{
    m_shell.reset();
    m_tube.reset();
    m_shellAdded.clear();
    m_tubeAdded.clear();
}

CSideMedia::Line CSideMedia::Describe(bool sidesApart) const
{
    const auto names = [](const std::vector<ChamberMedium>& media) {
        QStringList parts;
        for (const ChamberMedium& m : media)
            parts << Q(MediumText(m));
        return parts.join(QStringLiteral(" + "));
    };
    QStringList sides;
    // While the sides share a medium, only the shell's media are read.
    if (!sidesApart) {
        if (m_shell)
            sides << QString::fromUtf16(u"介质: ") + names(ShellMedia());
    } else {
        if (m_shell)
            sides << QString::fromUtf16(u"壳程介质: ") + names(ShellMedia());
        if (m_tube)
            sides << QString::fromUtf16(u"管程介质: ") + names(TubeMedia());
    }
    // Both names rarely fit the line: the tooltip has them whole, a side a line.
    return {sides.join(QString::fromUtf16(u"；")), sides.join(QLatin1Char('\n'))};
}
