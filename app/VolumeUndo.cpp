/*
 * Keeps the undo steps as a bounded stack: the newest is taken from the end, and a 51st pushes out
 * the oldest.
 */
#include "app/VolumeUndo.h"

void CVolumeUndo::Keep(VolumeStep before, const QString& shellNow, const QString& tubeNow)
{
    if (!before.form && before.shell == shellNow && before.tube == tubeNow)
        return;
    m_steps.append(std::move(before));
    if (m_steps.size() > kDepth)
        m_steps.removeFirst();
}

std::optional<VolumeStep> CVolumeUndo::TakeLast()
{
    if (m_steps.isEmpty())
        return std::nullopt;
    return m_steps.takeLast();
}
