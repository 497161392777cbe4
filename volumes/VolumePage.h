#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QList>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classify/Regulation.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/FieldText.h"
#include "platform/Text.h"
#include "record/RecordLine.h"
#include "volumes/PageInputs.h"
#include "volumes/VolumeFormulas.h"

class QKeyEvent;

// A named part of a page's share as the page shows it, in litres: negative where the part
// displaces the shell side's contents ("换热管外体积").
struct VolumeTerm
{
    std::u16string_view name;
    double litres = 0.0;
};

// What a volume page adds to the main form's two volumes, in litres: negative where the part
// displaces the shell side's contents. No value for a side the page leaves alone. The terms name
// the parts behind each share for the note of what a command wrote; parts that show nothing are
// left out.
struct VolumeContribution
{
    std::optional<double> shell;
    std::optional<double> tube;
    std::vector<VolumeTerm> shellTerms;
    std::vector<VolumeTerm> tubeTerms;
};

// What a field of a volume page is to the page.
enum class FieldRole {
    Input,         // a number typed; the page recomputes when it changes
    IntegerInput,  // a whole number typed
    ScopeDiameter, // an inner diameter typed, which also decides the scope
    Text,          // typed text the page reads its own way (a range), with no number mark
    Result,        // what the page computed; its changes change the page's shares
};

// Where a result goes in the main form's volumes.
enum class FieldShare {
    None,
    Shell,          // added to the shell side
    Tube,           // added to the tube side
    ShellDisplaced, // taken from the shell side (the tubes' outer volume)
};

// The three radio buttons of a head kind, and the record's label of the kind.
template <ControlName Ids> struct HeadChoice
{
    Ids elliptical;
    Ids hemispherical;
    Ids none;
    const char16_t* label;
};

