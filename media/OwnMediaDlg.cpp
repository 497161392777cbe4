/*
 * Lets the user edit a list of own media in a dialog and passes the whole list on through
 * mediaChanged after each edit or import. The list in m_media is the master copy and the item
 * model mirrors it row for row, so a row number serves as an index into both. An added or changed
 * entry goes from the fields through Accept into m_media, and from there to the model. Import and
 * export do their file work on another thread, report back on the message line and end with
 * fileDone.
 */
#include "media/OwnMediaDlg.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "classify/EnumText.h"
#include "classify/NumberText.h"
#include "media/MediaTable.h"
#include "media/OwnMediaStore.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"
#include "platform/Text.h"

namespace {

// FieldsMedium looks up the combo box's index here, while OnSelect sets that index from the enum's
// value. The order must therefore stay that of OwnToxicity, None at 0 to Extreme at 4.
constexpr OwnToxicity kToxicityItems[] = {OwnToxicity::None, OwnToxicity::Mild,
                                          OwnToxicity::Moderate, OwnToxicity::High,
                                          OwnToxicity::Extreme};

// 名称, 毒性, 易爆, 组别, 来源.
constexpr int kColumnWidths[] = {130, 50, 40, 60, 190};

// Blank parts are dropped, both those between two separators and those of white space alone: "甲、
// 乙；；丙" gives 甲, 乙 and 丙. Repeats are kept and left for OwnMediumFault to report.
std::vector<std::u16string> SplitAliases(const QString& text)
{
    std::vector<std::u16string> out;
    static const QRegularExpression separators(QStringLiteral("[、,，;；]"));
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const std::u16string alias(TrimWideSpace(FieldView(part)));
        if (!alias.empty())
            out.push_back(alias);
    }
    return out;
}

// Joins with a mark that SplitAliases splits at, since the field's text is read back through it.
QString JoinAliases(const std::vector<std::u16string>& aliases)
{
    QStringList parts;
    for (const std::u16string& a : aliases)
        parts << Q(a);
    return parts.join(QStringLiteral("、"));
}

// Whether the built-in table holds this name, to say so when an own medium takes it too.
bool InTable(std::u16string_view name)
{
    for (MediumClass list :
         {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate, MediumClass::Explosive})
        for (std::u16string_view n : MediumNames(list))
            if (n == name)
                return true;
    return false;
}

// The group is worked out from the hazards each time and not stored, so it cannot disagree with
// them.
QString GroupText(const OwnMedium& m) { return Q(::GroupText(OwnMediumGroup(m))); }

} // namespace

COwnMediaDlg::COwnMediaDlg(std::vector<OwnMedium> media)
    : CDialog(kTemplateOf<OwnMediaForm>), m_media(std::move(media))
{}

COwnMediaDlg::~COwnMediaDlg() = default;

bool COwnMediaDlg::OnInitDialog()
{
    auto* list = Item<CListCtrl>(OwnMediaForm::List);
    m_pModel = new QStandardItemModel(this);
    list->setModel(m_pModel);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; a change has to go through the fields and so through
    // Accept.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(20);
    Item<QLabel>(OwnMediaForm::Message)->setWordWrap(true);
    Fill();
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &COwnMediaDlg::OnSelect);
    connect(Item<QPushButton>(OwnMediaForm::Add), &QPushButton::clicked, this,
            &COwnMediaDlg::OnAdd);
    connect(Item<QPushButton>(OwnMediaForm::Change), &QPushButton::clicked, this,
            &COwnMediaDlg::OnChange);
    connect(Item<QPushButton>(OwnMediaForm::Remove), &QPushButton::clicked, this,
            &COwnMediaDlg::OnRemove);
    connect(Item<QPushButton>(OwnMediaForm::Import), &QPushButton::clicked, this,
            &COwnMediaDlg::OnImport);
    connect(Item<QPushButton>(OwnMediaForm::Export), &QPushButton::clicked, this,
            &COwnMediaDlg::OnExport);
    // Closing has nothing left to save, as each change was already sent out by mediaChanged.
    connect(Item<QPushButton>(OwnMediaForm::Close), &QPushButton::clicked, this, &QDialog::accept);
    Item<CEdit>(OwnMediaForm::Name)->SetHint(QStringLiteral("介质名称，如 某溶剂"));
    Item<CEdit>(OwnMediaForm::Aliases)
        ->SetHint(QStringLiteral("其他名称，以“、”分隔，搜索时也按这些名称查找"));
    Item<CEdit>(OwnMediaForm::Source)
        ->SetHint(QStringLiteral("分级的出处，如 HG/T 20660-2017、GBZ 230 或本单位介质表"));
    return true;
}

