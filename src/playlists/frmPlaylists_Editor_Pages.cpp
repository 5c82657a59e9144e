// The controls the editor's pages add to the window (the creator's labels, duration spin button
// and results list; the play times' add and delete buttons) and the connections of the pages'
// handlers and of the hosted browser's events.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include "core/WindowGeometry.h"
#include "core/frmMinimized.h"
#include "platform/ui/EnhancedButton.h"
#include "playlists/browser/bnPlaylistEditor.h"
#include "playlists/frmPlaylists_Editor.h"
#include "shell/BrivonTaskBar.h"

namespace brivon::playlists {

// Builds the controls the pages lack and then ties signals to the editor's handlers. buildPages
// has to run before connectPages, which places and connects the controls created here. Every
// connection uses the object in m_pageLinks as its context, so its lifetime decides how long the
// handlers are attached. Most handlers take no arguments and are reached through a table of
// buttons or small lambdas; the browser's enter event also passes on its mode, view and item. The
// duration travels one way, from the spin button to the text box that the creator reads.
void frmPlaylists_Editor::buildPages() {
    auto label = [](QWidget* parent, const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblAutomaticPlaylistCreator = label(frCreator, "lblAutomaticPlaylistCreator", "Automatic Playlist Creator");
    lblPLPleaseSelectClock = label(frCreator, "lblPLPleaseSelectClock",
                                   "Please select the clock that will define the automatic playlist");
    lblStartDateTimeOfPlaylist = label(frCreator, "lblStartDateTimeOfPlaylist",
                                       "Please set the start date and time of the playlist");
    lblPLDefineDuration = label(frCreator, "lblPLDefineDuration",
                                "Please define the duration of the playlist you want to create");
    // The range limits what the spin button can offer to whole hours from 1 to 12. Its value
    // becomes 1 here, before anything is connected, so this does not write to the duration's text
    // box.
    updAutoPlaylistDuration = new QSpinBox(frCreator);
    updAutoPlaylistDuration->setObjectName(QStringLiteral("updAutoPlaylistDuration"));
    updAutoPlaylistDuration->setRange(1, 12);
    updAutoPlaylistDuration->setSingleStep(1);
    lblhours = label(frCreator, "lblhours", "Hours");
    lblPlaylistSelectionResults = label(frCreator, "lblPlaylistSelectionResults", "Playlist Selection Results");
    lstPlaylistSelectionResults = new QListWidget(frCreator);
    lstPlaylistSelectionResults->setObjectName(QStringLiteral("lstPlaylistSelectionResults"));
    lblDoubleClickToSeeFull = label(frCreator, "lblDoubleClickToSeeFull",
                                    "Double-click on an item in the list to see the full description.");
    lblDoubleClickToSeeFull->setWordWrap(true);

    cmdAddPlayTime = new ui::EnhancedButton(QStringLiteral("Add"), frPlayTimes);
    // The object name differs from the member's name: connectPages finds the button by cmdAdd when
    // it places the page's controls.
    cmdAddPlayTime->setObjectName(QStringLiteral("cmdAdd"));
    cmdDeletePlayTime = new ui::EnhancedButton(QStringLiteral("Delete"), frPlayTimes);
    cmdDeletePlayTime->setObjectName(QStringLiteral("cmdDelete"));
}

// Assigning a new context object destroys the previous one, and Qt drops the connections made with
// it. A second call therefore replaces the links instead of making each handler run twice.
void frmPlaylists_Editor::connectPages() {
    m_pageLinks = std::make_unique<QObject>();
    QObject* const links = m_pageLinks.get();
    // The play times' buttons share their names with the browser's: placed inside their page.
    static constexpr ControlPlace kPlayTimeButtons[] = {
        {"cmdAdd", {5040, 450, 1560, 420}},
        {"cmdDelete", {5040, 930, 1560, 420}},
    };
    placeControls(frPlayTimes, kPlayTimeButtons);

    // View Breaks is a toggle: its pressed state (Value) and its checked state are one.
    cmdViewBreaks->setKind(ui::EnhancedButton::Kind::Toggle);
    // The two connections feed each other but cannot circle. A value of 1 checks the button,
    // toggled sets the value to 1 again, and a repeated setChecked(true) changes nothing and emits
    // no signal.
    connect(cmdViewBreaks, &ui::EnhancedButton::valueChanged, links,
            [this](int value) { cmdViewBreaks->setChecked(value != 0); });
    connect(cmdViewBreaks, &QAbstractButton::toggled, links,
            [this](bool on) { cmdViewBreaks->setValue(on ? 1 : 0); });

    // Pairs a button with a member function that takes no arguments, so a plain command needs one
    // table row and no connection of its own.
    struct Command {
        QAbstractButton* button;
        void (frmPlaylists_Editor::*handler)();
    };
    const Command commands[] = {
        {cmdViewBreaks, &frmPlaylists_Editor::cmdViewBreaks_Click},
        {cmdMakePlaylist, &frmPlaylists_Editor::cmdMakePlaylist_Click},
        {cmdPLSelectDateTime, &frmPlaylists_Editor::cmdPLSelectDateTime_Click},
        {cmdPreviewClockList, &frmPlaylists_Editor::cmdPreviewClockList_Click},
        {cmdAddPlayTime, &frmPlaylists_Editor::cmdAddPlayTime_Click},
        {cmdDeletePlayTime, &frmPlaylists_Editor::cmdDeletePlayTime_Click},
        {chkRandomOrder, &frmPlaylists_Editor::chkRandomOrder_Click},
    };
    // The handler is copied into the lambda, because the table is a local array that is gone when
    // the first click arrives.
    for (const Command& c : commands)
        connect(c.button, &QAbstractButton::clicked, links, [this, h = c.handler] { (this->*h)(); });
    // currentIndexChanged also fires when code changes the selection, not just the user. Code that
    // refills this list has to block its signals if the handler must not see the steps in between.
    connect(cboStartPlaylistSelection, &QComboBox::currentIndexChanged, links,
            [this] { cboStartPlaylistSelection_Click(); });
    connect(txtAutoPlaylistStart, &QLineEdit::textChanged, links, [this] { CheckForMakePlaylist(); });
    connect(cboClocks, &QComboBox::currentIndexChanged, links, [this] { CheckForMakePlaylist(); });
    // The run takes its length from the text box, not from the spin button. Choosing 3 writes "3",
    // which the creator turns into 10800 seconds.
    connect(updAutoPlaylistDuration, &QSpinBox::valueChanged, links,
            [this](int hours) { txtAutoPlaylistDuration->setText(QString::number(hours)); });
    connect(lstPlaylistSelectionResults, &QListWidget::itemDoubleClicked, links,
            [this] { lstPlaylistSelectionResults_DblClick(); });
    // Follows the current row however it changes, so adding or deleting a play time also runs the
    // handler, which must cope with having no current item.
    connect(lstDatesTimes, &QListWidget::currentRowChanged, links, [this] { lstDatesTimes_Click(); });
    // The browser's events.
    if (auto* browser = qobject_cast<bnPlaylistEditor*>(bnPlaylistEditor1)) {
        // Connected only when the hosted control really is a bnPlaylistEditor, as the cast gives
        // null for anything else. The mode arrives unchanged: 0 appends, 1 replaces the current
        // row and 2 inserts at it.
        connect(browser, &bnPlaylistEditor::EnterClicked, links,
                [this](qint32 mode, qint32 view, const QVariant& item) {
                    bnPlaylistEditor1_EnterClicked(mode, view, item);
                });
        connect(browser, &bnPlaylistEditor::DeleteClicked, links, [this] { bnPlaylistEditor1_DeleteClicked(); });
        connect(browser, &bnPlaylistEditor::ClearClicked, links, [this] { bnPlaylistEditor1_ClearClicked(); });
        connect(browser, &bnPlaylistEditor::ExitPlaylistClicked, links,
                [this] { bnPlaylistEditor1_ExitPlaylistClicked(); });
    }
    connect(BrivonTaskBar1, &BrivonTaskBar::MinimizeClicked, links, [this] { Minimize(this); });
    // The break view needs a play time to place the breaks against.
    cmdViewBreaks->setEnabled(false);
}

}  // namespace brivon::playlists
