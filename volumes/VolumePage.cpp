#include "volumes/VolumePage.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <utility>

#include "platform/WindowDrag.h"

CVolumePage::CVolumePage(int templateId) : CDialog(templateId) {}

bool CVolumePage::IsNonFiniteText(std::u16string_view text)
{
    // What a formatted infinity or NaN reads as; every finite result starts with a digit or '-'
    // followed by one.
    std::u16string_view t = text;
    if (!t.empty() && t.front() == u'-')
        t.remove_prefix(1);
    return t == u"inf" || t == u"nan" || t == u"infinity";
}

void CVolumePage::MarkNonFinite(CEdit* result, bool nonFinite)
{
    const bool was = m_nonFinite.contains(result);
    if (nonFinite == was)
        return;
    if (nonFinite) {
        m_nonFinite.append(result);
        result->SetMark(QString::fromUtf16(u"%1：输入的数过大，这一项的容积算不出来")
                            .arg(QString::fromUtf16(kNonFiniteNote)));
    } else {
        m_nonFinite.removeAll(result);
        result->SetMark(QString());
    }
}

QStringList CVolumePage::NonFiniteResults() const
{
    // Inputs waiting for the page give their results only when it is built.
    if (ControlsPending() && m_pending)
        const_cast<CVolumePage*>(this)->BuildPendingControls();
    QStringList hints;
    for (const CEdit* result : m_nonFinite)
        hints << result->Hint().section(QLatin1Char(' '), 0, 1);
    return hints;
}

QString CVolumePage::HeadKindText(HeadKind kind)
{
    switch (kind) {
    case HeadKind::Elliptical:
        return QString::fromUtf16(u"椭圆");
    case HeadKind::Hemispherical:
        return QString::fromUtf16(u"球形");
    case HeadKind::None:
        return QString::fromUtf16(u"无");
    case HeadKind::Unchosen:
        break;
    }
    return QString::fromUtf16(u"未选");
}

// The press and the release stop here: the main window behind the page must not react a
// second time.
void CVolumePage::mousePressEvent(QMouseEvent* e)
{
    CDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        BeginWindowDrag(window(), this, e);
    e->accept();
}

void CVolumePage::mouseReleaseEvent(QMouseEvent* e)
{
    CDialog::mouseReleaseEvent(e);
    if (e->button() == Qt::RightButton)
        emit chartRequested();
    e->accept();
}

PageInputs CVolumePage::Inputs() const
{
    PageInputs in;
    if (ControlsPending())
        return m_pending.value_or(in);
    for (auto [id, w] : Items().asKeyValueRange()) {
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly())
            in.fields.insert(id, edit->text());
        else if (auto* choice = qobject_cast<QRadioButton*>(w))
            in.choices.insert(id, choice->isChecked());
    }
    return in;
}

void CVolumePage::SetInputs(const PageInputs& inputs)
{
    // A page not yet built takes its inputs when it is: a restored form builds no page it does
    // not show.
    if (ControlsPending()) {
        m_pending = inputs.IsEmpty() ? std::nullopt : std::optional<PageInputs>(inputs);
        return;
    }
    for (auto [id, w] : Items().asKeyValueRange()) {
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly()) {
            const QString text = inputs.fields.value(id, m_fresh.fields.value(id));
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto* choice = qobject_cast<QRadioButton*>(w)) {
            // A click, so that the page recomputes as when the user chose.
            if (inputs.choices.value(id, m_fresh.choices.value(id)) && !choice->isChecked())
                choice->click();
        }
    }
}

QString CVolumePage::PendingInputText(int id) const
{
    if (m_pending && m_pending->fields.contains(id))
        return m_pending->fields.value(id);
    // A field the inputs do not name takes its text of a fresh page: the template's, which no
    // page's set-up changes in an input.
    for (const ControlTemplate& c : Template().controls)
        if (c.id == id)
            return c.text;
    return {};
}

void CVolumePage::KeepFreshInputs()
{
    m_fresh = Inputs();
    if (std::optional<PageInputs> pending = std::exchange(m_pending, std::nullopt))
        SetInputs(*pending);
}