// Replaces the list from outside without emitting mediaChanged, so a receiver of that signal can
// call it without starting a loop.
void COwnMediaDlg::SetMedia(std::vector<OwnMedium> media)
{
    m_media = std::move(media);
    // Before OnInitDialog there is no model; the list is only kept then, and shown by the Fill
    // there.
    if (m_pModel)
        Fill();
}

// One row of the list: 名称, 毒性, 易爆, 组别, 来源.
static QList<QStandardItem*> ListRow(const OwnMedium& m)
{
    // The cells stand in the order of Fill's header labels and of kColumnWidths; a new column has
    // to be added in all three. The model takes ownership of the items once they are put in.
    QList<QStandardItem*> row{
        new QStandardItem(Q(m.name)), new QStandardItem(Q(OwnToxicityText(m.toxicity))),
        new QStandardItem(m.explosive ? QStringLiteral("是") : QStringLiteral("否")),
        new QStandardItem(GroupText(m)), new QStandardItem(Q(m.source))};
    if (!m.aliases.empty())
        row[0]->setToolTip(QStringLiteral("别名：") + JoinAliases(m.aliases));
    return row;
}

void COwnMediaDlg::Fill()
{
    // Clearing drops the headers and columns as well as the rows, so the labels are set again here
    // and the widths after them, when the columns exist.
    m_pModel->clear();
    m_pModel->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("毒性"),
                                         QStringLiteral("易爆"), QStringLiteral("组别"),
                                         QStringLiteral("来源")});
    for (const OwnMedium& m : m_media)
        m_pModel->appendRow(ListRow(m));
    auto* list = Item<CListCtrl>(OwnMediaForm::List);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        list->setColumnWidth(c, kColumnWidths[c]);
}

