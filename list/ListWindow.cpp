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
#include "record/RecordPages.h"
#include "resources/ControlIds.h"

namespace {

Q_LOGGING_CATEGORY(lcList, "vescat.list", QtInfoMsg)

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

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

std::vector<Choice> Choices()
{
    std::vector<Choice> c{{QStringLiteral("（不使用）"), {}}};
    for (const ColumnMeaningInfo& info : ColumnMeanings()) {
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
    check();
    dialog.resize(560, 480);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return mapped;
}

CListWindow::CListWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_undo(new QUndoStack(this)),
      m_model(new CListModel(m_undo, this)), m_filter(new CListFilter(this)),
      m_view(new QTableView(this)), m_filterBox(new QComboBox(this)), m_status(new QLabel(this)),
      m_progress(new QProgressBar(this)), m_reading(new QFutureWatcher<Loaded>(this)),
      m_ownReading(new QFutureWatcher<std::vector<OwnMedium>>(this))
{
    setWindowTitle(QStringLiteral("设备一览表[*]"));
    // Every change of the list is a step of its undo stack: clean is what the file holds.
    connect(m_undo, &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    m_filter->setSourceModel(m_model);
    m_view->setObjectName(Name(ListWindowControl::Table));
    m_view->setModel(m_filter);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder);
    m_view->setItemDelegate(new MarkDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->horizontalHeader()->setSectionsMovable(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->setWordWrap(false);
    connect(m_view, &QTableView::doubleClicked, this, &CListWindow::OnDoubleClick);

    auto* bar = new QToolBar(this);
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
    action(ListWindowControl::Save, QStringLiteral("保存"), QKeySequence::Save,
           &CListWindow::OnSave);
    action(ListWindowControl::SaveAs, QStringLiteral("另存为…"),
           QKeySequence(QStringLiteral("Ctrl+Shift+S")), &CListWindow::OnSaveAs);
    action(ListWindowControl::ExportPdf, QStringLiteral("导出PDF…"),
           QKeySequence(QStringLiteral("Ctrl+Shift+P")), &CListWindow::OnExportPdf);
    bar->addSeparator();
    action(ListWindowControl::AddRow, QStringLiteral("添加行"),
           QKeySequence(QStringLiteral("Ctrl+Ins")), [this] {
               const QModelIndex current = m_filter->mapToSource(m_view->currentIndex());
               m_model->AddRows(current.isValid() ? current.row() + 1 : m_model->rowCount(), 1);
           });
    action(ListWindowControl::DeleteRow, QStringLiteral("删除行"),
           QKeySequence(QStringLiteral("Ctrl+Del")),
           [this] { m_model->DeleteRows(SelectedSourceRows()); });
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(Name(ListWindowControl::Undo));
    undo->setShortcut(QKeySequence::Undo);
    bar->addAction(undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(Name(ListWindowControl::Redo));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(redo);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("显示："), this));
    m_filterBox->setObjectName(Name(ListWindowControl::Filter));
    for (const char16_t* item : {u"全部", u"Ⅰ", u"Ⅱ", u"Ⅲ", u"类外", u"未分类", u"有备注"})
        m_filterBox->addItem(QString::fromUtf16(item));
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
    connect(fromForm, &QAction::triggered, this, &CListWindow::AddFromFormRequested);

    // Copy and paste as tab-separated text, as spreadsheets exchange cells.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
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

    m_model->SetList(EmptyList(), Regulation::TSG21_2016);
    // A list begun in the window (rows added, pasted, or taken from the form) grades its media
    // by the user's own as an opened one does.
    connect(m_ownReading, &QFutureWatcher<std::vector<OwnMedium>>::finished, this, [this] {
        // A list being read brings the file's media with it.
        if (!IsReading())
            m_model->SetOwnMedia(m_ownReading->result());
    });
    ReloadOwnMedia();
    resize(1180, 640);
}

CListWindow::~CListWindow()
{
    m_reading->waitForFinished();
    m_ownReading->waitForFinished();
}

void CListWindow::ReloadOwnMedia()
{
    if (m_ownReading->isRunning())
        return;
    m_ownReading->setFuture(QtConcurrent::run([] { return ReadOwnMediaFile(OwnMediaPath()); }));
}

void CListWindow::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ReloadOwnMedia();
}

void CListWindow::closeEvent(QCloseEvent* e)
{
    if (!AskToKeepChanges()) {
        e->ignore();
        return;
    }
    // 不保存 drops the changes: the window shows its file as it is when it comes back.
    if (isWindowModified()) {
        if (m_undo->cleanIndex() >= 0)
            m_undo->setIndex(m_undo->cleanIndex());
        else {
            m_undo->clear();
            m_model->SetList(EmptyList(), m_model->CurrentRegulation());
            m_path.clear();
            setWindowTitle(QStringLiteral("设备一览表[*]"));
            UpdateStatus();
        }
    }
    QWidget::closeEvent(e);
}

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
        OnSave();
        return m_undo->isClean();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void CListWindow::SetRegulation(Regulation regulation) { m_model->SetRegulation(regulation); }

bool CListWindow::IsReading() const { return m_reading->isRunning(); }

void CListWindow::OpenFile(const QString& path)
{
    if (IsReading())
        return;
    m_readingPath = path;
    m_progress->setValue(0);
    m_progress->show();
    Message(QStringLiteral("正在读取 %1 …").arg(path));
    const Regulation regulation = m_model->CurrentRegulation();
    const std::filesystem::path file = path.toStdU16String();
    // The file read, then its rows classified, with the share done as the bar's value.
    m_reading->setFuture(QtConcurrent::run([file, regulation](QPromise<Loaded>& promise) {
        promise.setProgressRange(0, 100);
        Loaded l;
        l.opened = OpenList(file);
        promise.setProgressValue(30);
        // The user's own media grade the names the built-in table lacks.
        std::vector<OwnMedium> own = ReadOwnMediaFile(OwnMediaPath());
        if (l.opened.ok && l.opened.header.Usable())
            l.list = MakeEquipmentList(l.opened.table, l.opened.header);
        l.list.ownMedia = std::move(own);
        if (l.opened.ok && l.opened.header.Usable())
            l.classified =
                ClassifyList(l.list, regulation, [&promise](std::size_t done, std::size_t all) {
                    promise.setProgressValue(
                        30 + static_cast<int>(70 * done / std::max<std::size_t>(all, 1)));
                });
        promise.setProgressValue(100);
        promise.addResult(std::move(l));
    }));
}

void CListWindow::OnRead()
{
    m_progress->hide();
    Loaded l = m_reading->result();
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
        OwnMediaSet own = std::move(l.list.ownMedia);
        l.list = MakeEquipmentList(l.opened.table, l.opened.header);
        l.list.ownMedia = std::move(own);
        l.classified = ClassifyList(l.list, m_model->CurrentRegulation());
    }
    Accept(std::move(l));
}

void CListWindow::Accept(Loaded l)
{
    m_path = m_readingPath;
    m_format = l.opened.format;
    // Said before the list replaces its file.
    m_unkept = WriteBackLosses(l.opened);
    m_note = Q(UnitAssumptions(l.opened.header));
    if (m_format == ListFormat::Csv && l.opened.encoding == ListEncoding::Gb18030)
        m_note = QStringLiteral("按 GB18030 编码读取")
                 + (m_note.isEmpty() ? QString() : QStringLiteral("；") + m_note);
    m_undo->clear();
    m_model->SetList(std::move(l.list), std::move(l.classified));
    m_view->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_view->setColumnWidth(c, qMin(m_view->columnWidth(c), 260));
    setWindowTitle(QStringLiteral("设备一览表 — %1[*]").arg(QFileInfo(m_path).fileName()));
    UpdateStatus();
    emit ListRead(true, {});
}

void CListWindow::UpdateStatus()
{
    if (IsReading())
        return;
    const ClassifiedList& r = m_model->Result();
    QString s = QStringLiteral("%1 行，%2 台设备，%3 行未能判定；法规 %4")
                    .arg(r.rows.size())
                    .arg(r.vessels.size())
                    .arg(r.unclassified)
                    .arg(Q(std::u16string(RegulationName(r.regulation))));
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

QString CListWindow::SaveTo(const QString& path, ListFormat format)
{
    if (format == ListFormat::Xlsx && !XlsxAvailable())
        return Q(kXlsxUnavailable);
    return Q(SaveList(path.toStdU16String(), format, m_model->List(), m_model->Result()));
}

void CListWindow::OnSave()
{
    if (m_path.isEmpty()) {
        OnSaveAs();
        return;
    }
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
        if (box.clickedButton() != anyway)
            return;
    }
    const QString error = SaveTo(m_path, m_format);
    if (!error.isEmpty()) {
        ShowSaveFailure(m_path, error);
        return;
    }
    m_unkept.clear();
    m_undo->setClean();
    Message(QStringLiteral("已保存 %1").arg(m_path));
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
    const ListFormat format = FormatOfName(path.toStdU16String());
    const QString error = SaveTo(path, format);
    if (!error.isEmpty()) {
        ShowSaveFailure(path, error);
        return;
    }
    m_path = path;
    m_format = format;
    m_unkept.clear();
    m_undo->setClean();
    setWindowTitle(QStringLiteral("设备一览表 — %1[*]").arg(QFileInfo(m_path).fileName()));
    Message(QStringLiteral("已保存 %1").arg(m_path));
}

void CListWindow::ShowSaveFailure(const QString& path, const QString& error)
{
    qCInfo(lcList).noquote() << "list not written:" << path << error;
    // Another name or folder is the way on, as editors offer it ("文件为只读").
    QMessageBox box(QMessageBox::Warning, windowTitle(), QStringLiteral("未能保存：%1").arg(error),
                    QMessageBox::Ok, this);
    QPushButton* saveAs = box.addButton(QStringLiteral("另存为…"), QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == saveAs)
        SaveAsFrom(path);
}

QByteArray CListWindow::RegisterPdf() const { return ::RegisterPdf(Register()); }

ListRegister CListWindow::Register() const
{
    ListRegister reg;
    reg.title = QStringLiteral("设备一览表 压力容器类别");
    if (!m_path.isEmpty())
        reg.title += QStringLiteral("（%1）").arg(QFileInfo(m_path).completeBaseName());
    // A register of some rows says so: it must not pass for the whole list.
    if (m_filterBox->currentIndex() > 0)
        reg.title += QStringLiteral("　显示 %1：%2 / %3 行")
                         .arg(m_filterBox->currentText())
                         .arg(m_filter->rowCount())
                         .arg(m_model->rowCount());
    reg.edition = Q(std::u16string(RegulationName(m_model->CurrentRegulation())));
    reg.date = QDate::currentDate().toString(Qt::ISODate);
    for (int c = 0; c < m_model->columnCount(); ++c)
        reg.header.push_back(
            m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdU16String());
    // The rows as the window shows them: filtered and sorted.
    for (int r = 0; r < m_filter->rowCount(); ++r) {
        ListCells row;
        for (int c = 0; c < m_filter->columnCount(); ++c)
            row.push_back(m_filter->index(r, c).data().toString().toStdU16String());
        reg.rows.push_back(std::move(row));
    }
    return reg;
}

void CListWindow::OnExportPdf()
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                          + QStringLiteral("/设备一览表类别_%1.pdf")
                                .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), start,
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = SaveWhole(path, RegisterPdf());
    if (error.isEmpty()) {
        Message(QStringLiteral("已导出 %1").arg(path));
        return;
    }
    qCInfo(lcList).noquote() << "register not written:" << path << error;
    QMessageBox::warning(this, windowTitle(), QStringLiteral("未能导出：%1").arg(error));
}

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
    if (!utf8.empty() && utf8.back() != '\n')
        utf8 += '\n';
    const CsvRead read = [&] {
        ListLimits limits;
        return ReadCsv("sep=\t\n" + utf8, limits);
    }();
    if (!read.ok)
        return;
    std::vector<std::tuple<int, int, QString>> cells;
    int extra = 0;
    for (std::size_t r = 0; r < read.table.rows.size(); ++r) {
        const int viewRow = current.row() + static_cast<int>(r);
        if (viewRow >= m_filter->rowCount()) {
            ++extra;
            continue;
        }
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
    m_filterBox->setCurrentIndex(i < 0 ? 0 : i);
}

void CListWindow::OnDoubleClick(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = m_filter->mapToSource(index).row();
    const ClassifiedList& r = m_model->Result();
    const std::size_t vessel = r.rows[static_cast<std::size_t>(row)].vessel;
    if (vessel >= r.vessels.size())
        return;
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
    const std::vector<ListCells> rows = RowCellsOfVessel(vessel, m_model->List().header);
    std::vector<std::tuple<int, int, QString>> cells;
    const int first = m_model->rowCount();
    m_undo->beginMacro(QStringLiteral("加入 %1").arg(Q(vessel.identity.tag)));
    m_model->AddRows(first, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                cells.emplace_back(first + static_cast<int>(r), static_cast<int>(c), Q(rows[r][c]));
    m_model->EditCells(cells, QStringLiteral("加入"));
    m_undo->endMacro();
}
