#pragma once
// "Export To Diduzudovo": the whole songs table as a text file, one line per song in the line
// format of the setting "CustomizedSongsExportFormat", for an outside music scheduler. Shown
// modeless by the songs index, which hides meanwhile; OK and the close box bring it back.
// UI thread only.

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "core/CAnchors.h"

namespace brivon {

class frmSongs_ExportDiduzudovo : public QWidget {
    Q_OBJECT
public:
    frmSongs_ExportDiduzudovo();
    static frmSongs_ExportDiduzudovo* instance();
    static bool loaded();

    static QString defaultFormat();
    // The stored format; the default when the setting is absent.
    static QString exportFormat();

    void cmdCustomizeExport_Click();
    // The number of songs written; -1 when nothing was written.
    qint64 cmdStartExport_Click();
    void cmdOK_Click();

    // The save dialog (tests answer it): start folder and proposed name -> the chosen file,
    // empty when cancelled.
    using SavePicker =
        std::function<QString(QWidget* parent, const QString& folder, const QString& name)>;
    static void setSavePicker(SavePicker picker);
    // Called after each song written (tests press Cancel from here).
    static void setAfterSong(std::function<void(qint64 written)> hook);

    QLabel* lblExportSongsDatabaseToTextFile;
    QLabel* lblDatabaseExportHelp;
    QPushButton* cmdCustomizeExport;
    QPushButton* cmdStartExport;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
