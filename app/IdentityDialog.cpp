/*
 * Edits the identity texts in a modal dialog with one line edit for each. A local table ties each
 * field's id, label and hint to the string it edits, and the list of edits is filled in the
 * table's order, so that accepted texts go back by index.
 */
#include "app/IdentityDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cases/CaseFile.h"
#include "resources/ControlIds.h"

// `identity` must not be null, since the table takes the addresses of its members. The result is
// true on 确定 even if no text was changed.
bool EditIdentity(QWidget* parent, VesselIdentity* identity)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromUtf16(u"项目信息"));
    auto* form = new QFormLayout;
    struct Item
    {
        IdentityField id;
        const char16_t* label;
        const char16_t* hint;
        // Points into the caller's identity, which is written only after acceptance, so cancelling
        // has nothing to undo.
        std::u16string* text;
    };
    const Item items[] = {
        {IdentityField::Project, u"项目(&P):", u"项目名称", &identity->project},
        {IdentityField::Tag, u"位号(&T):", u"设备位号，如 E-101", &identity->tag},
        {IdentityField::Name, u"设备名称(&N):", u"设备名称，如 冷却器", &identity->name},
        {IdentityField::Designer, u"设计(&D):", u"设计人", &identity->designer},
        {IdentityField::Checker, u"校核(&C):", u"校核人", &identity->checker},
        {IdentityField::Date, u"设计条件日期(&A):", u"设计条件的日期，如 2026-12-01",
         &identity->date},
    };
    QList<QLineEdit*> edits;
    for (const Item& item : items) {
        auto* edit = new QLineEdit(QString::fromStdU16String(*item.text));
        edit->setObjectName(QString::number(static_cast<int>(item.id)));
        edit->setPlaceholderText(QString::fromUtf16(item.hint));
        // The case file keeps a text up to this length; longer would not reopen.
        edit->setMaxLength(static_cast<int>(kCaseMaxText));
        edit->setMinimumWidth(220);
        // The label row makes the edit the label's buddy, so the letter after & works as a
        // shortcut: Alt+P goes to the project field.
        form->addRow(QString::fromUtf16(item.label), edit);
        edits << edit;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf16(u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf16(u"取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Blanks at both ends are cut, so " E-101 " is kept as "E-101" and a text of blanks becomes
    // empty.
    for (int i = 0; i < edits.size(); ++i)
        *items[i].text = edits[i]->text().trimmed().toStdU16String();
    return true;
}
