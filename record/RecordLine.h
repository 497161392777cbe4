#pragma once

#include <QString>

// One line of a design record: a named value with its unit in the label ("筒体1 内径 (mm)"), the
// value as the form shows it, and the reason of the field's mark where it has one (read only in
// part, beyond the range, at odds with the volume pages), so that the record flags it too.
struct RecordLine
{
    QString label;
    QString value;
    QString mark;

    bool operator==(const RecordLine&) const = default;
};
