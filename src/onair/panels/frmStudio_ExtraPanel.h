#pragma once
// The extra studio panel beside the running order in the wide studio: three pages, one at a time
// (favourite tracks from a stored playlist, a second instant-jingle palette, folder presets with
// the file browser), the entry mode (add, insert, replace) and a monitor player.
//
// The panel never touches the decks: taking an item raises EnterClicked, and the studio window
// puts the item into the running order. The palette comes from the instant-jingle subsystem
// through a factory the program sets (setPaletteFactory); without one the page says the palette
// is not in this build. UI thread only.

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QVariant>
#include <functional>

namespace brivon {
class bnStudioPlayer;
class InstantPalette;
namespace ui {
class EnhancedButton;
}
}  // namespace brivon

namespace brivon::onair {

class ctlFileBrowser;

class ctlExtraStudio : public QWidget {
    Q_OBJECT
public:
    explicit ctlExtraStudio(QWidget* parent = nullptr);
    ~ctlExtraStudio() override;

    using PaletteFactory = std::function<InstantPalette*(QWidget* parent)>;
    static void setPaletteFactory(PaletteFactory factory);

    // Entry modes.
    enum : qint32 { kAdd = 0, kReplace = 1, kInsert = 2 };

    // ---- Public operations ----------------------------------------------------------------
    void MakeEnterEvent();
    void ShowFrame(const QString& page);
    void ResizeSystem();
    void UpdateEnterStatus();
    void InitWindow();
    void GetSelectedDirectoryFromCombo();
    void LoadPlaylistTitles();
    void RefreshTheJinglesPalette();
    QVariant InstantsCurrentPalette() const;
    void RefreshInstantsPresets();
    void StopMonitor();
    // Edits the folder presets in their window and follows its outcome.
    void cmdEditPresetFolders_Click();

    qint32 EnterMode() const { return m_enterMode; }
    QString CurrentPage() const { return m_currentPage; }
    InstantPalette* palette() const { return m_palette; }

    // ---- Events to the host ---------------------------------------------------------------
    std::function<void(qint32 palette)> InstantButtonUpdated;
    std::function<void()> InstantPresetsUpdated;
    std::function<void(bool playing)> InstantPlayStateChange;
    std::function<void()> MinimizeClicked;
    std::function<void(qint32 enterMode, qint32 trackType, const QVariant& value)> EnterClicked;

    // ---- Controls -------------------------------------------------------------------------
    ui::EnhancedButton* cmdPlaylists;
    ui::EnhancedButton* cmdInstantJingles;
    ui::EnhancedButton* msgDirectFile;
    ui::EnhancedButton* cmdMinimize;
    QFrame* frFavouriteTracks;
    QComboBox* cboPlaylists;
    QTableView* grdPlaylist;
    QFrame* frExtraDirects;
    QComboBox* cboFolderPresets;
    ui::EnhancedButton* cmdEditPresetFolders;
    ctlFileBrowser* ctlFileBrowser1;
    QWidget* ctlInstantJingles;  // the palette's widget, or the absence note
    QFrame* frEditor;
    ui::EnhancedButton* cmdAdd;
    ui::EnhancedButton* cmdInsert;
    ui::EnhancedButton* cmdReplace;
    bnStudioPlayer* bnStudioPlayer1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPalette();
    void fillFolderPresets();
    void releaseGrid();
    void setMode(qint32 mode);
    void cboPlaylists_Click();
    void grdPlaylist_Click();

    qint32 m_enterMode = kAdd;
    QString m_currentPage;
    QString m_lastShownPage;
    bool m_panelInitialised = false;
    InstantPalette* m_palette = nullptr;
};

}  // namespace brivon::onair
