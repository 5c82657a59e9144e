#pragma once
// The shared modal picker of one entry of a list: a song property or an element category. The
// caller fills lstProperties (first entry = no choice, each entry's item data its key), shows the
// dialog modally and reads Tag: "1" after OK, "2" after Cancel, Escape or the close box. The
// dialog only hides itself; the caller unloads it once it has read the choice. It keeps whatever
// texts the caller put in, and does not translate itself. UI thread only.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace brivon {

class frmGen_AddProperty : public QDialog {
    Q_OBJECT
public:
    frmGen_AddProperty();
    static frmGen_AddProperty* instance();
    static bool loaded();

    // The name the user confirmed: Tag "1" and an entry after the first selected; empty
    // otherwise (cancelled, or the no-choice entry).
    QString chosenName() const;

    QLabel* lblAddProperty;
    QFrame* Shape1;
    QListWidget* lstProperties;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

}  // namespace brivon
