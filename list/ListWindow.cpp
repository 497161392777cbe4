/*
 * Shows an equipment list in a table window and opens, edits, saves and exports it. The model
 * holds the list with its verdicts, the filter sorts and narrows it for the table and the frozen
 * 位号 column, and the undo stack's clean state tells whether the list differs from its file. A file
 * is read on a worker from OpenFile, taken over in OnRead and put into the model by Accept. Saving
 * and exporting both go through Write, which holds the model while a worker reads it. Rows of the
 * view are not rows of the model once sorted or filtered, so they pass through mapToSource first.
 */
#include "list/ListWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "classify/NumberText.h"
#include "list/Csv.h"
#include "list/ListRegister.h"
#include "list/Xlsx.h"
#include "media/OwnMediaStore.h"
#include "platform/WindowPlace.h"
#include "record/RecordPages.h"
#include "resources/ControlIds.h"

namespace {

Q_LOGGING_CATEGORY(lcList, "vescat.list", QtInfoMsg)

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Object names are the control ids written as numbers; SetResultsFirst finds its button again by
// the same name.
QString Name(ListWindowControl id) { return QString::number(static_cast<int>(id)); }

// A marked cell framed in red, as the form frames a field whose text does not read whole.
class MarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Drawn after the cell itself so that the frame lies on top. The one-pixel inset keeps the
        // two-pixel pen inside the cell, where a neighbour painted later does not cover it; the
        // painter is shared between cells, hence save and restore.
        if (index.data(Qt::UserRole).toBool()) {
            painter->save();
            painter->setPen(QPen(QColor(220, 0, 0), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
};

// The columns a new list starts with.
EquipmentList EmptyList()
{
    // Built from a header row through the same FindHeader and MakeEquipmentList as a file, so a
    // new list gets its column keys the way an opened one does.
    ListTable t;
    t.rows.push_back({u"位号", u"设备名称", u"腔", u"介质", u"介质状态", u"介质组别",
                      u"设计压力 MPa", u"最高工作压力 MPa", u"容积 m³", u"内径 mm"});
    return MakeEquipmentList(t, FindHeader(t));
}

// Meanings offered for a column, with the sides where a meaning has them.
struct Choice
{
    QString text;
    ColumnKey key;
};

// Entry 0 is the unused column, which MapColumns falls back to. A sided pressure meaning gives 3
// sides times 3 units = 9 entries, a sided one without units gives 3, and 位号, name and chamber
// give one each.
std::vector<Choice> Choices()
{
    std::vector<Choice> c{{QStringLiteral("（不使用）"), {}}};
    for (const ColumnMeaningInfo& info : ColumnMeanings()) {
        // Result columns are not offered, with the exception of Group, which can be chosen
        // although it is marked as a result.
        if (info.result && info.meaning != ColumnMeaning::Group)
            continue;
        const QString name = Q(std::u16string(info.header));
        const bool sided = info.meaning != ColumnMeaning::Tag && info.meaning != ColumnMeaning::Name
                           && info.meaning != ColumnMeaning::Chamber;
        auto add = [&](const QString& text, ColumnSide side) {
            if (info.units == UnitFamily::None) {
                c.push_back({text, {info.meaning, side, ListUnit::None}});
                return;
            }
            // The rows stand in the order of `family` below: pressure, volume, then length. None
            // fills up the shorter rows and is skipped in the loop.
            const ListUnit units[3][3] = {{ListUnit::MPa, ListUnit::kPa, ListUnit::bar},
                                          {ListUnit::CubicMetre, ListUnit::Litre, ListUnit::None},
                                          {ListUnit::Millimetre, ListUnit::None, ListUnit::None}};
            const int family = info.units == UnitFamily::Pressure ? 0
                               : info.units == UnitFamily::Volume ? 1
                                                                  : 2;
            for (ListUnit u : units[family])
                if (u != ListUnit::None)
                    c.push_back(
                        {text + u' ' + Q(std::u16string(UnitText(u))), {info.meaning, side, u}});
        };
        add(name, ColumnSide::Any);
        if (sided) {
            add(QStringLiteral("壳程") + name, ColumnSide::Shell);
            add(QStringLiteral("管程") + name, ColumnSide::Tube);
        }
    }
    return c;
}

} // namespace

// Runs the dialog to its end and works on a copy: the caller gets the mapped header on OK and
// nullopt on cancel, and `header` itself stays as it was. OK can be pressed only while the chosen
// columns make a usable header.
std::optional<ListHeader> MapColumns(QWidget* parent, const ListHeader& header)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("列对应"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* problem = new QLabel(&dialog);
    problem->setWordWrap(true);
    layout->addWidget(
        new QLabel(QStringLiteral("请为每一列选择它的含义（至少需要设计压力和容积）："), &dialog));
    auto* table = new QTableWidget(static_cast<int>(header.keys.size()), 2, &dialog);
    table->setObjectName(Name(ListWindowControl::MapTable));
    table->setHorizontalHeaderLabels({QStringLiteral("列"), QStringLiteral("含义")});
    table->horizontalHeader()->setStretchLastSection(true);
    const std::vector<Choice> choices = Choices();
    std::vector<QComboBox*> boxes;
    for (int c = 0; c < table->rowCount(); ++c) {
        const auto column = static_cast<std::size_t>(c);
        // The header may hold fewer texts than keys; such a column is shown by its number alone.
        auto* item = new QTableWidgetItem(
            QStringLiteral("第 %1 列：%2")
                .arg(c + 1)
                .arg(column < header.texts.size() ? Q(header.texts[column]) : QString()));
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(c, 0, item);
        auto* box = new QComboBox(table);
        int chosen = 0;
        for (std::size_t k = 0; k < choices.size(); ++k) {
            box->addItem(choices[k].text);
            ColumnKey key = header.keys[column];
            // A header that names no unit has None in its key, while the choices of a meaning with
            // units carry a unit. Without the default filled in, no choice would equal the key and
            // the column would start as unused.
            if (key.unit == ListUnit::None)
                key.unit = DefaultUnit(MeaningInfo(key.meaning).units);
            if (choices[k].key == key)
                chosen = static_cast<int>(k);
        }
        box->setCurrentIndex(chosen);
        table->setCellWidget(c, 1, box);
        boxes.push_back(box);
    }
    table->resizeColumnsToContents();
    layout->addWidget(table);
    layout->addWidget(problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    ListHeader mapped = header;
    // Reads the boxes of all columns again at each change, as the header is judged as a whole. It
    // captures locals by reference, which is sound because the dialog runs and ends inside this
    // function.
    auto check = [&] {
        for (std::size_t c = 0; c < boxes.size(); ++c)
            mapped.keys[c] = choices[static_cast<std::size_t>(boxes[c]->currentIndex())].key;
        CheckHeader(mapped);
        problem->setText(Q(HeaderProblem(mapped)));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(mapped.Usable());
    };
    for (QComboBox* box : boxes)
        QObject::connect(box, &QComboBox::currentIndexChanged, &dialog, check);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The signals were connected after the boxes got their first values, so the message and the OK
    // button are set once by hand.
    check();
    dialog.resize(560, 480);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return mapped;
}

// The order of the set-up matters: the modelReset handler uses the 结果靠前 button and the frozen
// view, so both exist before the first SetList near the end. The undo stack comes before the
// model, which is built with it.
CListWindow::CListWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_undo(new QUndoStack(this)),
      m_model(new CListModel(m_undo, this)), m_filter(new CListFilter(this)),
      m_view(new QTableView(this)), m_filterBox(new QComboBox(this)), m_status(new QLabel(this)),
      m_progress(new QProgressBar(this)), m_reading(new QFutureWatcher<Loaded>(this)),
      m_ownReading(new QFutureWatcher<std::vector<OwnMedium>>(this)),
      m_writing(new QFutureWatcher<QString>(this)), m_frozen(new QTableView(m_view))
{
    setWindowTitle(QStringLiteral("设备一览表[*]"));
    // Every change of the list is a step of its undo stack: clean is what the file holds.
    connect(m_undo, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    m_filter->setSourceModel(m_model);
    m_view->setObjectName(Name(ListWindowControl::Table));
    m_view->setModel(m_filter);
    m_view->setSortingEnabled(true);
    // Column -1 means unsorted: the list appears in its own order until a header is clicked,
    // although sorting is enabled.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    // setItemDelegate does not take ownership; the view deletes the delegate as its parent.
    m_view->setItemDelegate(new MarkDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->horizontalHeader()->setSectionsMovable(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->setWordWrap(false);
    connect(m_view, &QTableView::doubleClicked, this, &CListWindow::OnDoubleClick);

    auto* bar = new QToolBar(this);
    // Makes a toolbar button named by its control id. `slot` may be a member function or a lambda,
    // since both connect with the window as receiver. The shortcut is appended to the tooltip, as
    // the button's text does not show it.
    auto action = [&](ListWindowControl id, const QString& text, QKeySequence key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(Name(id));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
            a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText)
                          + u')');
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action(ListWindowControl::Open, QStringLiteral("打开…"), QKeySequence::Open,
           &CListWindow::OnOpen);
    m_writingActions << action(ListWindowControl::Save, QStringLiteral("保存"), QKeySequence::Save,
                               &CListWindow::OnSave);
    m_writingActions << action(ListWindowControl::SaveAs, QStringLiteral("另存为…"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                               &CListWindow::OnSaveAs);
    m_writingActions << action(ListWindowControl::ExportPdf, QStringLiteral("导出PDF…"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+P")),
                               &CListWindow::OnExportPdf);
    bar->addSeparator();
    m_changing << action(
        ListWindowControl::AddRow, QStringLiteral("添加行"),
        QKeySequence(QStringLiteral("Ctrl+Ins")), [this] {
            // The new row goes below the current one in the list's own order, which a sorted view
            // need not show next to it. Without a current row it goes to the end.
            const QModelIndex current = m_filter->mapToSource(m_view->currentIndex());
            m_model->AddRows(current.isValid() ? current.row() + 1 : m_model->rowCount(), 1);
        });
    m_changing << action(ListWindowControl::DeleteRow, QStringLiteral("删除行"),
                         QKeySequence(QStringLiteral("Ctrl+Del")),
                         [this] { m_model->DeleteRows(SelectedSourceRows()); });
    // Their labels stay as they are, the step they undo is in the tooltip: a label as long as
    // its step would move every button right of it between two clicks.
    m_undoAction =
        action(ListWindowControl::Undo, QStringLiteral("撤销"), QKeySequence::Undo, [this] {
            // Asked at the moment of the click as well, beside the disabled button: a step changes
            // the model's rows, which must not happen while the model is busy.
            if (!m_model->IsBusy())
                m_undo->undo();
        });
    m_redoAction =
        action(ListWindowControl::Redo, QStringLiteral("重做"), QKeySequence::Redo, [this] {
            if (!m_model->IsBusy())
                m_undo->redo();
        });
    for (auto signal : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(m_undo, signal, this, &CListWindow::UpdateActions);
    // The tooltips name the step, and that name can change while undo and redo stay possible.
    for (auto signal : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(m_undo, signal, this, &CListWindow::UpdateActions);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("显示："), this));
    m_filterBox->setObjectName(Name(ListWindowControl::Filter));
    for (const char16_t* item : {u"全部", u"Ⅰ", u"Ⅱ", u"Ⅲ", u"类外", u"未分类", u"有备注"})
        m_filterBox->addItem(QString::fromUtf16(item));
    // Entry 0 stands for no filter and is passed as an empty string; 有备注 is passed as 备注, the
    // other entries as they read. The number of rows shown changes with it, so the status line is
    // written again.
    connect(m_filterBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString t = m_filterBox->itemText(i);
        m_filter->SetCategory(i == 0 ? QString() : t == u"有备注" ? QStringLiteral("备注") : t);
        UpdateStatus();
    });
    bar->addWidget(m_filterBox);
    QAction* toForm = bar->addAction(QStringLiteral("在主窗口打开"));
    toForm->setObjectName(Name(ListWindowControl::OpenInForm));
    toForm->setToolTip(QStringLiteral("在主窗口中打开当前行的设备（也可双击该行）"));
    connect(toForm, &QAction::triggered, this, [this] { OnDoubleClick(m_view->currentIndex()); });
    QAction* fromForm = bar->addAction(QStringLiteral("加入主窗口设备"));
    fromForm->setObjectName(Name(ListWindowControl::AddFromForm));
    fromForm->setToolTip(QStringLiteral("把主窗口中的设备作为新行加入 (Ctrl+Shift+L)"));
    fromForm->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    fromForm->setShortcutContext(Qt::WindowShortcut);
    // The click only asks, through a signal; AddVessel is the way by which a vessel comes into the
    // list.
    connect(fromForm, &QAction::triggered, this, &CListWindow::AddFromFormRequested);
    m_changing << fromForm;
    QAction* resultsFirst = bar->addAction(QStringLiteral("结果靠前"));
    resultsFirst->setObjectName(Name(ListWindowControl::ResultsFirst));
    resultsFirst->setCheckable(true);
    resultsFirst->setToolTip(QStringLiteral("把判定结果各列显示在位号右边"));
    connect(resultsFirst, &QAction::toggled, this, &CListWindow::SetResultsFirst);

    // Copy and paste as tab-separated text, as spreadsheets exchange cells.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    // Works while the table itself has the focus, so that copying inside a cell's editor stays
    // with the editor. For this the action must belong to m_view, which addAction below sees to.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(SelectionText()); });
    m_view->addAction(copy);
    auto* paste = new QAction(this);
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this,
            [this] { PasteText(QApplication::clipboard()->text()); });
    m_view->addAction(paste);

    m_status->setObjectName(Name(ListWindowControl::Status));
    m_progress->setObjectName(Name(ListWindowControl::Progress));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_progress);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    layout->addLayout(statusRow);
    connect(m_reading, &QFutureWatcher<Loaded>::finished, this, &CListWindow::OnRead);
    connect(m_reading, &QFutureWatcher<Loaded>::progressValueChanged, m_progress,
            &QProgressBar::setValue);
    connect(m_model, &CListModel::Reclassified, this, &CListWindow::UpdateStatus);
    connect(m_model, &CListModel::BusyChanged, this, [this](bool busy) {
        UpdateActions();
        // A read or a write uses the progress bar and the status text for itself, so a change of
        // the busy state leaves both alone then.
        if (IsReading() || IsWriting())
            return;
        // A range of 0 to 0 makes the bar run without a percentage; 0 to 100 is what reading a
        // file needs.
        m_progress->setRange(0, busy ? 0 : 100);
        m_progress->setVisible(busy);
        if (!busy)
            for (const Vessel& v : std::exchange(m_waitingVessels, {}))
                AddVessel(v);
        if (busy)
            Message(QStringLiteral("正在按 %1 重新判定 …")
                        .arg(Q(std::u16string(RegulationName(m_model->CurrentRegulation())))));
        else
            UpdateStatus();
    });
    connect(m_writing, &QFutureWatcher<QString>::finished, this, [this] {
        if (!IsWriting())
            return;
        // An empty text means success, so a worker that ended without a result must give a text of
        // its own or it would pass for a finished file.
        const QString error = TakeResult(*m_writing).value_or(QStringLiteral("未写完"));
        // Gives back the Hold taken in Write. The destructor does the same when the window goes
        // before this handler has run.
        m_model->Release();
        m_progress->hide();
        m_progress->setRange(0, 100);
        // Ends IsWriting, and so comes before the callback: after a failed save the user may
        // choose another name there, and Write would refuse to start while this one still counted
        // as running.
        m_writingWhat.clear();
        UpdateActions();
        // Taken out of the member before it is called, because the callback may start another
        // write that stores its own callback there.
        if (auto written = std::exchange(m_written, {}))
            written(error);
        emit WriteDone(error);
        // close() goes through closeEvent again. If the save failed, the list is still modified
        // and the question returns; if the callback began another write, closing waits for that
        // one.
        if (std::exchange(m_closeWhenWritten, false))
            close();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A new list: its widths from the rows in view, the 位号 first and frozen.
        QHeaderView* header = m_view->horizontalHeader();
        // Widths are measured on a limited number of rows, so a long list does not hold the
        // window. They are then capped at 260 pixels so that one long text does not push the other
        // columns away.
        header->setResizeContentsPrecision(200);
        m_view->resizeColumnsToContents();
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_view->setColumnWidth(c, qMin(m_view->columnWidth(c), 260));
        // Without a 位号 column the first column is frozen in its place.
        const auto tag = m_model->List().header.Column(ColumnMeaning::Tag);
        const int tagColumn = tag ? static_cast<int>(*tag) : 0;
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_frozen->setColumnHidden(c, c != tagColumn);
        // moveSection takes visual positions, so the column's logical index is translated first.
        // This comes before SetResultsFirst, which takes whatever stands at position 0 as the
        // frozen column.
        header->moveSection(header->visualIndex(tagColumn), 0);
        SetResultsFirst(findChild<QAction*>(Name(ListWindowControl::ResultsFirst))->isChecked());
    });

    // The 位号 column laid over the table's first column, as wide, scrolled with it up and down
    // but never sideways.
    m_frozen->setObjectName(Name(ListWindowControl::FrozenTag));
    m_frozen->setModel(m_filter);
    // One selection for both views, so a row picked in either is picked in both. Possible because
    // both show m_filter, and placed after setModel, which gives a view a selection model of its
    // own.
    m_frozen->setSelectionModel(m_view->selectionModel());
    m_frozen->setItemDelegate(new MarkDelegate(m_frozen));
    // Keys stay with the main table, whose copy and paste shortcuts need its focus.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setEditTriggers(m_view->editTriggers());
    m_frozen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_frozen->verticalHeader()->hide();
    // Both views need equal row heights, or their rows would drift apart while scrolling.
    m_frozen->verticalHeader()->setDefaultSectionSize(
        m_view->verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->horizontalHeader()->setSortIndicatorShown(true);
    m_frozen->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll value counts rows or pixels depending on the mode; with the same mode the values
    // can be handed over unchanged.
    m_frozen->setVerticalScrollMode(m_view->verticalScrollMode());
    m_frozen->setWordWrap(false);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_view->viewport()->stackUnder(m_frozen);
    // Starts right of the row numbers and inside the frame, and covers header and rows. With a
    // frame of 1, row numbers 40 wide, a column of 120, a header of 25 and a viewport of 500, it
    // lies at (41, 1) and measures 120 by 525.
    const auto placeFrozen = [this] {
        QHeaderView* header = m_view->horizontalHeader();
        const int tag = header->logicalIndex(0);
        m_frozen->setColumnWidth(tag, header->sectionSize(tag));
        m_frozen->setGeometry(m_view->verticalHeader()->width() + m_view->frameWidth(),
                              m_view->frameWidth(), header->sectionSize(tag),
                              m_view->viewport()->height() + header->height());
        m_frozen->horizontalHeader()->setFixedHeight(header->height());
    };
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, placeFrozen);
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, placeFrozen);
    connect(m_view->verticalHeader(), &QHeaderView::geometriesChanged, this, placeFrozen);
    // Connected both ways, since the wheel may turn over either view. It does not run in a circle:
    // setValue with the value already set emits nothing.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen, &QTableView::doubleClicked, this, &CListWindow::OnDoubleClick);
    // Its header sorts as the table's does.
    connect(m_view->horizontalHeader(), &QHeaderView::sortIndicatorChanged,
            m_frozen->horizontalHeader(), &QHeaderView::setSortIndicator);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Sorting is done by the main table alone. Its header, not the clicked one, tells the
        // present order: a second click on a column sorted ascending turns it to descending, any
        // other click starts ascending.
        QHeaderView* header = m_view->horizontalHeader();
        const bool again = header->sortIndicatorSection() == c
                           && header->sortIndicatorOrder() == Qt::AscendingOrder;
        m_view->sortByColumn(c, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    m_frozen->show();

    m_model->SetList(EmptyList(), Regulation::TSG21_2016);
    // A list begun in the window (rows added, pasted, or taken from the form) grades its media
    // by the user's own as an opened one does.
    connect(m_ownReading, &QFutureWatcher<std::vector<OwnMedium>>::finished, this, [this] {
        // A list being read brings the file's media with it.
        if (IsReading())
            return;
        // When the read gave no result, the media the model has stay in use.
        if (std::optional<std::vector<OwnMedium>> media = TakeResult(*m_ownReading))
            m_model->SetOwnMedia(std::move(*media));
    });
    // Started after the finished signal is connected, so that the result is heard.
    ReloadOwnMedia();
    resize(1180, 640);
    UpdateActions();
}

// The workers are waited for before the children go: a save or an export reads the model through a
// plain pointer, so the model must outlive it.
CListWindow::~CListWindow()
{
    // A future whose result was taken is not waited for: it has nothing more to give.
    for (QFutureWatcherBase* w :
         std::initializer_list<QFutureWatcherBase*>{m_reading, m_ownReading, m_writing})
        if (w->isRunning())
            w->waitForFinished();
    // The finished handler will not run any more, so the hold it would have released is released
    // here.
    if (IsWriting())
        m_model->Release();
    // The children go after this part of the window: what they say then is not heard.
    m_undo->disconnect(this);
    m_model->disconnect(this);
    // Nor do the table's headers, which lay the frozen 位号 column out as they go.
    m_view->horizontalHeader()->disconnect(this);
    m_view->verticalHeader()->disconnect(this);
    m_frozen->horizontalHeader()->disconnect(this);
}

void CListWindow::Bring()
{
    // Clears the minimized state alone, so a window that was maximized comes back maximized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void CListWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placed on the first showing; later ones keep the place the user gave the window.
    if (std::exchange(m_placed, true))
        return;
    // The first time on the screen: whole inside the screen's free area, title bar included.
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    // What the window manager adds around the window: with the frame's top at 100 and the
    // content's at 130, the upper margin is 30.
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    // Before the window manager has framed it the frame is unknown: a title bar's height is
    // allowed for.
    const QMargins margins(qMax(frame.left(), 0),
                           frame.top() > 0 ? frame.top()
                                           : style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8,
                           qMax(frame.right(), 0), qMax(frame.bottom(), 0));
    // Fitted with the frame added and then taken off again, because setGeometry counts the window
    // without its frame.
    const QRect kept = KeptInside(geometry().marginsAdded(margins), free).marginsRemoved(margins);
    if (kept != geometry())
        setGeometry(kept);
}

// Told by the text and not by the future: it stays true after the worker has ended until the
// finished handler has released the model.
bool CListWindow::IsWriting() const { return !m_writingWhat.isEmpty(); }

void CListWindow::UpdateActions()
{
    const bool busy = m_model->IsBusy();
    const QString undo = m_undo->undoText(), redo = m_undo->redoText();
    m_undoAction->setEnabled(m_undo->canUndo() && !busy);
    m_redoAction->setEnabled(m_undo->canRedo() && !busy);
    // Gives, for a paste that can be undone with Ctrl+Z, "撤销：粘贴 (Ctrl+Z)"; without a step the
    // colon and the name are left out.
    const auto tip = [](const QString& what, const QString& step, QAction* a) {
        return what + (step.isEmpty() ? QString() : QStringLiteral("：") + step)
               + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + u')';
    };
    m_undoAction->setToolTip(tip(QStringLiteral("撤销"), undo, m_undoAction));
    m_redoAction->setToolTip(tip(QStringLiteral("重做"), redo, m_redoAction));
    for (QAction* a : m_changing)
        a->setEnabled(!busy);
    for (QAction* a : m_writingActions)
        a->setEnabled(!IsWriting() && !m_model->IsBusy());
}

// Runs `work` on a worker and `done` afterwards on the window's thread, with the error text, empty
// on success. `work` may use what it has copied and the held model, but no widgets. False means
// that nothing was started and `done` will not be called.
bool CListWindow::Write(const QString& what, std::function<QString()> work,
                        std::function<void(const QString&)> done)
{
    if (IsWriting() || m_model->IsBusy())
        return false;
    // Held before the worker starts, so that it finds the list as it was when the user asked for
    // the file.
    m_model->Hold();
    // Must not be empty, as this text is what marks a write as under way.
    m_writingWhat = what;
    m_written = std::move(done);
    m_progress->setRange(0, 0);
    m_progress->show();
    Message(what + QStringLiteral(" …"));
    UpdateActions();
    m_writing->setFuture(QtConcurrent::run(std::move(work)));
    return true;
}

// Moves columns on the screen only; the model keeps its order. With 位号 at 0 and results in columns
// 4 and 5 of six, the shown order becomes 0, 4, 5, 1, 2, 3, and 0, 1, 2, 3, 4, 5 when switched
// back.
void CListWindow::SetResultsFirst(bool first)
{
    QHeaderView* header = m_view->horizontalHeader();
    // The results after the 位号 in their own order, or each back at its place.
    int to = 1;
    for (int c : m_model->ResultColumnsShown()) {
        if (first)
            header->moveSection(header->visualIndex(c), to++);
    }
    if (!first) {
        std::vector<int> logical;
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (c != header->logicalIndex(0))
                logical.push_back(c);
        // From left to right, so that a column once put in place is not moved by the ones after
        // it.
        for (std::size_t i = 0; i < logical.size(); ++i)
            header->moveSection(header->visualIndex(logical[i]), static_cast<int>(i) + 1);
    }
    // Keeps the button in step when the call did not come from it. setChecked calls this method
    // once more through toggled, and it ends there because the button then agrees with `first`.
    if (QAction* a = findChild<QAction*>(Name(ListWindowControl::ResultsFirst));
        a && a->isChecked() != first)
        a->setChecked(first);
}

void CListWindow::ReloadOwnMedia()
{
    // A request during a running read is dropped; the next activation of the window reads the
    // media again.
    if (m_ownReading->isRunning())
        return;
    m_ownReading->setFuture(QtConcurrent::run([] { return ReadOwnMediaFile(OwnMediaPath()); }));
}

void CListWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The media may have been edited elsewhere while another window was in front, so they are read
    // again on return.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ReloadOwnMedia();
}

void CListWindow::closeEvent(QCloseEvent* e)
{
    // A file is not left half written: the window closes when it is done (保存 chosen below
    // starts such a write too).
    const auto closeWhenWritten = [this, e] {
        m_closeWhenWritten = true;
        Message(QStringLiteral("%1，写完后关闭窗口 …").arg(m_writingWhat));
        e->ignore();
    };
    if (IsWriting()) {
        closeWhenWritten();
        return;
    }
    // False means cancelled, or that saving was chosen but no write began, for instance because
    // the file dialog was left without a name. The window then stays open.
    if (!AskToKeepChanges()) {
        e->ignore();
        return;
    }
    if (IsWriting()) {
        closeWhenWritten();
        return;
    }
    // 不保存 drops the changes: the window shows its file as it is when it comes back.
    if (isWindowModified()) {
        // Walks the undo stack to the state last saved. The index is -1 when no undo or redo leads
        // there any more; then an empty list takes its place.
        if (m_undo->cleanIndex() >= 0)
            m_undo->setIndex(m_undo->cleanIndex());
        else {
            // The steps belong to the rows about to be replaced. Clearing also makes the stack
            // clean, and with m_path empty the next save asks for a name.
            m_undo->clear();
            m_model->SetList(EmptyList(), m_model->CurrentRegulation());
            m_path.clear();
            setWindowTitle(QStringLiteral("设备一览表[*]"));
            UpdateStatus();
        }
    }
    QWidget::closeEvent(e);
}

// True when the caller may go on: nothing was changed, the changes are to be dropped, or a save is
// under way. OnSave only starts the write, so a true result does not mean that the file is already
// written.
bool CListWindow::AskToKeepChanges()
{
    if (!isWindowModified())
        return true;
    const QString text = m_path.isEmpty() ? QStringLiteral("一览表尚未保存。\n\n保存吗？")
                                          : QStringLiteral("一览表与文件“%1”不同。\n\n保存修改吗？")
                                                .arg(QFileInfo(m_path).fileName());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("设备一览表"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // Written in the background: kept once the write is under way.
        OnSave();
        return m_undo->isClean() || IsWriting();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void CListWindow::SetRegulation(Regulation regulation) { m_model->SetRegulation(regulation); }

bool CListWindow::IsReading() const { return m_reading->isRunning(); }

// A second request is dropped while a read runs. The worker gets copies of the path and the
// regulation and touches no member; the list on the screen stays until Accept replaces it.
void CListWindow::OpenFile(const QString& path)
{
    if (IsReading())
        return;
    m_readingPath = path;
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    Message(QStringLiteral("正在读取 %1 …").arg(path));
    const Regulation regulation = m_model->CurrentRegulation();
    // Built from UTF-16, so Chinese names do not depend on the system's code page.
    const std::filesystem::path file = path.toStdU16String();
    // The file read, then its rows classified, with the share done as the bar's value.
    m_reading->setFuture(QtConcurrent::run([file, regulation](QPromise<Loaded>& promise) {
        promise.setProgressRange(0, 100);
        Loaded l;
        l.opened = OpenList(file);
        promise.setProgressValue(30);
        // The user's own media grade the names the built-in table lacks.
        std::vector<OwnMedium> own = ReadOwnMediaFile(OwnMediaPath());
        // With a header that is not usable the list stays empty, but the table read remains in
        // `opened`, from which OnRead builds the list once the columns are mapped.
        if (l.opened.ok && l.opened.header.Usable())
            l.list = MakeEquipmentList(l.opened.table, l.opened.header);
        // Set after MakeEquipmentList, whose result replaces the whole list with its media, and
        // before ClassifyList, which needs them.
        l.list.ownMedia = std::move(own);
        if (l.opened.ok && l.opened.header.Usable())
            l.classified =
                ClassifyList(l.list, regulation, [&promise](std::size_t done, std::size_t all) {
                    // Reading counts for 30 of 100 and classifying for 70: with 500 of 1000 rows
                    // done the bar stands at 30 + 35 = 65. max keeps an empty list from dividing
                    // by zero.
                    promise.setProgressValue(
                        30 + static_cast<int>(70 * done / std::max<std::size_t>(all, 1)));
                });
        ReserveRows(l.list, l.classified);
        promise.setProgressValue(100);
        promise.addResult(std::move(l));
    }));
}

// QFuture::takeResult moves a result only if its move cannot throw; otherwise it copies it.
static_assert(std::is_nothrow_move_constructible_v<ClassifiedList>);

// Once a result has been taken, each way out emits ListRead a single time, so whoever started the
// read hears how it ended. The list shown is replaced in Accept alone.
void CListWindow::OnRead()
{
    static_assert(std::is_nothrow_move_constructible_v<Loaded>);
    // Taken, not copied: a copy of a large list would hold the window.
    std::optional<Loaded> taken = TakeResult(*m_reading);
    if (!taken)
        return;
    m_progress->hide();
    Loaded l = std::move(*taken);
    if (!l.opened.ok) {
        qCInfo(lcList).noquote() << "list not read:" << m_readingPath << Q(l.opened.error);
        Message(QStringLiteral("未能读取 %1：%2").arg(m_readingPath, Q(l.opened.error)));
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("未能读取 %1：\n%2\n\n当前一览表未改变。")
                                 .arg(m_readingPath, Q(l.opened.error)));
        emit ListRead(false, Q(l.opened.error));
        return;
    }
    if (!l.opened.header.Usable()) {
        // Without a header row there are no columns to offer. With one that lacks needed columns,
        // the user is asked to map them.
        if (!l.opened.header.found) {
            const QString why = Q(HeaderProblem(l.opened.header));
            QMessageBox::warning(this, windowTitle(),
                                 why + QStringLiteral("\n\n当前一览表未改变。"));
            emit ListRead(false, why);
            return;
        }
        const std::optional<ListHeader> mapped = MapColumns(this, l.opened.header);
        if (!mapped) {
            Message(QStringLiteral("未打开 %1：列未对应").arg(m_readingPath));
            emit ListRead(false, Q(HeaderProblem(l.opened.header)));
            return;
        }
        l.opened.header = *mapped;
        // Saved first, because the new list assigned below would overwrite the media the worker
        // read.
        OwnMediaSet own = std::move(l.list.ownMedia);
        l.list = MakeEquipmentList(l.opened.table, l.opened.header);
        l.list.ownMedia = std::move(own);
        // Classified by the model, in the background for a large list.
        l.classified = ClassifiedList{};
        // The regulation in force now, which may have changed since the read began.
        l.classified.regulation = m_model->CurrentRegulation();
    }
    Accept(std::move(l));
}

void CListWindow::Accept(Loaded l)
{
    // Set here and not in OpenFile, so that after a failed or cancelled read 保存 still writes to
    // the file of the list shown.
    m_path = m_readingPath;
    m_format = l.opened.format;
    // Said before the list replaces its file.
    m_unkept = WriteBackLosses(l.opened);
    const bool gb =
        l.opened.encoding == ListEncoding::Gb18030 || l.opened.encoding == ListEncoding::Gbk;
    m_note = Q(UnitAssumptions(l.opened.header));
    // The encoding is named for CSV files read as GB18030 or GBK and stands before the note on
    // assumed units; both end up in the status line.
    if (m_format == ListFormat::Csv && gb)
        m_note = (l.opened.encoding == ListEncoding::Gbk ? Q(std::u16string(kGbkOnlyNote))
                                                         : QStringLiteral("按 GB18030 编码读取"))
                 + (m_note.isEmpty() ? QString() : QStringLiteral("；") + m_note);
    // The old steps refer to rows of the old list, so they go before SetList. An empty stack is
    // also clean, which leaves the new list unmodified.
    m_undo->clear();
    // The list has been built and WriteBackLosses has seen the table, so nothing below needs it;
    // freeing its many texts here would hold up the window.
    DisposeInBackground(std::move(l.opened.table));
    m_model->SetList(std::move(l.list), std::move(l.classified));
    setWindowTitle(QStringLiteral("设备一览表 — %1[*]").arg(QFileInfo(m_path).fileName()));
    UpdateStatus();
    emit ListRead(true, {});
}

void CListWindow::UpdateStatus()
{
    if (IsReading())
        return;
    const ClassifiedList& r = m_model->Result();
    // While a write or a classification runs, its own message stays in the status line; this
    // method is called again when the list is ready.
    if (IsWriting() || m_model->IsBusy())
        return;
    QString s = QStringLiteral("%1 行，%2 台设备，%3 行未能判定；法规 %4")
                    .arg(r.rows.size())
                    .arg(VesselCount(r))
                    .arg(r.unclassified)
                    .arg(Q(std::u16string(RegulationName(r.regulation))));
    // The number of rows shown is added when the filter hides some.
    if (m_filter->rowCount() != m_model->rowCount())
        s += QStringLiteral("；显示 %1 行").arg(m_filter->rowCount());
    if (!m_note.isEmpty())
        s += QStringLiteral("；") + m_note;
    m_status->setText(s);
}

void CListWindow::Message(const QString& text) { m_status->setText(text); }

void CListWindow::OnOpen()
{
    if (!AskToKeepChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("打开设备一览表"), QFileInfo(m_path).absolutePath(),
        QStringLiteral("设备一览表 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    if (!path.isEmpty())
        OpenFile(path);
}

// Returns whether the write was started, not whether it succeeded. The worker reads the list
// through the model's pointer, which the hold in Write allows.
bool CListWindow::SaveTo(const QString& path, ListFormat format)
{
    const CListModel* model = m_model;
    const std::filesystem::path file = path.toStdU16String();
    const auto work = [model, file, format] {
        // Checked on the worker so that a missing XLSX support is reported the same way as any
        // other failed save.
        if (format == ListFormat::Xlsx && !XlsxAvailable())
            return Q(kXlsxUnavailable);
        return Q(SaveList(file, format, model->List(), model->Result()));
    };
    return Write(QStringLiteral("正在保存 %1").arg(QFileInfo(path).fileName()), work,
                 [this, path, format](const QString& error) {
                     // On failure path, format and clean state stay, so the list still counts as
                     // modified and belongs to its former file.
                     if (!error.isEmpty()) {
                         ShowSaveFailure(path, error);
                         return;
                     }
                     m_path = path;
                     m_format = format;
                     // The list is now what its file holds, so the next save has no losses to warn
                     // of.
                     m_unkept.clear();
                     // Marked when the file is written, not when saving starts: this takes the
                     // mark off the title and is the state that 不保存 goes back to.
                     m_undo->setClean();
                     setWindowTitle(
                         QStringLiteral("设备一览表 — %1[*]").arg(QFileInfo(m_path).fileName()));
                     Message(QStringLiteral("已保存 %1").arg(m_path));
                 });
}

void CListWindow::OnSave()
{
    if (m_path.isEmpty()) {
        OnSaveAs();
        return;
    }
    // Opening the file may have found contents that writing back would lose. The question returns
    // at each save until one has succeeded, as SaveTo clears the entries then.
    if (!m_unkept.empty()) {
        QStringList what;
        for (const auto& u : m_unkept)
            what << Q(u);
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        QStringLiteral("写回 %1 将不保留：%2。")
                            .arg(QFileInfo(m_path).fileName(), what.join(u'、')),
                        QMessageBox::NoButton, this);
        QPushButton* anyway =
            box.addButton(QStringLiteral("仍然保存"), QMessageBox::DestructiveRole);
        QPushButton* other =
            box.addButton(QStringLiteral("另存为新文件…"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(other);
        box.exec();
        if (box.clickedButton() == other) {
            SaveAsFrom(Q(NewFileName(m_path.toStdU16String()).u16string()));
            return;
        }
        // Cancel, Escape and closing the box all end here without a write; 另存为新文件 is the default
        // button, so Enter does not overwrite the file.
        if (box.clickedButton() != anyway)
            return;
    }
    SaveTo(m_path, m_format);
}

void CListWindow::OnSaveAs()
{
    SaveAsFrom(m_path.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                         + QStringLiteral("/设备一览表.xlsx")
                   : m_path);
}

void CListWindow::SaveAsFrom(const QString& start)
{
    QString selected;
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("另存设备一览表"), start,
                                     QStringLiteral("XLSX (*.xlsx);;CSV UTF-8 (*.csv)"), &selected);
    if (path.isEmpty())
        return;
    // The format follows from the chosen name, and m_path and m_format change only after the write
    // has succeeded.
    SaveTo(path, FormatOfName(path.toStdU16String()));
}

void CListWindow::ShowSaveFailure(const QString& path, const QString& error)
{
    qCInfo(lcList).noquote() << "list not written:" << path << error;
    // Another name or folder is the way on, as editors offer it ("文件为只读").
    QMessageBox box(QMessageBox::Warning, windowTitle(), QStringLiteral("未能保存：%1").arg(error),
                    QMessageBox::Ok, this);
    QPushButton* saveAs = box.addButton(QStringLiteral("另存为…"), QMessageBox::ActionRole);
    box.exec();
    // Called from the callback of the failed write, when Write accepts a new one again; the dialog
    // starts from the name that failed.
    if (box.clickedButton() == saveAs)
        SaveAsFrom(path);
}

// The leading :: calls the free function; without it the name would find this member.
QByteArray CListWindow::RegisterPdf() const { return ::RegisterPdf(Register()); }

ListRegister CListWindow::Register() const
{
    // ShownRows gives model rows in the order they are shown, so the register follows the present
    // filter and sorting.
    const std::vector<int>& rows = m_filter->ShownRows();
    ListRegister reg = RegisterHead(rows.size());
    reg.rows.reserve(rows.size());
    for (int r : rows)
        reg.rows.push_back(m_model->RowTexts(r));
    return reg;
}

// Reads widgets, so it belongs on the window's thread; the rows are left to the caller, which lets
// ExportPdfTo fill them on its worker. With the filter at Ⅲ the title ends, for example, in "显示
// Ⅲ：12 / 300 行".
ListRegister CListWindow::RegisterHead(std::size_t shown) const
{
    ListRegister reg;
    reg.title = QStringLiteral("设备一览表 压力容器类别");
    if (!m_path.isEmpty())
        reg.title += QStringLiteral("（%1）").arg(QFileInfo(m_path).completeBaseName());
    // A register of some rows says so: it must not pass for the whole list.
    if (m_filterBox->currentIndex() > 0)
        reg.title += QStringLiteral("　显示 %1：%2 / %3 行")
                         .arg(m_filterBox->currentText())
                         .arg(shown)
                         .arg(m_model->rowCount());
    reg.edition = Q(std::u16string(RegulationName(m_model->CurrentRegulation())));
    reg.date = QDate::currentDate().toString(Qt::ISODate);
    // The headings come in the model's column order, whatever 结果靠前 has moved on the screen.
    for (int c = 0; c < m_model->columnCount(); ++c)
        reg.header.push_back(
            m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdU16String());
    return reg;
}

void CListWindow::OnExportPdf()
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                          + QStringLiteral("/设备一览表类别_%1.pdf")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), start,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        ExportPdfTo(path);
}

bool CListWindow::ExportPdfTo(const QString& path)
{
    // Its title and header here, its rows (as shown: filtered and sorted) and pages on the
    // worker.
    const std::vector<int>& shown = m_filter->ShownRows();
    ListRegister head = RegisterHead(shown.size());
    const CListModel* model = m_model;
    // The row numbers are copied, so sorting or filtering during the export does not change what
    // is written. `mutable` lets the worker add the rows to its own copy of the head.
    auto work = [head = std::move(head), rows = shown, model, path]() mutable {
        head.rows.reserve(rows.size());
        for (int r : rows)
            head.rows.push_back(model->RowTexts(r));
        return SaveWhole(path, ::RegisterPdf(head));
    };
    return Write(QStringLiteral("正在导出 %1").arg(QFileInfo(path).fileName()), std::move(work),
                 [this, path](const QString& error) {
                     if (error.isEmpty()) {
                         Message(QStringLiteral("已导出 %1").arg(path));
                         return;
                     }
                     qCInfo(lcList).noquote() << "register not written:" << path << error;
                     QMessageBox::warning(this, windowTitle(),
                                          QStringLiteral("未能导出：%1").arg(error));
                 });
}

// Gives model rows, ascending and distinct. The selection lists cells, so two cells in row 5 and
// one in row 2 give 2, 5. Without a selection the current row is taken, if there is one.
std::vector<int> CListWindow::SelectedSourceRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes())
        rows.push_back(m_filter->mapToSource(i).row());
    if (rows.empty() && m_view->currentIndex().isValid())
        rows.push_back(m_filter->mapToSource(m_view->currentIndex()).row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CListWindow::SelectionText() const
{
    QModelIndexList indexes = m_view->selectionModel()->selectedIndexes();
    if (indexes.isEmpty() && m_view->currentIndex().isValid())
        indexes << m_view->currentIndex();
    if (indexes.isEmpty())
        return {};
    // Copies the rectangle around the selection: cells picked at (1, 1) and (3, 2) give 3 lines of
    // 2 cells, including the cells between them that were not selected.
    int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
    for (const QModelIndex& i : indexes) {
        top = qMin(top, i.row());
        bottom = qMax(bottom, i.row());
        left = qMin(left, i.column());
        right = qMax(right, i.column());
    }
    QStringList lines;
    for (int r = top; r <= bottom; ++r) {
        QStringList cells;
        for (int c = left; c <= right; ++c) {
            QString t = m_filter->index(r, c).data().toString();
            // A text holding a tab, a line break or a quote would break the grid, so it is quoted
            // with its quotes doubled: a"b becomes "a""b".
            if (t.contains(u'\t') || t.contains(u'\n') || t.contains(u'"'))
                t = u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
            cells << t;
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

void CListWindow::PasteText(const QString& text)
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || text.isEmpty())
        return;
    // Tab-separated as spreadsheets put it on the clipboard (quoted cells may hold line breaks).
    std::string utf8 = text.toStdString();
    // Ends the last record as the others end, for text copied without a final line break.
    if (!utf8.empty() && utf8.back() != '\n')
        utf8 += '\n';
    const CsvRead read = [&] {
        ListLimits limits;
        // The first line tells the CSV reader the separator, so commas or semicolons in the cells
        // are not taken for one. Text past the limits fails to read, and the list then stays
        // unchanged.
        return ReadCsv("sep=\t\n" + utf8, limits);
    }();
    if (!read.ok)
        return;
    std::vector<std::tuple<int, int, QString>> cells;
    int extra = 0;
    for (std::size_t r = 0; r < read.table.rows.size(); ++r) {
        // Counted in shown rows, so under a filter the text goes into the visible rows one after
        // another. Pasting 4 rows at row 8 of 10 (from 0) fills rows 8 and 9 and leaves 2 over.
        const int viewRow = current.row() + static_cast<int>(r);
        if (viewRow >= m_filter->rowCount()) {
            ++extra;
            continue;
        }
        // Every target is mapped to its model row before the first edit, because an edit can
        // change the sorting or the filter and with them the view's rows.
        const int sourceRow = m_filter->mapToSource(m_filter->index(viewRow, 0)).row();
        for (std::size_t c = 0; c < read.table.rows[r].size(); ++c)
            cells.emplace_back(sourceRow, current.column() + static_cast<int>(c),
                               Q(read.table.rows[r][c]));
    }
    m_model->EditCells(cells, QStringLiteral("粘贴"));
    if (extra > 0)
        Message(QStringLiteral("粘贴的 %1 行超出了表的末尾，未粘贴；请先添加行").arg(extra));
}

void CListWindow::SetFilter(const QString& category)
{
    const int i = m_filterBox->findText(category);
    // Goes through the box, whose handler sets the filter, so the two cannot disagree. A category
    // the box does not have shows the whole list.
    m_filterBox->setCurrentIndex(i < 0 ? 0 : i);
}

// Also called by the toolbar button with the current index, which is invalid when no cell is
// current.
void CListWindow::OnDoubleClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = m_filter->mapToSource(index).row();
    const ClassifiedList& r = m_model->Result();
    const std::size_t vessel = r.rows[static_cast<std::size_t>(row)].vessel;
    // A row that belongs to no vessel has an index past the vessels; there is nothing to open
    // then.
    if (vessel >= r.vessels.size())
        return;
    // A copy, since the message box below lets events run in which the list may change.
    Vessel v = r.vessels[vessel];
    if (v.chambers.size() > 2)
        QMessageBox::information(
            this, windowTitle(),
            QStringLiteral("%1 有 %2 个压力腔；主窗口只显示前两个（壳程、管程）。")
                .arg(Q(v.identity.tag))
                .arg(v.chambers.size()));
    emit OpenVesselRequested(v);
}

void CListWindow::AddVessel(const Vessel& vessel)
{
    // The list cannot change while the model is busy, so the vessel waits in m_waitingVessels,
    // which the BusyChanged handler empties.
    if (m_model->IsBusy()) {
        // Added once the list may change again.
        m_waitingVessels.push_back(vessel);
        return;
    }
    const std::vector<ListCells> rows = RowCellsOfVessel(vessel, m_model->List().header);
    std::vector<std::tuple<int, int, QString>> cells;
    // Taken before the rows are added, so it is the index of the first new one.
    const int first = m_model->rowCount();
    // Adding the rows and filling them are two changes; the macro joins them into one step, so
    // that a single undo removes the vessel whole.
    m_undo->beginMacro(QStringLiteral("加入 %1").arg(Q(vessel.identity.tag)));
    m_model->AddRows(first, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                cells.emplace_back(first + static_cast<int>(r), static_cast<int>(c), Q(rows[r][c]));
    m_model->EditCells(cells, QStringLiteral("加入"));
    m_undo->endMacro();
}
