#pragma once

#include <QString>

// One line of a design record: a named value with its unit in the label ("筒体1 内径 (mm)"), the
// value as the form shows it.
struct RecordLine
{
    QString label;
    QString value;

    bool operator==(const RecordLine&) const = default;
};
