#pragma once
// The element card: the modal window in which one element of Elements_List is edited (title,
// author, automation code, categories or voice, comments, enabled state, audio file with cue
// points and volume, "Varied Duration" of events) and, for voice tracks, recorded anew. The
// elements index loads a row into it with GetAnalysis and shows it modally; OK saves the row and
// asks the index to list it again. One window for the run, hidden when it closes. UI thread only.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

namespace brivon {

class bnMixMarker;

class frmElements_Analysis : public QDialog {
    Q_OBJECT
public:
    frmElements_Analysis();
    static frmElements_Analysis* instance();
    static bool loaded();

    // Loads the element (its key, its kind 2, 6, 8 or 10); key 0 only empties the fields.
    void GetAnalysis(double key, qint32 kind);
    // Writes the fields back to the row. False, reported, when the row could not be stored.
    bool SaveAnalysis();
    // The message board and the OK button; true when the element may be saved.
    bool CheckData();
    // The open-file dialog; the chosen file loads, names an untitled element and may be cued.
    void OpenFindFile();
    void FillCombos() {}
    // The index's Add: the just-added row in the card, the file tab and the file dialog, then
    // the modal card. Cancel deletes the row again, as nothing refers to it yet.
    void openNewElement(qint64 key, qint32 kind);

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFind_Click();
    void cmdAdd_Click();     // a category into the list
    void cmdDelete_Click();  // the selected category out of the list
    void cmdRecordAudio_Click();

    qint64 elementKey() const { return m_key; }
    qint32 kind() const { return m_kind; }
    bool fileChanged() const { return m_fileChanged; }
    QString resultTag() const { return property("Tag").toString(); }

    // Tests answer the file dialog: (parent, pipe filter, start folder) -> chosen path.
    using FilePicker = std::function<QString(QWidget*, const QString&, const QString&)>;
    static void setFilePicker(FilePicker picker);
    static const QString& audioFileFilter();

    QLabel* lblElementTitle;
    QTabWidget* SSTab1;
    QLabel* lblTitle;
    QLineEdit* txtTitle;
    QLabel* lblArtist;
    QLineEdit* txtAuthor;
    QLabel* lblDiduzudovoCode;
    QLineEdit* txtDiduzudovoCode;
    QCheckBox* chkEnabled;
    QLabel* lblProperties;
    QListWidget* lstProperties;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QFrame* frCategoryShow;
    QLabel* lblCategory;
    QComboBox* cboCategory;
    QLabel* lblComments;
    QLineEdit* txtComments;
    QLineEdit* txtFilename;
    QPushButton* cmdFind;
    bnMixMarker* MixMarker;
    QPushButton* cmdRecordAudio;
    QCheckBox* chkMetavalomeno;
    QLabel* lblMessageBoardTitle;
    QLabel* lblMessageBoard;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void filenameChanged();
    void cueFile();
    void release();
    qint64 m_key = 0;
    qint32 m_kind = 0;
    bool m_fileChanged = false;
    // The row the index added for this opening; it goes again unless the card saves it.
    bool m_provisional = false;
};

}  // namespace brivon
