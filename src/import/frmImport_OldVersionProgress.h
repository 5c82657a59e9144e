#pragma once
// The progress of an import from older databases: a status text and a bar over the rows of the
// table in work. One instance, shared by every importer. Its visibility is the stop signal:
// Cancel hides it, and an importer stops before its next row once it finds it hidden.

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace brivon {

class frmImport_OldVersionProgress : public QWidget {
    Q_OBJECT
public:
    frmImport_OldVersionProgress();
    static frmImport_OldVersionProgress* instance();
    static bool loaded();

    // The importers' side: a status text, the bar's range and value.
    void setStatus(const QString& text);
    void setRange(int minimum, int maximum);
    void setValue(int value);
    // Shown without owner and not modal.
    void showProgress();

    QLabel* lblImportAnotherDatabaseTitle;
    QLabel* lblImportProgress;
    QProgressBar* ProgressBar1;
    QPushButton* cmdCancel;
    QFrame* Line1;
    QFrame* shLeft;
};

}  // namespace brivon
