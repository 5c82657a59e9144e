/*
 * Lists the stored folder presets and lets the user add, rename, delete or clear out rows of
 * tblAudioFilePresets. The four editing handlers ask first, then write through their own query on
 * MainConnection, and finish with RefreshList, which refills the list, restores the selection and
 * updates the tooltip. The item data of a list row is its AUID, so chosenId is the link from the
 * list to the table. Handlers leave their outcome in the static SelectedPresetID, which outlives
 * the window. Their bodies run inside skipOnError, so an error thrown midway ends that handler's
 * work without leaving the click.
 */
#include "onair/panels/frmStudio_FolderPresets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "onair/panels/ctlFileBrowser.h"
#include "platform/db/Query.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/DialogRoutines.h"

namespace brivon::onair {

double frmStudio_FolderPresets::SelectedPresetID = 0;

namespace {

constexpr int kFolderPresets = 21;  // FillCombo's kind of tblAudioFilePresets
constexpr int kNoLeading = 3;

// Left, top, width and height in twips, looked up by object name, so a control renamed in the
// constructor must be renamed here too. The list and the OK button end level: 720 + 4200 and 4440
// + 480 both give 4920.
constexpr ControlPlace kPlaces[] = {
    {"Image1", {120, 120, 480, 480}},
    {"cmdEditPresetFolders", {720, 180, 4800, 360}},
    {"lstFolderPresets", {120, 720, 4200, 4200}},
    {"cmdAddFolderPreset", {4440, 720, 1800, 480}},
    {"cmdRename", {4440, 1290, 1800, 480}},
    {"cmdDeleteFilePreset", {4440, 1860, 1800, 480}},
    {"cmdClearNonExistent", {4440, 2430, 1800, 900}},
    {"cmd_OK", {4440, 4440, 1800, 480}},
};

// The parent owns the button. The object name has to match an entry of kPlaces for the button to
// get its position.
ui::EnhancedButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new ui::EnhancedButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

int ask(const char* key, MsgButtons buttons, MsgIcon icon) {
    return ShowMessageBox(LangText(QString::fromLatin1(key)), App::title(), icon, buttons);
}

}  // namespace

frmStudio_FolderPresets::frmStudio_FolderPresets(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStudio_FolderPresets"));
    setWindowTitle(QStringLiteral("Folder Presets"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
    cmdEditPresetFolders = new QLabel(QStringLiteral("Edit Preset Folders"), this);
    cmdEditPresetFolders->setObjectName(QStringLiteral("cmdEditPresetFolders"));
    lstFolderPresets = new QListWidget(this);
    lstFolderPresets->setObjectName(QStringLiteral("lstFolderPresets"));
    cmdAddFolderPreset = makeButton(this, "cmdAddFolderPreset", "Add");
    cmdRename = makeButton(this, "cmdRename", "Rename");
    cmdDeleteFilePreset = makeButton(this, "cmdDeleteFilePreset", "Delete");
    cmdClearNonExistent =
        makeButton(this, "cmdClearNonExistent", "Clear from non existent folders");
    cmd_OK = makeButton(this, "cmd_OK", "OK");
    resizeToTwips(this, 6360, 5040);
    placeControls(this, kPlaces);
    // Both prompts go through replaceable members, so the Add and Rename handlers must call these
    // and not the dialogs directly.
    browseForFolder = [this](const QString& title) {
        return BrowseForFolder(qint32(winId()), title, QString());
    };
    askInput = [](const QString& prompt, const QString& defaultText) {
        return AskInput(prompt, defaultText);
    };
    connect(cmdAddFolderPreset, &QAbstractButton::clicked, this, [this] { cmdAddFolderPreset_Click(); });
    connect(cmdRename, &QAbstractButton::clicked, this, [this] { cmdRename_Click(); });
    connect(cmdDeleteFilePreset, &QAbstractButton::clicked, this,
            [this] { cmdDeleteFilePreset_Click(); });
    connect(cmdClearNonExistent, &QAbstractButton::clicked, this,
            [this] { cmdClearNonExistent_Click(); });
    connect(cmd_OK, &QAbstractButton::clicked, this, [this] { hide(); });
    // itemClicked comes from the mouse alone. Code that moves the selection with setCurrentRow has
    // to call UpdateToolTipText itself.
    connect(lstFolderPresets, &QListWidget::itemClicked, this, [this] { UpdateToolTipText(); });
    skipOnError("frmStudio_FolderPresets.Form_Load ", [&] { ShowLocal(this); });
    RefreshList(false);
}

// The AUID of the current row, or 0 when no row is current. RefreshList relies on 0 meaning that
// there is nothing to find again.
qint32 frmStudio_FolderPresets::chosenId() const {
    const int row = lstFolderPresets->currentRow();
    return row < 0 ? 0 : ItemData(lstFolderPresets, row);
}

// Refills the list and puts the selection back. The row and its id are read before FillCombo,
// because the refill replaces the items they come from. With keepIdOnly the selection is looked up
// by id alone; without it the old row number serves as a fallback when the id is gone.
void frmStudio_FolderPresets::RefreshList(bool keepIdOnly) {
    const int position = lstFolderPresets->currentRow();
    const qint32 id = chosenId();
    skipOnError("frmStudio_FolderPresets.RefreshList ",
                [&] { FillCombo(lstFolderPresets, kFolderPresets, kNoLeading, false); });
    if (!skipOnError("frmStudio_FolderPresets.RefreshList ", [&] {
            const int last = lstFolderPresets->count() - 1;
            // With five presets and row 4 deleted, min(4, 3) selects row 3. With row 2 deleted,
            // min(2, 3) stays on 2, where the following preset has moved up. If the last preset
            // goes, last is -1 and nothing is selected.
            if (!keepIdOnly) lstFolderPresets->setCurrentRow(std::min(position, last));
            // Runs after the fallback so that a surviving id wins over the old row number.
            for (int i = 0; i <= last; ++i)
                if (id != 0 && ItemData(lstFolderPresets, i) == id) lstFolderPresets->setCurrentRow(i);
            UpdateToolTipText();
        }))
        lstFolderPresets->setToolTip(QString());
}

void frmStudio_FolderPresets::UpdateToolTipText() {
    skipOnError("frmStudio_FolderPresets.UpdateToolTipText ", [&] {
        db::Query q(MainConnection(),
                    QStringLiteral("SELECT fldFolderCaption, fldFolderRoot FROM tblAudioFilePresets "
                                   "WHERE AUID = :id"));
        q.bind(QStringLiteral(":id"), chosenId());
        if (!q.exec()) return;
        int rows = 0;
        QString tip;
        while (q.next()) {
            ++rows;
            tip = q.text(QStringLiteral("fldFolderCaption")) + QStringLiteral(" = ") +
                  q.text(QStringLiteral("fldFolderRoot"));
        }
        // The tip changes only when exactly one row was read. With no current row the query looks
        // for id 0, and without a match the earlier tip stays.
        if (rows == 1) lstFolderPresets->setToolTip(tip);
    });
}

void frmStudio_FolderPresets::cmdAddFolderPreset_Click() {
    skipOnError("frmStudio_FolderPresets.cmdAddFolderPreset_Click ", [&] {
        const QString folder = browseForFolder(LangText(QStringLiteral("msgSelFolder")));
        if (folder.isEmpty()) return;
        QString name = QDir::fromNativeSeparators(folder);
        while (name.endsWith(QLatin1Char('/')) && name.size() > 1) name.chop(1);
        name = name.section(QLatin1Char('/'), -1);
        const QString title =
            askInput(LangText(QStringLiteral("msgEnterTitle")), name).trimmed();
        if (title.isEmpty()) return;
        db::Query q(MainConnection(),
                    QStringLiteral("INSERT INTO tblAudioFilePresets (fldFolderCaption, fldFolderRoot) "
                                   "VALUES (:caption, :root)"));
        // The root is stored just as the picker returned it; the slash changes above serve the
        // suggested title alone.
        q.bind(QStringLiteral(":caption"), title).bind(QStringLiteral(":root"), folder);
        if (!q.exec()) {
            ReportError(q.error() + QStringLiteral("\r\nin frmStudio_FolderPresets.cmdAddFolderPreset_Click "));
            return;
        }
        const qint64 id = q.lastInsertId();
        // Set only once the insert has succeeded, so a failed or cancelled Add leaves the previous
        // outcome in place.
        SelectedPresetID = double(id);
        RefreshList(false);
        // RefreshList has just brought back the earlier selection, so the new preset is selected
        // in a second pass, by its id.
        for (int i = 0; i < lstFolderPresets->count(); ++i)
            if (ItemData(lstFolderPresets, i) == id) lstFolderPresets->setCurrentRow(i);
        UpdateToolTipText();
    });
}

void frmStudio_FolderPresets::cmdRename_Click() {
    skipOnError("frmStudio_FolderPresets.cmdRename_Click ", [&] {
        if (lstFolderPresets->currentRow() < 0) return;
        const QString title =
            askInput(LangText(QStringLiteral("msgEnterTitle")), QString()).trimmed();
        if (title.isEmpty()) return;
        db::Query q(MainConnection(),
                    QStringLiteral("UPDATE tblAudioFilePresets SET fldFolderCaption = :caption "
                                   "WHERE AUID = :id"));
        q.bind(QStringLiteral(":caption"), title).bind(QStringLiteral(":id"), chosenId());
        if (!q.exec())
            ReportError(q.error() + QStringLiteral("\r\nin frmStudio_FolderPresets.cmdRename_Click "));
        // The id survives a rename, so the row is found again wherever the refill puts it, and no
        // row number is needed.
        RefreshList(true);
        SelectedPresetID = -1;
    });
}

void frmStudio_FolderPresets::cmdDeleteFilePreset_Click() {
    skipOnError("frmStudio_FolderPresets.cmdDeleteFilePreset_Click ", [&] {
        if (lstFolderPresets->currentRow() < 0) return;
        if (ask("ReallyDelete?", MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) return;
        db::Query q(MainConnection(),
                    QStringLiteral("DELETE FROM tblAudioFilePresets WHERE AUID = :id"));
        q.bind(QStringLiteral(":id"), chosenId());
        if (!q.exec())
            ReportError(q.error() +
                        QStringLiteral("\r\nin frmStudio_FolderPresets.cmdDeleteFilePreset_Click "));
        // The deleted id is no longer in the list, so RefreshList falls back to the row number and
        // a neighbour becomes current.
        RefreshList(false);
        SelectedPresetID = -1;
    });
}

void frmStudio_FolderPresets::cmdClearNonExistent_Click() {
    skipOnError("frmStudio_FolderPresets.cmdClearNonExistent_Click ", [&] {
        if (ask("msgDeleteNonExistentFolders", MsgButtons::YesNo, MsgIcon::Question) != kMsgYes)
            return;
        // The presets are copied out first, and the inner block ends the SELECT before the loop
        // deletes from the same table and lets events run. The folder is kept as ServerFile
        // returns it, and that is the path tested below.
        struct Row {
            qint64 id;
            QString folder;
        };
        QList<Row> rows;
        {
            db::Query q(MainConnection(),
                        QStringLiteral("SELECT AUID, fldFolderRoot FROM tblAudioFilePresets ORDER BY AUID"));
            if (q.exec())
                while (q.next())
                    rows.push_back({q.integer(QStringLiteral("AUID")),
                                    ServerFile(q.text(QStringLiteral("fldFolderRoot")))});
        }
        // Limits the network question to the first network folder met; later ones are checked
        // without asking. Cancel ends the loop but does not bring back rows already deleted. Yes
        // leaves this one row alone, and No has it checked like a local folder.
        bool asked = false;
        for (const Row& row : rows) {
            if (!asked && ctlFileBrowser::isNetworkFolder(row.folder)) {
                asked = true;
                const int answer =
                    ask("msgNetFolderDetected", MsgButtons::YesNoCancel, MsgIcon::Exclamation);
                if (answer == kMsgCancel) break;
                if (answer == kMsgYes) continue;
            }
            // Testing a folder on a slow or absent drive can block for a while, so the window gets
            // a chance to repaint between rows.
            QCoreApplication::processEvents();
            // A blank root counts as missing, and so does a path that leads to a file, since isDir
            // is false for both.
            if (!row.folder.isEmpty() && QFileInfo(row.folder).isDir()) continue;
            db::Query del(MainConnection(),
                          QStringLiteral("DELETE FROM tblAudioFilePresets WHERE AUID = :id"));
            del.bind(QStringLiteral(":id"), row.id);
            if (!del.exec())
                ReportError(del.error() +
                            QStringLiteral("\r\nin frmStudio_FolderPresets.cmdClearNonExistent_Click "));
        }
        // Reached after Cancel as well, because rows before the network folder may already be
        // gone.
        RefreshList(false);
        SelectedPresetID = -1;
    });
}

void frmStudio_FolderPresets::closeEvent(QCloseEvent* event) {
    // The close box only hides: the window stays loaded for its next use.
    event->ignore();
    hide();
}

}  // namespace brivon::onair
