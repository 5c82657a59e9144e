#pragma once
// The error window: the central error reporter adds each shown error to its list and brings it up
// without waiting. Ignore hides it with the list kept; End Program ends the process at once.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace brivon {

class frmError : public QWidget {
    Q_OBJECT
public:
    frmError();
    static frmError* instance();
    static bool loaded();

    // Appends the text, selects it and shows the window (bringing it forward when shown).
    void AddError(const QString& text);

    QListWidget* lstErrors;
    QTextEdit* txtError;
    QPushButton* cmdOK;
    QPushButton* cmdDebug;
    QPushButton* cmdEndProgram;
    QLabel* lblBrivonError;
    QLabel* lblSeeError;
    QLabel* lblErrorsList;
    QLabel* lblDescription;
    QLabel* lblNote;
    QTimer* Timer1;
};

// Where the apology text asks the user to write: a setting under the instance key.
QString SupportAddress();

}  // namespace brivon
