#pragma once

#include <QList>

#include <optional>
#include <string>
#include <string_view>

#include "classify/Regulation.h"
#include "platform/Dialog.h"
#include "platform/Text.h"
#include "volumes/VolumeFormulas.h"

class QKeyEvent;

// What a volume page adds to the main form's two volumes, in litres: negative where the part
// displaces the shell side's contents. No value for a side the page leaves alone.
struct VolumeContribution
{
    std::optional<double> shell;
    std::optional<double> tube;
};

// One line of a design record: a named value with its unit in the label ("筒体1 内径 (mm)"), the
// value as the form shows it.
struct RecordLine
{
    QString label;
    QString value;

    bool operator==(const RecordLine&) const = default;
};

// A volume page of the main window's tab control. A left press on its empty background drags
// the main window; a right-button release there asks for the chart.
class CVolumePage : public CDialog
{
    Q_OBJECT
public:
    explicit CVolumePage(int templateId);

    // The page's share of both volumes, read from its own result fields as they show them, so
    // that what is summed is the one-decimal value the user sees.
    virtual VolumeContribution Contribution() const = 0;

    // The inner diameter, in millimetres, that decides whether the side this page describes is
    // wide enough for the regulation's scope; kDiameterNotKnown when the page has none filled.
    virtual double ScopeInnerDiameter() const { return kDiameterNotKnown; }

    // The page's named inputs and results for a design record, as its fields show them: the
    // filled fields and, beside them, the page's choices (head kinds); nothing at all when no field
    // of the page holds a value.
    virtual QList<RecordLine> RecordLines() const = 0;

signals:
    void chartRequested();

protected:
    template <ControlName Ids> void SetFieldText(Ids id, const std::u16string& text)
    {
        SetDlgItemText(id, Q(text));
    }
    // Leaves the field as it is when there is no text.
    template <ControlName Ids> void SetFieldText(Ids id, const std::optional<std::u16string>& text)
    {
        if (text)
            SetFieldText(id, *text);
    }
    // Adds the field's text, white space trimmed, under `label`; returns false and adds nothing
    // for a blank field.
    template <ControlName Ids> bool AddFieldLine(QList<RecordLine>& lines, std::u16string_view label, Ids id) const
    {
        const QString text = GetDlgItemText(id).trimmed();
        if (text.isEmpty())
            return false;
        lines.append({Q(label), text});
        return true;
    }
    // "椭圆", "球形", "无", or "未选" when none of the three is checked.
    static QString HeadKindText(HeadKind kind);

    // The head kind of a group of three radio buttons.
    template <ControlName Ids> HeadKind CheckedHead(Ids elliptical, Ids hemispherical, Ids none) const
    {
        if (IsDlgButtonChecked(elliptical))
            return HeadKind::Elliptical;
        if (IsDlgButtonChecked(hemispherical))
            return HeadKind::Hemispherical;
        if (IsDlgButtonChecked(none))
            return HeadKind::None;
        return HeadKind::Unchosen;
    }

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
