#pragma once

#include <QFutureWatcher>

#include <QWidget>
#include <functional>

#include "list/ListModel.h"
#include "list/ListOpen.h"
#include "list/ListRegister.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QTableView;
class QUndoStack;

// The window 设备一览表: a plant's equipment list, a row per row of its file with the results
// (a row that gives an exchanger's two chambers shows them as pairs, "Ⅱ/Ⅰ"), under the edition
// of the main window. Lists are read off the user-interface thread; the open list stays
// as it was until a new one is read whole.
class CListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CListWindow(QWidget* parent = nullptr);
    ~CListWindow() override;

    void SetRegulation(Regulation regulation);
    // Reads the file in the background; ListRead follows with the outcome.
    void OpenFile(const QString& path);
    // The vessel's chambers as new rows (tag, name, chamber, media, group, p, V, Di).
    void AddVessel(const Vessel& vessel);
    // Writes the list back in its format (or as `path`) in the background; WriteDone follows
    // with empty text on success, otherwise why not. False when another write still runs.
    bool SaveTo(const QString& path, ListFormat format);
    bool IsReading() const;
    bool IsWriting() const;
    // Shown again, raised and active, also from minimised.
    void Bring();

    CListModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QString FilePath() const { return m_path; }
    // The register of the rows as shown (filtered and sorted), and its PDF: A4 landscape, the
    // header on every page, page numbers, the edition and the date.
    ListRegister Register() const;
    QByteArray RegisterPdf() const;
    // The register written as a PDF file in the background; WriteDone follows.
    bool ExportPdfTo(const QString& path);
    // The results shown right of the 位号 rather than after the list's own columns.
    void SetResultsFirst(bool first);
    // The rows selected (or the current one) as tab-separated text, and a paste at the current
    // cell.
    QString SelectionText() const;
    void PasteText(const QString& text);
    void SetFilter(const QString& category);
    // Before the list is replaced or closed: asks 保存 / 不保存 / 取消 when it differs from its
    // file (or, without a file, has rows of its own), and saves for 保存. True when the list may
    // go: unchanged, saved, or 不保存.
    bool AskToKeepChanges();

    // Reads the user's own media again in the background (the panel may have changed them);
    // the window does so when it is built and whenever it is activated.
    void ReloadOwnMedia();

signals:
    // A vessel to show in the main form; `chambers` is how many the list gives it.
    void OpenVesselRequested(const Vessel& vessel);
    void ListRead(bool ok, const QString& message);
    // A write or export ended: empty text, or why nothing was written.
    void WriteDone(const QString& error);
    // 加入主窗口设备: the owner answers with AddVessel of its form's vessel.
    void AddFromFormRequested();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Loaded
    {
        OpenedList opened;
        EquipmentList list;
        ClassifiedList classified;
    };
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    // Says why a save failed and offers 另存为….
    void ShowSaveFailure(const QString& path, const QString& error);
    // 另存为 with the dialog opened at `start`.
    void SaveAsFrom(const QString& start);
    void OnExportPdf();
    void OnRead();
    void OnDoubleClick(const QModelIndex& index);
    void Accept(Loaded loaded);
    void UpdateStatus();
    void UpdateActions();
    // `work` runs on a worker with the list held; `done` then gets its answer.
    bool Write(const QString& what, std::function<QString()> work,
               std::function<void(const QString&)> done);
    // The register's title, edition, date and header, for `shown` rows of the list.
    ListRegister RegisterHead(std::size_t shown) const;
    std::vector<int> SelectedSourceRows() const;
    void Message(const QString& text);

    QUndoStack* m_undo;
    CListModel* m_model;
    CListFilter* m_filter;
    QTableView* m_view;
    QComboBox* m_filterBox;
    QLabel* m_status;
    QProgressBar* m_progress;
    QFutureWatcher<Loaded>* m_reading;
    QFutureWatcher<std::vector<OwnMedium>>* m_ownReading;
    QFutureWatcher<QString>* m_writing;
    std::function<void(const QString&)> m_written;
    QString m_writingWhat;
    bool m_closeWhenWritten = false;
    bool m_placed = false;
    QTableView* m_frozen; // the 位号 column, in view however far the table scrolls
    QAction* m_undoAction;
    QAction* m_redoAction;
    QList<QAction*> m_changing; // actions that change the list
    QList<QAction*> m_writingActions;
    std::vector<Vessel> m_waitingVessels; // from the form while the list could not change
    QString m_path;
    ListFormat m_format = ListFormat::Csv;
    std::vector<std::u16string> m_unkept;
    QString m_readingPath;
    QString m_note; // units taken, encoding
};

// The column-mapping dialog: each column's header with the meaning chosen for it. Returns the
// header mapped and checked, or none when cancelled.
std::optional<ListHeader> MapColumns(QWidget* parent, const ListHeader& header);