int COwnMediaDlg::SelectedRow() const
{
    // The view's row is used as an index into m_media, which holds only while the view shows the
    // model directly, unsorted and unfiltered.
    const QModelIndex current = Item<CListCtrl>(OwnMediaForm::List)->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void COwnMediaDlg::OnSelect()
{
    const int row = SelectedRow();
    // With no current row (-1) the fields keep what was typed.
    if (row < 0 || row >= int(m_media.size()))
        return;
    const OwnMedium& m = m_media[std::size_t(row)];
    SetDlgItemText(OwnMediaForm::Name, Q(m.name));
    SetDlgItemText(OwnMediaForm::Aliases, JoinAliases(m.aliases));
    Item<QComboBox>(OwnMediaForm::Toxicity)->setCurrentIndex(int(m.toxicity));
    Item<QComboBox>(OwnMediaForm::Explosive)->setCurrentIndex(m.explosive ? 1 : 0);
    SetDlgItemText(OwnMediaForm::Source, Q(m.source));
    // Selecting a row empties the message line, so a caller that selects one must write its
    // message afterwards.
    Say({}, false);
}

// Reads the fields without checking or storing them; the result must pass Accept before it goes
// into m_media. Names and source are trimmed here, so blanks typed around them are not reported as
// faults.
OwnMedium COwnMediaDlg::FieldsMedium() const
{
    OwnMedium m;
    m.name = std::u16string(TrimWideSpace(FieldView(GetDlgItemText(OwnMediaForm::Name))));
    m.aliases = SplitAliases(GetDlgItemText(OwnMediaForm::Aliases));
    const int toxicity = Item<QComboBox>(OwnMediaForm::Toxicity)->currentIndex();
    // A combo box with nothing chosen gives -1, which is clamped to 0, None.
    m.toxicity = kToxicityItems[std::clamp(toxicity, 0, int(std::size(kToxicityItems)) - 1)];
    m.explosive = Item<QComboBox>(OwnMediaForm::Explosive)->currentIndex() == 1;
    m.source = std::u16string(TrimWideSpace(FieldView(GetDlgItemText(OwnMediaForm::Source))));
    return m;
}

QString COwnMediaDlg::Message() const { return GetDlgItemText(OwnMediaForm::Message); }

void COwnMediaDlg::Say(const QString& text, bool fault)
{
    auto* line = Item<QLabel>(OwnMediaForm::Message);
    line->setText(text);
    // An empty style sheet takes the red of an earlier fault away again.
    line->setStyleSheet(fault ? QStringLiteral("color: #b00000") : QString());
}

// `replacing` is the index of the entry being changed, or -1 for a new one. On a refusal the
// reason is already on the message line, and the caller has only to return.
bool COwnMediaDlg::Accept(const OwnMedium& m, int replacing)
{
    if (const std::u16string fault = OwnMediumFault(m); !fault.empty()) {
        Say(Q(fault) + QStringLiteral("，未保存。"), true);
        return false;
    }
    for (std::size_t i = 0; i < m_media.size(); ++i) {
        // The entry being changed is passed over, or it could not keep its own name.
        if (int(i) != replacing && m_media[i].name == m.name) {
            Say(QStringLiteral("自定义介质中已有“%1”，请修改该条或换一个名称。").arg(Q(m.name)),
                true);
            return false;
        }
    }
    // Only a new entry meets the limit: with 19999 entries one more is taken, with 20000 none, but
    // a full list can still be changed.
    if (replacing < 0 && m_media.size() >= kMaxOwnMedia) {
        Say(QStringLiteral("自定义介质已达 %1 条上限。").arg(kMaxOwnMedia), true);
        return false;
    }
    return true;
}

// Builds all rows anew, for an import that may touch many of them. This loses the selection, which
// CommitRow keeps for a single change.
void COwnMediaDlg::Commit()
{
    Fill();
    emit mediaChanged(m_media);
}

// m_media must hold the entry before this call, as the row's cells are made from it. With `added`,
// `row` must be the last index, since the model appends at its end.
void COwnMediaDlg::CommitRow(int row, bool added)
{
    // One row changes: a list of thousands is not built again for it.
    const QList<QStandardItem*> items = ListRow(m_media[std::size_t(row)]);
    if (added)
        m_pModel->appendRow(items);
    else
        for (int c = 0; c < items.size(); ++c)
            m_pModel->setItem(row, c, items[c]);
    emit mediaChanged(m_media);
}

void COwnMediaDlg::OnAdd()
{
    const OwnMedium m = FieldsMedium();
    if (!Accept(m, -1))
        return;
    m_media.push_back(m);
    CommitRow(int(m_media.size()) - 1, true);
    // Selecting the new row fills the fields from it, and clears the message line: first.
    Item<CListCtrl>(OwnMediaForm::List)->selectRow(int(m_media.size()) - 1);
    QString text = QStringLiteral("已添加“%1”：%2").arg(Q(m.name), GroupText(m));
    // A name the built-in table also holds is no fault; the entry is added and the user is told of
    // both.
    if (InTable(m.name))
        text += QStringLiteral("。内置表中也有此名称，搜索时两者并列，本表的一行以“自”标出。");
    Say(text, false);
}

void COwnMediaDlg::OnChange()
{
    const int row = SelectedRow();
    // The fields alone do not say which entry is meant, so a change needs a selected row.
    if (row < 0 || row >= int(m_media.size())) {
        Say(QStringLiteral("请先在列表中选定要修改的一条。"), true);
        return;
    }
    const OwnMedium m = FieldsMedium();
    // The row is passed so that the entry is not refused for its own name.
    if (!Accept(m, row))
        return;
    m_media[std::size_t(row)] = m;
    CommitRow(row, false);
    Item<CListCtrl>(OwnMediaForm::List)->selectRow(row);
    Say(QStringLiteral("已修改“%1”：%2").arg(Q(m.name), GroupText(m)), false);
}

void COwnMediaDlg::OnRemove()
{
    const int row = SelectedRow();
    if (row < 0 || row >= int(m_media.size())) {
        Say(QStringLiteral("请先在列表中选定要删除的一条。"), true);
        return;
    }
    // Copied out first, as the entry is gone by the time the message is written.
    const QString name = Q(m_media[std::size_t(row)].name);
    m_media.erase(m_media.begin() + row);
    m_pModel->removeRow(row);
    emit mediaChanged(m_media);
    Say(QStringLiteral("已删除“%1”。").arg(name), false);
}

void COwnMediaDlg::OnImport()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("导入自定义介质"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("自定义介质 (*.json);;所有文件 (*)"));
    // An empty path means the file box was cancelled; nothing is done and fileDone is not emitted.
    if (!path.isEmpty())
        ImportFrom(path);
}

