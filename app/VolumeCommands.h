#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

#include "app/VolumeUndo.h"
#include "volumes/VolumePage.h"

class QLineEdit;

// The volume pages' shares summed in tab order; a page without a share (not a volume page, or
// one never shown) is none. A side's sum is there when some page named a part for it, and may end
// negative when the tubes displace more than the shell parts hold. `counted` gets the indexes of
// the pages that gave something.
VolumeContribution SumPageShares(const QList<std::optional<VolumeContribution>>& shares,
                                 QList<int>* counted = nullptr);

// A page's results beyond the number range, by the page's name.
struct NonFinitePage
{
    QString page;
    QStringList results;
};

// The note of a command refused because a result is beyond the number range ("计算: 未执行，
// 壳体页 筒体1容积 超出数值范围…"); empty when no page has such a result.
QString NonFiniteRefusal(const QString& command, const QList<NonFinitePage>& pages);

// 计算, 累加 and their undo: the volume pages' shares into the form's two volume fields, a note of
// what was written, and the steps Ctrl+Z goes back through. The window gives the pages and the two
// fields; a step that kept the whole form (新建) goes back to the window to load.
class CVolumeCommands : public QObject
{
    Q_OBJECT
public:
    // A tab of the form: its name and its volume page (none for the notes page).
    struct Page
    {
        QString name;
        CVolumePage* volumes = nullptr;
    };

    CVolumeCommands(QObject* parent, QLineEdit* shellVolume, QLineEdit* tubeVolume);
    void SetPages(QList<Page> pages) { m_pages = std::move(pages); }

    // 计算: every page's share in place of each side's volume; a side the pages give nothing keeps
    // what was typed for it.
    void Calculate();
    // 累加: the page at `index` added to both volumes.
    void Accumulate(int index);
    // Puts both volume fields back as they were before the last command that changed them.
    void Undo();

    // The volume fields before `command`, with the pages the last 计算 counted into them.
    VolumeStep StepBefore(const QString& command) const;
    // Keeps `before` for undo when the command changed a volume field or kept the form.
    void KeepStep(VolumeStep before);
    // The pages' shares summed; `counted` gets the pages that gave something.
    VolumeContribution PageShares(QList<int>* counted = nullptr) const;
    // Each side's VolumeDisagreement with its pages, the shell side first.
    QStringList Checks(double shellVolume, double tubeVolume) const;

    // A volume typed by hand no longer holds what 计算 counted.
    void VolumeTyped() { m_counted.clear(); }
    // A new form in the window: no steps back and nothing counted.
    void Forget();

signals:
    // What a command did, for the form's last-command note.
    void noted(const QString& note);
    // Undo reached a step that kept the whole form: the window puts it back.
    void formUndone(const VolumeStep& step);

private:
    // True, with a note, when a page among `pages` (all when empty) has a result beyond the
    // number range.
    bool RefusedForNonFinite(const QString& command, const QList<int>& pages);
    void SetVolume(QLineEdit* field, double value, bool blankWhenZero);

    QLineEdit* m_pShell;
    QLineEdit* m_pTube;
    QList<Page> m_pages;
    CVolumeUndo m_undo;
    // The pages whose shares the last 计算 put into the volume fields as they stand.
    QList<int> m_counted;
};
