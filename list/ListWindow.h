#pragma once

#include <QFutureWatcher>
#include <QWidget>

#include "list/ListModel.h"
#include "list/ListOpen.h"
#include "list/ListRegister.h"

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
    // Writes the list back in its format (or as `path`); empty text on success, otherwise why not.
    QString SaveTo(const QString& path, ListFormat format);
    bool IsReading() const;

    CListModel* Model() const { return m_model; }
    QTableView* View() const { return m_view; }
    QString FilePath() const { return m_path; }
    // The register as PDF bytes: A4 landscape, the header on every page, page numbers, the edition
    // and the date.
    // The register of the rows as shown (filtered and sorted), and its PDF.
    ListRegister Register() const;
    QByteArray RegisterPdf() const;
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
    // 加入主窗口设备: the owner answers with AddVessel of its form's vessel.
    void AddFromFormRequested();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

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
    QString m_path;
    ListFormat m_format = ListFormat::Csv;
    std::vector<std::u16string> m_unkept;
    QString m_readingPath;
    QString m_note; // units taken, encoding
};

// The column-mapping dialog: each column's header with the meaning chosen for it. Returns the
// header mapped and checked, or none when cancelled.
std::optional<ListHeader> MapColumns(QWidget* parent, const ListHeader& header);
