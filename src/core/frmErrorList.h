#pragma once
// The problems list: the rows of tblErrors with their time and title, the chosen problem's title
// and description below, and the clearing of the whole table for a user with the right
// "STD_DELETEPROBLEMS". Shown modally; unloaded when closed.
//
// The rows are read into the window when it loads (and again after a clearing) and the statement
// is closed at once: an open read would hold the database file's shared lock for as long as the
// window stays open, and every other computer's writes would wait on it.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <functional>

#include "platform/ui/DataGrid.h"

namespace brivon::db {
class Connection;
}

namespace brivon {

class frmErrorList : public QDialog {
    Q_OBJECT
public:
    // Model columns, as the list's query selects them.
    enum Column {
        colCount,
        colID,
        colErrorTime,
        colErrorTitle,
        colErrorPriority,
        colErrorDescription
    };

    frmErrorList();
    static frmErrorList* instance();
    static bool loaded();
    // Shows the window modally (loading it when needed); it is unloaded when it closes.
    static void showModal();

    // The station's main database, wired in by the program's entry point.
    using DatabaseProvider = std::function<db::Connection*()>;
    static void setDatabase(DatabaseProvider provider);

    // (Re)loads the list; a failure is reported with " @ Problems List Loader".
    void RunSQL();
    // The current row's title and description in the two labels, or the no-errors text.
    void GetDescription();

    // Unbound: it shows the rows read into `rows()`; its columns are the model columns + 1.
    ui::DataGrid* grdErrors;
    QPushButton* cmdOK;
    QPushButton* cmdDeleteErrorList;
    QLabel* lblErrorTit;
    QLabel* lblErrorDesc;
    QLabel* lblErrorList;
    QFrame* Shape1;

    QStandardItemModel* rows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdDeleteErrorList_Click();
    void loadRows(db::Connection& connection);

    QStandardItemModel* m_rows;
};

}  // namespace brivon
