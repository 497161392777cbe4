#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct FormCase;

// The volume fields before one command (计算, 累加, 新建), with the pages the last Calculate had
// counted into them then. 新建 also keeps the whole form it cleared.
struct VolumeStep
{
    QString command;
    QString shell;
    QString tube;
    QList<int> counted;
    std::shared_ptr<const FormCase> form;
    QString casePath;      // the form's file, with the form
    QByteArray savedState; // what that file held then (CaseState), to tell the form's changes
};

// The steps Ctrl+Z goes back through, the newest last, several deep.
class CVolumeUndo
{
public:
    static constexpr int kDepth = 50;

    // Keeps `before` when the command changed a volume field (Enter runs Calculate from every
    // field: a run that changes nothing is no step to undo) or cleared the form.
    void Keep(VolumeStep before, const QString& shellNow, const QString& tubeNow);
    // The newest step, taken off; none when there is nothing to undo.
    std::optional<VolumeStep> TakeLast();
    bool IsEmpty() const { return m_steps.isEmpty(); }
    void Clear() { m_steps.clear(); }

private:
    QList<VolumeStep> m_steps;
};
