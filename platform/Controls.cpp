#include "platform/Controls.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include "platform/FieldText.h"
#include "platform/Text.h"

CEdit::CEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_prefilled = false; });
}

void CEdit::FitTextToWidth()
{
    m_fit = true;
    m_fullFont = font();
    connect(this, &QLineEdit::textChanged, this, &CEdit::UpdateFit, Qt::UniqueConnection);
    UpdateFit();
}

void CEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    if (m_fit)
        UpdateFit();
}

void CEdit::UpdateFit()
{
    // The room the line edit leaves its text: inside its frame, less its own margin of two
    // pixels on each side and the text margins.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    const int room = contents.width() - 4 - margins.left() - margins.right();
    QFont fitted = m_fullFont;
    const bool points = m_fullFont.pointSizeF() > 0;
    const qreal full = points ? m_fullFont.pointSizeF() : m_fullFont.pixelSize();
    // Half a point (a pixel) at a time, down to 60 % of the face: below that it is no longer read.
    const qreal step = points ? 0.5 : 1.0;
    for (qreal size = full; size >= full * 0.6; size -= step) {
        if (points)
            fitted.setPointSizeF(size);
        else
            fitted.setPixelSize(qRound(size));
        if (QFontMetrics(fitted).horizontalAdvance(text()) <= room)
            break;
    }
    if (font() != fitted)
        setFont(fitted);
}

void CEdit::Prefill(const QString& text)
{
    setText(text);
    selectAll();
    m_prefilled = !text.isEmpty();
}

void CEdit::SetHint(const QString& hint)
{
    m_hint = hint;
    setAccessibleDescription(hint);
}

void CEdit::SetMark(const QString& why)
{
    if (why == toolTip())
        return;
    setToolTip(why);
    // A read-only field keeps the window colour it has unmarked.
    setStyleSheet(why.isEmpty()  ? QString()
                  : isReadOnly() ? QStringLiteral(
                        "QLineEdit { border: 1px solid red; background: palette(window); }")
                                 : QStringLiteral("QLineEdit { border: 1px solid red; }"));
}

QString CEdit::ShownToolTip() const
{
    if (toolTip().isEmpty())
        return m_hint;
    if (m_hint.isEmpty())
        return toolTip();
    return toolTip() + QLatin1Char('\n') + m_hint;
}

void CEdit::WatchNumberText(NumberRule rule)
{
    m_rule = rule;
    connect(this, &QLineEdit::textChanged, this, &CEdit::UpdateNumberMark, Qt::UniqueConnection);
    UpdateNumberMark();
}

void CEdit::UpdateNumberMark()
{
    const QString t = text();
    const std::u16string_view view = FieldView(t);
    const FieldReading reading =
        m_rule == NumberRule::Integer ? ReadFieldInt(view) : ReadFieldNumber(view);
    SetMark(Q(ReadingNote(view, reading)));
}

bool CEdit::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        const QString shown = ShownToolTip();
        if (shown.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), shown, this);
        }
        return true;
    }
    case QEvent::ShortcutOverride:
        // Nothing of its own to undo: the key is left to the window (its undo of Calculate).
        if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Undo) && !isUndoAvailable()) {
            e->ignore();
            return QWidget::event(e);
        }
        // X11 desktops bind Ctrl+E to the end of the line, which End also reaches; in this
        // program it is the window's 导出PDF, wherever the cursor is.
        if (const auto* key = static_cast<QKeyEvent*>(e);
            key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
            e->ignore();
            return QWidget::event(e);
        }
        break;
    default:
        break;
    }
    return QLineEdit::event(e);
}

void CEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    emit focusGained();
}

void CEdit::focusOutEvent(QFocusEvent* e)
{
    // A menu or a tooltip taking the focus for a moment does not end the proposal.
    if (e->reason() != Qt::PopupFocusReason)
        m_prefilled = false;
    QLineEdit::focusOutEvent(e);
}

void CEdit::keyPressEvent(QKeyEvent* e)
{
    if (m_prefilled) {
        const bool typing = !e->text().isEmpty() && e->text().at(0).isPrint()
                            && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typing) {
            selectAll();
        } else {
            switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                m_prefilled = false;
                break;
            default:
                break;
            }
        }
    }
    QLineEdit::keyPressEvent(e);
}

void CEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // An input method's text (full-width digits among them) replaces a proposal as a key does.
    if (m_prefilled && (!e->commitString().isEmpty() || !e->preeditString().isEmpty()))
        selectAll();
    QLineEdit::inputMethodEvent(e);
}

CStatic::CStatic(const QString& text, bool notify, QWidget* parent)
    : QLabel(text, parent), m_notify(notify)
{
    FollowToolTip();
}

bool CStatic::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTipChange)
        FollowToolTip();
    return QLabel::event(e);
}

void CStatic::FollowToolTip()
{
    // A press still reaches the dialog: a label passes on the mouse buttons it does not use.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_notify && toolTip().isEmpty());
}

CMultiEdit::CMultiEdit(QWidget* parent) : QPlainTextEdit(parent) {}

CComboBox::CComboBox(QWidget* parent) : QComboBox(parent) {}

void CComboBox::SetStyleWhenMade(QStyle* style)
{
    m_bMaking = true;
    setStyle(style);
    m_bMaking = false;
}

void CComboBox::changeEvent(QEvent* e)
{
    // The popup list is a frame of the box's own (its only child frame) once it has been built.
    if (e->type() == QEvent::StyleChange && m_bMaking
        && !findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        QWidget::changeEvent(e);
        return;
    }
    QComboBox::changeEvent(e);
}

CPicture::CPicture(QWidget* parent) : QLabel(parent) {}

void CPicture::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

CLinkCtrl::CLinkCtrl(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
}

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(e->position().toPoint());
    emit rowDoubleClicked(index.isValid() ? index.row() : -1);
}
