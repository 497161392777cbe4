/*
 * Turns the volume pages' contributions into text in the shell and tube volume fields, and can put
 * the earlier text back. Calculate and Accumulate follow one order: refuse non-finite results,
 * snapshot with StepBefore, write the fields, emit the note, then hand the snapshot to KeepStep,
 * which compares it with the fields as they now stand. Both share m_counted, the page indexes
 * behind the last Calculate, which each snapshot carries so that Undo can restore it with the
 * texts.
 */
#include "app/VolumeCommands.h"

#include <QLineEdit>

#include "app/CommandNote.h"
#include "classify/NumberText.h"
#include "platform/FieldText.h"
#include "platform/Text.h"
#include "record/DesignRecord.h"

VolumeContribution SumPageShares(const QList<std::optional<VolumeContribution>>& shares,
                                 QList<int>* counted)
{
    VolumeContribution sum;
    for (int i = 0; i < shares.size(); ++i) {
        if (!shares[i])
            continue;
        const VolumeContribution& c = *shares[i];
        sum.shellTerms.insert(sum.shellTerms.end(), c.shellTerms.begin(), c.shellTerms.end());
        sum.tubeTerms.insert(sum.tubeTerms.end(), c.tubeTerms.begin(), c.tubeTerms.end());
        // The terms, not the value, decide whether a side exists: shell parts of 10 and -2.5 on
        // two pages give 7.5, while a side without terms stays nullopt, which Calculate treats
        // differently from a sum of zero.
        if (!c.shellTerms.empty())
            sum.shell = sum.shell.value_or(0.0) + c.shell.value_or(0.0);
        if (!c.tubeTerms.empty())
            sum.tube = sum.tube.value_or(0.0) + c.tube.value_or(0.0);
        if (counted && (!c.shellTerms.empty() || !c.tubeTerms.empty()))
            *counted << i;
    }
    return sum;
}

QString NonFiniteRefusal(const QString& command, const QList<NonFinitePage>& pages)
{
    QStringList problems;
    for (const NonFinitePage& p : pages)
        if (!p.results.isEmpty())
            problems << p.page + QStringLiteral("页 ") + p.results.join(QStringLiteral("、"));
    // An empty string is the go-ahead: RefusedForNonFinite lets the command run on it.
    if (problems.isEmpty())
        return {};
    return command
           + QString::fromUtf16(u": 未执行，%1 超出数值范围（输入的数过大），容积保持原样")
                 .arg(problems.join(QStringLiteral("；")));
}

CVolumeCommands::CVolumeCommands(QObject* parent, QLineEdit* shellVolume, QLineEdit* tubeVolume)
    : QObject(parent), m_pShell(shellVolume), m_pTube(tubeVolume)
{}

void CVolumeCommands::SetVolume(QLineEdit* field, double value, bool blankWhenZero)
{
    // Only an exact zero blanks the field, and only for Calculate; Accumulate passes false, so a
    // total of zero is written out as a number.
    field->setText(blankWhenZero && value == 0.0 ? QString() : Q(FormatOneDecimal(value)));
}

VolumeContribution CVolumeCommands::PageShares(QList<int>* counted) const
{
    // A page never shown holds nothing and is not built for the question.
    QList<std::optional<VolumeContribution>> shares;
    for (const Page& page : m_pages) {
        // ControlsPending is asked before Contribution, and a skipped page still adds a nullopt,
        // so positions in the list match m_pages and the indexes in `counted` are valid for
        // Accumulate.
        if (page.volumes && !page.volumes->ControlsPending())
            shares << page.volumes->Contribution();
        else
            shares << std::nullopt;
    }
    return SumPageShares(shares, counted);
}

QStringList CVolumeCommands::Checks(double shellVolume, double tubeVolume) const
{
    const VolumeContribution pages = PageShares();
    return {VolumeDisagreement(shellVolume, pages.shell),
            VolumeDisagreement(tubeVolume, pages.tube)};
}

bool CVolumeCommands::RefusedForNonFinite(const QString& command, const QList<int>& pages)
{
    // A result beyond the number range would read as nothing and empty a volume: the command
    // leaves both volumes as they are and says which results to look at.
    QList<NonFinitePage> found;
    // An empty `pages` means every page, as Calculate passes it; Accumulate names just its own, so
    // a bad result elsewhere does not block it.
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].volumes && (pages.isEmpty() || pages.contains(i)))
            found.append({m_pages[i].name, m_pages[i].volumes->NonFiniteResults()});
    const QString refusal = NonFiniteRefusal(command, found);
    if (refusal.isEmpty())
        return false;
    emit noted(refusal);
    return true;
}

