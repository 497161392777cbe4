#pragma once

#include <vector>

#include "media/OwnMedia.h"
#include "platform/Dialog.h"

class QStandardItemModel;

// The dialog 自定义介质: adds, changes and removes the user's own media, and imports and exports
// their file. It edits the list it was given and reports every accepted change whole; the panel
// keeps the list and writes it. Its window is owned by the panel.
class COwnMediaDlg : public CDialog
{
    Q_OBJECT
public:
    explicit COwnMediaDlg(std::vector<OwnMedium> media);
    ~COwnMediaDlg() override;

    const std::vector<OwnMedium>& Media() const { return m_media; }
    // Replaces the list shown (the panel's file was read after the dialog opened).
    void SetMedia(std::vector<OwnMedium> media);

    // The entry of the fields, as they read now.
    OwnMedium FieldsMedium() const;
    // The message line's text.
    QString Message() const;

    // Imports the file's media: a new name is added, a known one replaced; false, with the reason
    // on the message line, when the file is refused, and then nothing changes. The file is read
    // off the window's thread; `done` runs on it with the outcome.
    void ImportFrom(const QString& path);
    void ExportTo(const QString& path);

signals:
    // The list after an accepted change.
    void mediaChanged(const std::vector<OwnMedium>& media);
    // An import or an export finished (for tools and tests).
    void fileDone(bool ok);

protected:
    bool OnInitDialog() override;

private:
    void Fill();
    void OnSelect();
    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnImport();
    void OnExport();
    // Checks the fields as entry `replacing` (-1 for a new one) and says what is wrong.
    bool Accept(const OwnMedium& m, int replacing);
    void Say(const QString& text, bool fault);
    void Commit();
    // Row `row` was added (at the end) or changed.
    void CommitRow(int row, bool added);
    int SelectedRow() const;

    std::vector<OwnMedium> m_media;
    QStandardItemModel* m_pModel = nullptr;
};
