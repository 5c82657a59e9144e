#pragma once
// "Import New Song(s) Wizard": the first page of adding songs, one song (ImportKind 1, to the
// song card) or many at once (ImportKind 2, to the audio-file import). Tag "1" after a choice,
// "2" after Cancel or the close box; ImportKind keeps its last value, so callers look at Tag
// first. Reads and writes no data. One window for the run, hidden when it closes. UI thread only.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "core/CAnchors.h"

namespace brivon {

class frmSongs_ImportWizard : public QDialog {
    Q_OBJECT
public:
    frmSongs_ImportWizard();
    static frmSongs_ImportWizard* instance();
    static bool loaded();

    qint16 ImportKind = 0;

    void cmdImportOneSong_Click();
    void cmdImportLotsOfSongs_Click();
    void cmdCancel_Click();

    QLabel* Image1;
    QLabel* lblImportNewSongsTitle;
    QPushButton* cmdImportOneSong;
    QLabel* lblImportOneSong;
    QPushButton* cmdImportLotsOfSongs;
    QLabel* lblImportLotsOfSongs;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void choose(qint16 kind);
    CAnchors m_anchors;
};

}  // namespace brivon
