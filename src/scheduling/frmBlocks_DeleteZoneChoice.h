#pragma once
// The small modal choice of the zone grid's Delete: its Tag reads "1" Delete, "2" Clear, "0"
// Cancel (also the close box). Created on first use and reused. UI thread only.

#include <QDialog>
#include <QPushButton>

namespace brivon {

class frmBlocks_DeleteZoneChoice : public QDialog {
    Q_OBJECT
public:
    frmBlocks_DeleteZoneChoice();
    static frmBlocks_DeleteZoneChoice* instance();
    static bool loaded();

    void answer(const char* tag);

    QPushButton* cmdDelete;
    QPushButton* cmdClear;
    QPushButton* cmdCancel;

protected:
    void reject() override;
};

}  // namespace brivon