// A field of a volume page, declared once: the hint (what it means, with its unit), the label
// of its record line (none for a field the page records its own way), and for a result where it
// goes and the term of the command note it counts under. Fields of one group recompute together
// and show in the record together or not at all; a result may name the head kind it follows.
template <ControlName Ids> struct PageField
{
    Ids id;
    FieldRole role;
    const char16_t* hint;
    const char16_t* label = nullptr;
    int group = 0;
    FieldShare share = FieldShare::None;
    const char16_t* term = nullptr;
    const HeadChoice<Ids>* head = nullptr;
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

    // The inner diameter that decides whether the side this page describes is wide enough for
    // the regulation's scope: its millimetres (kDiameterNotKnown when the page has none filled)
    // and the text of the field it was read from, as the page shows it.
    struct ScopeDiameter
    {
        double mm = kDiameterNotKnown;
        QString text;
    };
    virtual ScopeDiameter ScopeInnerDiameterField() const { return {}; }
    double ScopeInnerDiameter() const { return ScopeInnerDiameterField().mm; }

    // The page's named inputs and results for a design record, as its fields show them: the
    // filled fields and, beside them, the page's choices (head kinds); nothing at all when no field
    // of the page holds a value.
    virtual QList<RecordLine> RecordLines() const = 0;

    // The page's inputs as they stand, without building a page that was never shown (whose inputs
    // are those it was given, if any).
    virtual PageInputs Inputs() const;
    // Puts `inputs` in place of what the page holds: a field or a choice they do not name takes
    // its state of a fresh page, so empty inputs clear the page. The results follow as if typed;
    // a page not yet built takes them when it is built.
    virtual void SetInputs(const PageInputs& inputs);

    // The results that are beyond what a number holds (an input too large for its formula), by
    // their hints; 计算 and 累加 take nothing from a page that has one.
    QStringList NonFiniteResults() const;

signals:
    void chartRequested();
    // A diameter ScopeInnerDiameter reads has changed.
    void scopeDiameterChanged();
    // A result field that Contribution reads has changed.
    void sharesChanged();

protected:
    // A result's text; one that is no finite number ("inf") gets the field's mark with the
    // reason, and the page remembers it for NonFiniteResults.
    template <ControlName Ids> void SetFieldText(Ids id, const std::u16string& text)
    {
        SetDlgItemText(id, Q(text));
        MarkNonFinite(Item<CEdit>(id), IsNonFiniteText(text));
    }
    // Leaves the field as it is when there is no text.
    template <ControlName Ids> void SetFieldText(Ids id, const std::optional<std::u16string>& text)
    {
        if (text)
            SetFieldText(id, *text);
    }
    // Adds the field's text, white space trimmed, under `label`, with the reason of the field's
    // mark; returns false and adds nothing for a blank field.
    template <ControlName Ids>
    bool AddFieldLine(QList<RecordLine>& lines, std::u16string_view label, Ids id) const
    {
        const QString text = GetDlgItemText(id).trimmed();
        if (text.isEmpty())
            return false;
        lines.append({Q(label), text, FieldMark(id)});
        return true;
    }
    // The reason of the field's mark (a partly read input, a result beyond the number range).
    template <ControlName Ids> QString FieldMark(Ids id) const
    {
        const auto* edit = qobject_cast<const CEdit*>(GetDlgItem(id));
        return edit ? edit->toolTip() : QString();
    }
    // "椭圆", "球形", "无", or "未选" when none of the three is checked.
    static QString HeadKindText(HeadKind kind);

    // The head kind of a group of three radio buttons.
    template <ControlName Ids>
    HeadKind CheckedHead(Ids elliptical, Ids hemispherical, Ids none) const
    {
        if (IsDlgButtonChecked(elliptical))
            return HeadKind::Elliptical;
        if (IsDlgButtonChecked(hemispherical))
            return HeadKind::Hemispherical;
        if (IsDlgButtonChecked(none))
            return HeadKind::None;
        return HeadKind::Unchosen;
    }

    // The larger of two diameter fields that are filled, that is read above zero (the first on a
    // tie); none when neither is. An empty field, text that is no number and a typed minus all
    // read as no diameter.
    // Read without building a page not yet shown: the scope is decided at every classification,
    // also of a restored form whose pages wait to be shown.
    template <ControlName Ids> ScopeDiameter LargerFilledDiameter(Ids first, Ids second) const
    {
        const QString firstText = InputText(first);
        const QString secondText = InputText(second);
        const double a = FieldNumber(firstText);
        const double b = FieldNumber(secondText);
        if (!(a > 0) && !(b > 0))
            return {};
        const bool firstLarger = a > 0 && !(b > a);
        return {firstLarger ? a : b, (firstLarger ? firstText : secondText).trimmed()};
    }
    // The text of an input field as the page holds it: of a page not yet built, the text it is to
    // take when it is (its pending input, or a fresh page's), without building it.
    template <ControlName Ids> QString InputText(Ids id) const
    {
        return ControlsPending() ? PendingInputText(static_cast<int>(id)) : GetDlgItemText(id);
    }
    // Gives each field of the table its hint; the number inputs also get the mark of a number
    // text that does not read whole, and the results tell of a change of the shares.
    template <ControlName Ids> void DescribeFields(std::span<const PageField<Ids>> fields)
    {
        for (const PageField<Ids>& f : fields) {
            auto* edit = Item<CEdit>(f.id);
            edit->SetHint(QString::fromUtf16(f.hint));
            switch (f.role) {
            case FieldRole::Input:
                edit->WatchNumberText(NumberRule::Decimal);
                break;
            case FieldRole::IntegerInput:
                edit->WatchNumberText(NumberRule::Integer);
                break;
            case FieldRole::ScopeDiameter:
                edit->WatchNumberText(NumberRule::Decimal);
                break;
            case FieldRole::Result:
                connect(edit, &QLineEdit::textChanged, this, &CVolumePage::sharesChanged);
                break;
            case FieldRole::Text:
                break;
            }
        }
    }
    static bool IsNumberInput(FieldRole role)
    {
        return role == FieldRole::Input || role == FieldRole::IntegerInput
               || role == FieldRole::ScopeDiameter;
    }
    // Calls `update` whenever a number input of `group` or a head kind its results follow
    // changes.
    template <ControlName Ids, class Page>
    void RecomputeOnInput(std::span<const PageField<Ids>> fields, int group, Page* page,
                          void (Page::*update)())
    {
        for (const PageField<Ids>& f : fields) {
            if (f.group != group)
                continue;
            if (IsNumberInput(f.role))
                connect(Item<CEdit>(f.id), &QLineEdit::textChanged, page, update);
            if (f.head)
                for (Ids id : {f.head->elliptical, f.head->hemispherical, f.head->none})
                    connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, page, update);
        }
    }
    // A change of a scope diameter of the table changes the scope.
    template <ControlName Ids> void WatchScopeDiameters(std::span<const PageField<Ids>> fields)
    {
        for (const PageField<Ids>& f : fields)
            if (f.role == FieldRole::ScopeDiameter)
                connect(Item<CEdit>(f.id), &QLineEdit::textChanged, this,
                        &CVolumePage::scopeDiameterChanged);
    }
    // The shares of the table's results as their fields show them, each side summed in table
    // order, and the terms in the order they first come.
    template <ControlName Ids>
    VolumeContribution ContributionOf(std::span<const PageField<Ids>> fields) const
    {
        VolumeContribution c;
        std::vector<VolumeTerm> shellTerms, tubeTerms;
        const auto addTo = [](std::vector<VolumeTerm>& terms, const char16_t* name, double v) {
            if (!name)
                return;
            for (VolumeTerm& t : terms) {
                if (t.name == name) {
                    t.litres += v;
                    return;
                }
            }
            terms.push_back({name, 0.0 + v});
        };
        bool displaced = false;
        for (const PageField<Ids>& f : fields) {
            if (f.role != FieldRole::Result || f.share == FieldShare::None)
                continue;
            const double v = GetDlgItemNumber(f.id);
            if (f.share == FieldShare::Tube) {
                c.tube = c.tube.value_or(0.0) + v;
                addTo(tubeTerms, f.term, v);
            } else {
                displaced = f.share == FieldShare::ShellDisplaced;
                c.shell = c.shell.value_or(0.0) + v;
                addTo(shellTerms, f.term, v);
            }
        }
        // A displacement is summed as a volume and taken away whole.
        if (displaced) {
            c.shell = -*c.shell;
            for (VolumeTerm& t : shellTerms)
                t.litres = -t.litres;
        }
        for (const VolumeTerm& t : shellTerms)
            AddTerm(c.shellTerms, t.name, t.litres);
        for (const VolumeTerm& t : tubeTerms)
            AddTerm(c.tubeTerms, t.name, t.litres);
        return c;
    }
    // The record lines of the table's labelled fields in table order, each result that follows a
    // head kind after the kind's line; a group shows only when one of its fields holds a value.
    // Returns whether any field does.
    template <ControlName Ids>
    bool AddFieldLines(QList<RecordLine>& lines, std::span<const PageField<Ids>> fields) const
    {
        bool any = false;
        for (std::size_t i = 0; i < fields.size();) {
            const int group = fields[i].group;
            QList<RecordLine> part;
            bool filled = false;
            for (; i < fields.size() && fields[i].group == group; ++i) {
                const PageField<Ids>& f = fields[i];
                if (!f.label)
                    continue;
                if (f.head)
                    part.append({QString::fromUtf16(f.head->label),
                                 HeadKindText(CheckedHead(f.head->elliptical, f.head->hemispherical,
                                                          f.head->none))});
                filled |= AddFieldLine(part, f.label, f.id);
            }
            if (filled)
                lines += part;
            any |= filled;
        }
        return any;
    }
    // Adds a term that shows something.
    static void AddTerm(std::vector<VolumeTerm>& terms, std::u16string_view name, double litres)
    {
        if (litres != 0.0)
            terms.push_back({name, litres});
    }

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    // Called last by each page's OnInitDialog: keeps the state of a fresh page, which SetInputs
    // starts from, then puts in the inputs given before the page was built.
    void KeepFreshInputs();

    // The mark of a result beyond the number range.
    static constexpr const char16_t* kNonFiniteNote = u"超出数值范围";
    static bool IsNonFiniteText(std::u16string_view text);
    void MarkNonFinite(CEdit* result, bool nonFinite);

private:
    QString PendingInputText(int id) const;

    PageInputs m_fresh;
    std::optional<PageInputs> m_pending;
    QList<const CEdit*> m_nonFinite;
};
