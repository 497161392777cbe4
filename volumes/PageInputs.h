#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the user put into a volume page, as typed: the text of every field that takes typing and
// the state of every choice, by control number, and the U-bend page's grid rows (radius, count).
// Empty for a page whose controls were never built: it holds nothing but its defaults.
struct PageInputs
{
    QMap<int, QString> fields;
    QMap<int, bool> choices;
    QList<QStringList> rows;

    bool IsEmpty() const { return fields.isEmpty() && choices.isEmpty() && rows.isEmpty(); }
    bool operator==(const PageInputs&) const = default;
};
