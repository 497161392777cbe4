#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

// The control kinds the dialog templates use, where a plain Qt widget lacks a notification.

// The rule a field's text is read by.
enum class NumberRule { Decimal, Integer };

// Single-line edit field. Text changes arrive through QLineEdit::textChanged, raised inside
// setText() as well as by typing.
//
// A field can carry a hint (what it means, with its unit) and a mark (a red frame with the reason
// why the field needs a look). The tooltip shows the mark's reason above the hint; toolTip()
// holds the reason alone, empty while the field is not marked.
//
// Ctrl+Z is the field's own only while it has something to undo; otherwise it goes on to the
// window's shortcuts.
class CEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CEdit(QWidget* parent = nullptr);

    void SetHint(const QString& hint);
    QString Hint() const { return m_hint; }

    // Marks the field with `why`; an empty text takes the mark away.
    void SetMark(const QString& why);
    bool IsMarked() const { return !toolTip().isEmpty(); }
    // The tooltip as shown: the mark's reason, then the hint.
    QString ShownToolTip() const;

    // From now on the field is marked whenever its text does not read whole by `rule`: a number
    // with something after it, no number at all, or one beyond what the rule can hold.
    void WatchNumberText(NumberRule rule);

    // From now on the text is drawn in a smaller face where the field's own would clip it, down
    // to a readable least; the text itself stays whole.
    void FitTextToWidth();

    // Puts a proposed value into the field, selected: the first character typed replaces the
    // whole proposal, however the field was entered (Tab, a click), rather than joining it. A
    // cursor key moves into the proposal to work on it; an edit or leaving the field ends it.
    void Prefill(const QString& text);
    bool HoldsPrefill() const { return m_prefilled; }

signals:
    void focusGained();

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

    void resizeEvent(QResizeEvent* e) override;

private:
    void UpdateNumberMark();
    void UpdateFit();

    QString m_hint;
    bool m_fit = false;
    QFont m_fullFont;
    NumberRule m_rule = NumberRule::Decimal;
    bool m_prefilled = false;
};

// Multi-line edit field (notes text).
class CMultiEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CMultiEdit(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& s) { setPlainText(s); }
};

// Static text. Without the notify style the mouse passes through it to the dialog below (a drag
// of the window starts on it), except while it carries a tooltip, which needs the hover.
class CStatic : public QLabel
{
    Q_OBJECT
public:
    CStatic(const QString& text, bool notify, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;

private:
    void FollowToolTip();

    bool m_notify = false;
};

// Picture control; with the notify style a left click is reported.
class CPicture : public QLabel
{
    Q_OBJECT
public:
    explicit CPicture(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// Drop-down list of a template, given its style as it is made.
class CComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBox(QWidget* parent = nullptr);

    // For a box just made, before anything of it is measured or shown. Qt's combo builds its
    // popup list (a list view, its model and delegate) at a change of style only to restyle it;
    // a box whose popup is not there yet leaves it to be built, with this style, when it is first
    // opened. What else the change renews (size hints, layout margins) is not computed yet on a
    // box so new, and the margins are the same under the template style.
    void SetStyleWhenMade(QStyle* style);

protected:
    void changeEvent(QEvent* e) override;

private:
    bool m_bMaking = false;
};

// Link control: rich text whose <a> elements report their address when clicked.
class CLinkCtrl : public QLabel
{
    Q_OBJECT
public:
    explicit CLinkCtrl(QWidget* parent = nullptr);
};

// Report-style list: rows of texts in columns, single full-row selection. A double-click
// reports the row under the pointer, or -1 below the last row.
class CListCtrl : public QTableView
{
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);

signals:
    void rowDoubleClicked(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