void CVolumeCommands::Calculate()
{
    if (RefusedForNonFinite(QString::fromUtf16(u"计算"), {}))
        return;
    QList<int> counted;
    const VolumeContribution pages = PageShares(&counted);
    // Taken before the fields and m_counted change; any later and undo would restore the new
    // state.
    VolumeStep before = StepBefore(QString::fromUtf16(u"计算"));
    // A side the pages give nothing keeps the volume typed for it (Enter runs Calculate from
    // every field).
    const auto side = [this](const char16_t* name, QLineEdit* field,
                             const std::optional<double>& sum,
                             const std::vector<VolumeTerm>& terms) {
        if (!sum)
            return KeptVolumeNote(name, field->text().trimmed());
        SetVolume(field, *sum, true);
        return SideNote(name, field->text(), std::nullopt, terms);
    };
    const QString shellNote = side(u"壳程", m_pShell, pages.shell, pages.shellTerms);
    const QString tubeNote = side(u"管程", m_pTube, pages.tube, pages.tubeTerms);
    m_counted = counted;
    emit noted(QString::fromUtf16(u"计算: ") + shellNote + QString::fromUtf16(u"；") + tubeNote);
    KeepStep(std::move(before));
}

void CVolumeCommands::Accumulate(int index)
{
    if (index < 0 || index >= m_pages.size() || !m_pages[index].volumes)
        return;
    const QString command = QString::fromUtf16(u"累加 ") + m_pages[index].name;
    if (RefusedForNonFinite(command, {index}))
        return;
    // Read before either field is written, because the notes below also need the starting values.
    // With 12 in the field and a share of 3, the field gets 15 and the note is built from 12.
    const double shellNow = FieldNumber(m_pShell->text());
    const double tubeNow = FieldNumber(m_pTube->text());
    const VolumeContribution c = m_pages[index].volumes->Contribution();
    VolumeStep before = StepBefore(command);
    if (c.shell)
        SetVolume(m_pShell, shellNow + *c.shell, false);
    if (c.tube)
        SetVolume(m_pTube, tubeNow + *c.tube, false);

    QStringList sides;
    if (c.shell)
        sides << SideNote(u"壳程", m_pShell->text(), shellNow, c.shellTerms);
    if (c.tube)
        sides << SideNote(u"管程", m_pTube->text(), tubeNow, c.tubeTerms);
    // Accumulate after Calculate counts the page a second time; the user may mean it, so say it,
    // first, rather than refuse.
    QString warning;
    const bool counts = !c.shellTerms.empty() || !c.tubeTerms.empty();
    // After a Calculate that counted pages 0 and 2, accumulating page 2 warns and page 1 does not.
    // Accumulate leaves m_counted alone, so repeating page 1 brings no warning either.
    if (counts && m_counted.contains(index))
        warning = QString::fromUtf16(u"注意, %1页已由上次计算计入，现又计入一次；")
                      .arg(m_pages[index].name);
    emit noted(before.command + QStringLiteral(": ") + warning
               + sides.join(QString::fromUtf16(u"；")));
    KeepStep(std::move(before));
}

VolumeStep CVolumeCommands::StepBefore(const QString& command) const
{
    // The null form marks a step that holds volumes only; Undo picks its branch by it.
    return {command, m_pShell->text(), m_pTube->text(), m_counted, nullptr, {}};
}

void CVolumeCommands::KeepStep(VolumeStep before)
{
    m_undo.Keep(std::move(before), m_pShell->text(), m_pTube->text());
}

void CVolumeCommands::Forget()
{
    m_undo.Clear();
    m_counted.clear();
}

void CVolumeCommands::Undo()
{
    // The step leaves the stack here, so the next Undo reaches the one before it.
    std::optional<VolumeStep> step = m_undo.TakeLast();
    if (!step) {
        emit noted(QString::fromUtf16(u"没有可撤销的计算或累加"));
        return;
    }
    // A step with a form is passed on whole, and the fields are not touched here.
    if (step->form) {
        emit formUndone(*step);
        emit noted(QString::fromUtf16(u"撤销 %1: 表单已恢复").arg(step->command));
        return;
    }
    m_pShell->setText(step->shell);
    m_pTube->setText(step->tube);
    m_counted = step->counted;
    emit noted(UndoNote(step->command, step->shell, step->tube));
}
