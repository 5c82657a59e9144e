#pragma once
// The add-station dialog of the remote stations page: a display name and the network path of a
// station's data folder, a connection test, and OK only for a folder whose main database can be
// reached with read and write access. It hides itself with its outcome in its tag ("1" OK, "2"
// Cancel) and keeps its texts for the next use. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace brivon::ui {
class EnhancedButton;
}

namespace brivon {

class frmGen_Properties_AddStation : public QDialog {
    Q_OBJECT
public:
    frmGen_Properties_AddStation();
    static frmGen_Properties_AddStation* instance();
    static bool loaded();

    void CheckIfOK();
    // The computer inside a network path: "\\SERVER\RadioData\Station 2" gives "SERVER", a
    // drive path such as "D:\RadioData" the empty text.
    static QString ComputerNameFromPath(const QString& path);
    // Whether the path's station folder answers, told to the user.
    bool TestConnection();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdBrowseNetShare_Click();

    QLineEdit* txtDisplayName;
    QLineEdit* txtBrivonShare;
    ui::EnhancedButton* cmdBrowseNetShare;
    ui::EnhancedButton* cmdTestConnection;
    ui::EnhancedButton* cmdOK;
    ui::EnhancedButton* cmdCancel;

private:
    bool connectionOK();
};

}  // namespace brivon