void COwnMediaDlg::OnExport()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出自定义介质"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/自定义介质.json"),
        QStringLiteral("自定义介质 (*.json)"));
    if (!path.isEmpty())
        ExportTo(path);
}

// Reads the file on a worker thread, which gets only the path. The handler runs on the dialog's
// thread, so it may use m_media and the controls. The dialog is the connection's context, so the
// handler is not called once the dialog is gone. Each way out of it emits fileDone once.
void COwnMediaDlg::ImportFrom(const QString& path)
{
    auto* watcher = new QFutureWatcher<OwnMediaImport>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        // Deleted later and not at once, because this runs inside the watcher's own signal and its
        // result is still read below.
        watcher->deleteLater();
        const OwnMediaImport in = watcher->result();
        if (!in.ok) {
            Say(QStringLiteral("未导入 %1：%2。现有自定义介质未改动。")
                    .arg(QFileInfo(path).fileName(), in.message),
                true);
            emit fileDone(false);
            return;
        }
        // A name already here takes the imported grading; new names are added.
        std::vector<OwnMedium> merged = m_media;
        int added = 0;
        int replaced = 0;
        // Works on a copy taken after the read, so edits made meanwhile are included and a fault
        // leaves m_media as it was. A replaced entry keeps its place but takes everything else
        // from the file. With 甲 and 乙 here and 乙 and 丙 in the file, the result is 甲, the file's 乙,
        // 丙: one added, one replaced.
        for (const OwnMedium& m : in.media) {
            const auto same = std::find_if(merged.begin(), merged.end(),
                                           [&](const OwnMedium& o) { return o.name == m.name; });
            if (same != merged.end()) {
                *same = m;
                ++replaced;
            } else {
                merged.push_back(m);
                ++added;
            }
        }
        // The merged list is checked as a whole, since two lists within the limit can exceed it
        // together: 15000 entries and 10000 new names make 25000, over 20000.
        if (const std::u16string fault = OwnMediaFault(merged); !fault.empty()) {
            Say(QStringLiteral("未导入：合并后%1。现有自定义介质未改动。").arg(Q(fault)), true);
            emit fileDone(false);
            return;
        }
        m_media = std::move(merged);
        Commit();
        Say(QStringLiteral("已导入 %1：新增 %2 条，替换同名 %3 条。")
                .arg(QFileInfo(path).fileName())
                .arg(added)
                .arg(replaced),
            false);
        emit fileDone(true);
    });
    // Set after the connection, so that a read that ends at once cannot finish unheard.
    watcher->setFuture(QtConcurrent::run([path] { return ImportOwnMediaFile(path); }));
}

void COwnMediaDlg::ExportTo(const QString& path)
{
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        // The worker returns its fault as text; empty means the file was written.
        const QString fault = watcher->result();
        if (fault.isEmpty())
            Say(QStringLiteral("已导出 %1 条到 %2。")
                    .arg(m_media.size())
                    .arg(QDir::toNativeSeparators(path)),
                false);
        else
            Say(QStringLiteral("未能导出：%1。").arg(fault), true);
        emit fileDone(fault.isEmpty());
    });
    // The task gets its own copy of the list, so the user can go on editing m_media while the file
    // is written; such edits do not reach the file.
    watcher->setFuture(
        QtConcurrent::run([path, media = m_media] { return ExportOwnMediaFile(path, media); }));
}
