#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

// The control kinds the dialog templates use, where a plain Qt widget lacks a notification.

// Single-line edit field. Text changes arrive through QLineEdit::textChanged, raised inside
// setText() as well as by typing.
class CEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CEdit(QWidget* parent = nullptr);

signals:
    void focusGained();

protected:
    void focusInEvent(QFocusEvent* e) override;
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
