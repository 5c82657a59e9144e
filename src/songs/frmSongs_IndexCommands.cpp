// The songs index's commands on the current list and the selected songs: the buttons and task
// links, the grid's click, delete and layout events, the filter description, the mass changes
// and the two file commands (nice file names, new file location).
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>

#include "audio/bnStudioPlayer.h"
#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "core/Windows.h"
#include "core/frmWait_Alone.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/StoredPath.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/DialogRoutines.h"
#include "shell/LibraryServices.h"
#include "shell/ShellJumps.h"
#include "shell/frmGen_PleaseWait.h"
#include "songs/SongFiles.h"
#include "songs/SongsShared.h"
#include "songs/frmInteractive_ChangeDirectory.h"
#include "songs/frmSongs_ArtistIndex.h"
#include "songs/frmSongs_CategoriesEditor.h"
#include "songs/frmSongs_ImportWizard.h"
#include "songs/frmSongs_Index.h"
#include "songs/frmSongs_MassChange.h"
#include "songs/frmSongs_SongCard.h"

namespace brivon {

namespace {

constexpr const char* kSkip = "frmSongs_Index";
constexpr int kArtistColumn = 1;
constexpr int kTitleColumn = 2;
constexpr int kFileColumn = 11;

void yield() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString describe(const std::exception& e) {
    if (const auto* vb = dynamic_cast<const VbError*>(&e)) return vb->description;
    return QString::fromUtf8(e.what());
}

// Runs a handler step; a failure goes to the error reporter with the handler's location.
template <class Body>
void reported(const QString& location, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ReportError(describe(e) + location);
    }
}

// The buttons and task links of the window. None asks a right beyond the window's own.
struct Command {
    const char* name;
    const char* key;  // the pack's text, "Form.control"
    void (frmSongs_Index::*run)();
};
constexpr Command kCommands[] = {
    {"cmdAdd", "frmSongs_Index.cmdAdd", &frmSongs_Index::cmdAdd_Click},
    {"cmdEdit", "frmSongs_Index.cmdEdit", &frmSongs_Index::cmdEdit_Click},
    {"cmdDelete", "frmSongs_Index.cmdDelete", &frmSongs_Index::cmdDelete_Click},
    {"lblBroadcastStatistics", "frmSongs_Index.lblBroadcastStatistics",
     &frmSongs_Index::lblBroadcastStatistics_Click},
    {"lblPrintReport", "frmSongs_Index.lblPrintReport", &frmSongs_Index::lblPrintReport_Click},
    {"lblCheckFileIntegrity", "frmSongs_Index.lblCheckFileIntegrity",
     &frmSongs_Index::lblCheckFileIntegrity_Click},
    {"lblEditArtistDatabase", "frmSongs_Index.lblEditArtistDatabase",
     &frmSongs_Index::lblEditArtistDatabase_Click},
    {"lblEditSongProperties", "frmSongs_Index.lblEditSongProperties",
     &frmSongs_Index::lblEditSongProperties_Click},
    {"lblExportToDiduzudovo", "frmSongs_Index.lblExportToDiduzudovo",
     &frmSongs_Index::lblExportToDiduzudovo_Click},
};

QString linkText(const QString& caption) {
    return QStringLiteral("<a href=\"#\" style=\"color:#28609f;\">") + caption.toHtmlEscaped() +
           QStringLiteral("</a>");
}

}  // namespace

// --- Buttons and task links -----------------------------------------------------------------

void frmSongs_Index::buildCommands() {
    auto* row = new QHBoxLayout(fraTasks);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ui::twipsToPixels(240));
    for (const Command& c : kCommands) {
        const QString name = QLatin1String(c.name);
        if (auto* button = findChild<QPushButton*>(name)) {
            connect(button, &QPushButton::clicked, this, [this, name] { runCommand(name); });
            continue;
        }
        auto* link = findChild<QLabel*>(name);
        if (!link) continue;
        link->setText(linkText(songs::TextOr(QLatin1String(c.key), link->text())));
        link->setTextFormat(Qt::RichText);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QLabel::linkActivated, this, [this, name] { runCommand(name); });
        row->addWidget(link);
    }
    row->addStretch(1);

    MSH->setBeforeDelete([this](ui::GridDeleteRequest& request) { deleteCheck(request); });
    connect(MSH, &ui::DataGrid::rowsDeleted, this,
            [this](const QList<QVariant>& bookmarks) { m_deletedBookmarks << bookmarks; });
    connect(MSH, &ui::DataGrid::clicked, this, [this](int, int) { MSH_Click(); });
    connect(MSH, &ui::DataGrid::columnLayoutChanged, this, [this] { saveLayout(); });
}

void frmSongs_Index::runCommand(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) (this->*c.run)();
}

void frmSongs_Index::cmdEdit_Click() {
    reported(QStringLiteral(" @ frmSongsIndex_cmdEdit_Click"), [&] {
        const qint32 song = songs.currentSong();
        if (song == 0 || MSH->currentPosition() == 0) return;
        frmWait_Alone::instance()->show();
        skipOnError(kSkip, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
        yield();
        yield();
        frmSongs_SongCard* card = frmSongs_SongCard::instance();
        card->GetRecord(song);
        frmWait_Alone::instance()->hide();
        yield();
        card->show();
        card->raise();
        hide();
    });
}

void frmSongs_Index::cmdAdd_Click() {
    frmSongs_ImportWizard* wizard = frmSongs_ImportWizard::instance();
    // The button's place in the index, as the wizard's place on the screen.
    wizard->move(cmdAdd->pos());
    wizard->exec();
    if (wizard->property("Tag").toString().toInt() == 2) return;
    if (wizard->ImportKind == 1) {
        hide();
        yield();
        frmSongs_SongCard* card = frmSongs_SongCard::instance();
        card->show();
        hide();
        yield();
        card->GetRecord(0);
    } else if (wizard->ImportKind == 2) {
        // Asked before the index hides, so that it stays when the import is not there.
        if (!libraryServices().StartSongImport) {
            tellAbsentCommand(QStringLiteral("StartSongImport"));
            return;
        }
        hide();
        yield();
        libraryServices().StartSongImport(1, this);
    }
}

void frmSongs_Index::cmdDelete_Click() {
    // The rows go in one transaction; their files only once the rows are surely gone.
    m_deletedBookmarks.clear();
    bool committed = false;
    {
        db::Transaction transaction(MainConnection());
        MSH->deleteSelectedRows();
        committed = m_deletedBookmarks.isEmpty() || transaction.commit();
        if (!committed) {
            ReportError(transaction.error() +
                        QStringLiteral("\r\nin frmSongs_Index.cmdDelete_Click "));
        }
    }
    if (!committed) {
        // The rows are back in the table: the list shows them again and every file stays.
        m_filesToDelete.clear();
        skipOnError(kSkip, [&] { MSH->requery(); });
    }
    afterDelete(std::exchange(m_deletedBookmarks, {}));
}

void frmSongs_Index::lblBroadcastStatistics_Click() {
    reported(QStringLiteral("\r\nin frmSongs_Index.lblBroadcastStatistics_Click "), [&] {
        if (MSH->currentPosition() == 0) return;
        if (!songs::songTools().statistics) {
            tellAbsentCommand(QStringLiteral("frmSongs_Statistics"));
            return;
        }
        const QString filter = GetSelectedFilterString();
        frmWait_Alone::instance()->show();
        yield();
        QWidget* window = songs::songTools().statistics(this, filter);
        frmWait_Alone::instance()->hide();
        yield();
        if (!window) return;
        window->show();
        window->raise();
        hide();
    });
}

void frmSongs_Index::lblPrintReport_Click() {
    skipOnError(kSkip, [&] {
        if (MSH->currentPosition() == 0) return;
        const songs::SongTools& tools = songs::songTools();
        if (!tools.loadReport || !tools.previewReport) {
            tellAbsentCommand(QStringLiteral("rpt_SongsIndex"));
            return;
        }
        const QString filter = GetSelectedFilterString();
        frmWait_Alone::instance()->show();
        yield();
        const bool loaded = tools.loadReport(this, filter);
        frmWait_Alone::instance()->hide();
        yield();
        if (loaded) tools.previewReport(this);
    });
}

void frmSongs_Index::lblCheckFileIntegrity_Click() {
    skipOnError(kSkip, [&] {
        ShellJumps::open(QStringLiteral("frmAudioFilesConfirmer"), QStringLiteral("SONGS"));
    });
}

void frmSongs_Index::lblEditArtistDatabase_Click() {
    reported(QStringLiteral("\r\nin frmSongs_Index.lblEditArtistDatabase_Click "), [&] {
        frmSongs_ArtistIndex* artists = frmSongs_ArtistIndex::instance();
        artists->ManageMode = true;
        artists->exec();
        const bool deleted = artists->ReferencedArtistDeleted;
        artists->ReferencedArtistDeleted = false;
        UnloadWindow(artists);
        if (deleted) ExecSQL();
    });
}

void frmSongs_Index::lblExportToDiduzudovo_Click() {
    skipOnError(kSkip, [&] {
        if (!songs::songTools().exportSongs) {
            tellAbsentCommand(QStringLiteral("frmSongs_ExportDiduzudovo"));
            return;
        }
        QWidget* window = songs::songTools().exportSongs(this);
        if (!window) return;
        window->show();
        window->raise();
        hide();
    });
}

void frmSongs_Index::lblEditSongProperties_Click() {
    songs::CategoriesEditorOpener() = QStringLiteral("Index");
    frmSongs_CategoriesEditor* editor = frmSongs_CategoriesEditor::instance();
    editor->show();
    editor->raise();
    if (frmSongs_SongCard::loaded()) UnloadWindow(frmSongs_SongCard::instance());
    skipOnError(kSkip, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
    saveLayout();
    UnloadWindow(this);
}

// --- Grid events ----------------------------------------------------------------------------

void frmSongs_Index::MSH_Click() {
    skipOnError(kSkip, [&] {
        if (MSH->currentPosition() == 0) return;
        bnIndexPreviewer->PreLoadFile(ServerFile(MSH->currentValue(kFileColumn)));
    });
}

Recordset frmSongs_Index::CurrentSongList() const {
    const SongsQuery query = BuildQuery();
    if (query.bpmProblem) return Recordset::failed(LangText(QStringLiteral("BPMProblem")));
    db::Query q(MainConnection(), query.sql);
    db::Fields binds;
    for (auto it = query.binds.cbegin(); it != query.binds.cend(); ++it)
        binds.append({it.key(), it.value()});
    if (!q.exec(binds)) return Recordset::failed(q.error());
    return Recordset::fromQuery(q);
}

QString frmSongs_Index::GetSelectedFilterString() const {
    QString text;
    for (const QComboBox* list :
         {cboCat1, cboCat2, cboCat3, cboDating, cboVote, cboProperties, cboVocalPresence})
        if (list->currentIndex() > 0) text += list->currentText() + QStringLiteral(", ");
    if (cboBPM1->currentIndex() > 0)
        text += cboBPM1->currentText() + QStringLiteral(">") + cboBPM2->currentText() +
                QStringLiteral(" BPM, ");
    text += LangText(chkDisabledSongs->isChecked() ? QStringLiteral("chkDisabledSongs")
                                                   : QStringLiteral("chkEnabled"));
    return text;
}

void frmSongs_Index::deleteCheck(ui::GridDeleteRequest& request) {
    m_filesToDelete.clear();
    if (YesNo(LangText(QStringLiteral("ReallyDelete?"))).toInt() != kMsgYes) {
        request.cancel = true;
        return;
    }
    const int files = ShowMessageBox(LangText(QStringLiteral("DeleteFileToo?")), App::title(),
                                     MsgIcon::Question, MsgButtons::YesNo);
    if (files != kMsgYes) return;
    // The files go once their rows are gone (afterDelete), so that a row that stays keeps its file.
    for (const ui::GridSelectedRow& row : request.rows) {
        if (row.isGroupRow || songs.songId(row.position) == 0) continue;
        m_filesToDelete.insert(row.bookmark.toString(),
                               MSH->value(row.position, kFileColumn).toString());
    }
}

void frmSongs_Index::afterDelete(const QList<QVariant>& bookmarks) {
    const QHash<QString, QString> files = std::exchange(m_filesToDelete, {});
    if (!files.isEmpty()) {
        frmWait_Alone::instance()->show();
        yield();
        skipOnError(kSkip, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
        for (const QVariant& bookmark : bookmarks) {
            const QString stored = files.value(bookmark.toString());
            if (stored.isEmpty()) continue;
            const QString local = songs::localFile(stored);
            if (!songs::isPlainFile(local)) {
                SaveDEBUG(QStringLiteral("DELETE SKIPPED (no regular file):") + local);
                continue;
            }
            QString error;
            if (songs::fileStillNamed(local, &error)) {
                SaveDEBUG(QStringLiteral("FILE KEPT (still named by a row):") + local +
                          (error.isEmpty() ? QString() : QStringLiteral(" ") + error));
                continue;
            }
            // A file that cannot be deleted stays; its row is gone all the same.
            songs::deleteFileChecked(local, &error);
        }
        frmWait_Alone::instance()->hide();
    }
    skipOnError(kSkip, [&] { UpdateRecordCount(); });
}

// --- Mass changes ---------------------------------------------------------------------------

bool frmSongs_Index::writeEverySelected(const std::function<QString(int row)>& change,
                                        QString* error) {
    db::Transaction transaction(MainConnection());
    bool ok = true;
    for (int row : songs.selectedSongRows()) {
        const QString failure = change(row);
        if (failure.isEmpty()) continue;
        if (error && ok) *error = failure;
        ok = false;
    }
    if (!transaction.commit()) {
        if (error && ok) *error = transaction.error();
        return false;
    }
    return ok;
}

bool frmSongs_Index::SetSelectionAlbum(const QString& album) {
    if (album.isEmpty()) return false;
    const bool ok = writeEverySelected(
        [&](int row) {
            QString e;
            songs.writeRowField(row, QStringLiteral("fldAlbum"), album, &e);
            return e;
        },
        nullptr);
    yield();
    if (!ok)
        ShowMessageBox(LangText(QStringLiteral("msgMassAlbumError")), App::title(),
                       MsgIcon::Exclamation);
    return ok;
}

void frmSongs_Index::mnMassChangeAlbum_Click() {
    const QString album = AskInput(LangText(QStringLiteral("msgEnterAlbumName")), QString());
    yield();
    if (album.isEmpty()) return;
    SetSelectionAlbum(album);
}

bool frmSongs_Index::SetSelectionArtist(qint32 artist, const QString& name) {
    const bool ok = writeEverySelected(
        [&](int row) {
            QString e;
            if (songs.writeRowField(row, QStringLiteral("fldArtistCode"), artist, &e))
                songs.writeRowField(row, QStringLiteral("fldARTISTNAME"), name, &e);
            return e;
        },
        nullptr);
    yield();
    if (!ok)
        ShowMessageBox(LangText(QStringLiteral("msgMassArtistError")), App::title(),
                       MsgIcon::Exclamation);
    return ok;
}

void frmSongs_Index::mnMassChangeArtist_Click() {
    frmSongs_ArtistIndex* artists = frmSongs_ArtistIndex::instance();
    artists->ManageMode = false;
    artists->exec();
    const bool cancelled =
        artists->property("Tag").toString() == QLatin1String("2") || artists->chosenArtist() == 0;
    const qint32 artist = artists->chosenArtist();
    UnloadWindow(artists);
    if (cancelled) return;
    const QString name = GetArtistName(artist);
    yield();
    SetSelectionArtist(artist, name);
    if (ShowMessageBox(LangText(QStringLiteral("msgJumpToArtist")), App::title(), MsgIcon::Question,
                       MsgButtons::YesNo) == kMsgYes)
        MSH->moveToValue(kArtistColumn, name);
}

bool frmSongs_Index::MassChangeSelection(const QVariantList& values) {
    // The dialog's entries and the song columns they are meant for.
    struct Pair {
        int entry;
        const char* field;
    };
    static constexpr Pair kPairs[] = {
        {5, "fldCat1a"},
        {6, "fldCat1b"},
        {7, "fldCat1c"},
        {8, "fldCat2"},
        {9, "fldCat3"},
        {10, "fldYear"},
        {13, "fldVocalPresent"},
        {11, "fldPriority"},
        {12, "fldBeatsPerMinute"},
        {30, "fldLeastBroadcast"},
    };
    QList<Pair> changed;
    for (const Pair& p : kPairs)
        if (p.entry < values.size() && values[p.entry].toDouble() != -1) changed << p;
    bool ok = true;
    if (!changed.isEmpty()) {
        QString error;
        ok = writeEverySelected(
            [&](int row) {
                QString e;
                for (const Pair& p : changed) {
                    QString one;
                    if (!songs.writeRowField(row, QLatin1String(p.field), values[p.entry], &one)) {
                        ReportError(one + QStringLiteral("@mnChangeCategories in Song editor"));
                        if (e.isEmpty()) e = one;
                    }
                }
                return e;
            },
            &error);
    }
    skipOnError(kSkip, [&] { MSH->refreshAll(); });
    skipOnError(kSkip, [&] {
        if (const qint32 current = songs.currentSong()) songs.refreshSong(current);
    });
    return ok;
}

void frmSongs_Index::mnChangeCategories_Click() {
    frmSongs_MassChange* dialog = frmSongs_MassChange::instance();
    dialog->exec();
    if (dialog->property("Tag").toString().toInt() == 2) return;
    yield();
    frmWait_Alone::instance()->show();
    yield();
    MassChangeSelection(songs::MassChangeValues());
    frmWait_Alone::instance()->hide();
    yield();
}

// --- File commands --------------------------------------------------------------------------

void frmSongs_Index::startFileWork(int total) {
    skipOnError(kSkip, [&] { bnIndexPreviewer->PreLoadFile(QString()); });
    hide();
    yield();
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    wait->ProgressBar->setMinimum(0);
    wait->ProgressBar->setMaximum(qMax(total, 1));
    wait->ShowModeless(nullptr);
    yield();
}

void frmSongs_Index::endFileWork() {
    if (frmGen_PleaseWait::loaded()) frmGen_PleaseWait::instance()->hide();
    show();
    yield();
}

void frmSongs_Index::fileProgress(int n, int total) {
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    wait->MainLabel->setText(QStringLiteral("Proccessing %1 of %2").arg(n).arg(total));
    wait->ProgressBar->setValue(qMin(n, wait->ProgressBar->maximum()));
    yield();
}

bool frmSongs_Index::continueAfter(const QString& context, const QString& error) {
    return YesNo(context + error + QStringLiteral("\r\n\r\n") +
                 LangText(QStringLiteral("ContinueProccess?")))
               .toInt() == kMsgYes;
}

void frmSongs_Index::mnMakeNiceFilename_Click() {
    const int answer = ShowMessageBox(LangText(QStringLiteral("msgUpperCase")), App::title(),
                                      MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer != kMsgYes && answer != kMsgNo) return;
    MakeNiceFilenames(answer == kMsgYes);
}

bool frmSongs_Index::MakeNiceFilenames(bool upperCase) {
    using namespace StringManipulation;
    const QList<ui::GridSelectedRow> selected = MSH->selectedRows();
    const int total = int(selected.size());
    startFileWork(total);
    int n = 1;
    for (const ui::GridSelectedRow& row : selected) {
        fileProgress(n, total);
        if (row.isGroupRow || songs.songId(row.position) == 0) continue;
        ++n;
        const QString stored = MSH->value(row.position, kFileColumn).toString();
        const QString oldPath = ServerFile(stored);
        const QString folder = ExtractPathFromFile(ServerFile(oldPath));
        const QString suffix = QFileInfo(FileNameOnly(oldPath)).suffix();
        QString name = ValidFileName(MSH->value(row.position, kArtistColumn).toString()) +
                       QStringLiteral(" - ") +
                       ValidFileName(MSH->value(row.position, kTitleColumn).toString()) +
                       (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix.toUpper());
        if (upperCase) name = name.toUpper();
        const QString newStored = folder + name;
        SaveDEBUG(QStringLiteral("OLDFILE:") + oldPath);
        SaveDEBUG(QStringLiteral("NEWFILE:") + newStored);
        // The new name lies beside the old file on this computer's disk.
        const QString oldLocal = songs::localFile(stored);
        const QString newLocal = QFileInfo(oldLocal).absolutePath() + QLatin1Char('/') + name;
        QString error;
        bool done = songs::renameFileChecked(oldLocal, newLocal, &error);
        if (done &&
            !songs.writeRowField(row.position, QStringLiteral("fldFilename"), newStored, &error)) {
            // The row still names the old file: the file takes its old name back.
            done = false;
            QString back;
            if (oldLocal != newLocal && !songs::renameFileChecked(newLocal, oldLocal, &back))
                ReportError(QStringLiteral("The file ") + newLocal +
                            QStringLiteral(" could not take its name ") + oldLocal +
                            QStringLiteral(" back: ") + back +
                            QStringLiteral("\r\nin frmSongs_Index.mnMakeNiceFilename_Click "));
        }
        if (!done) {
            MSH->refreshRow(row.position);
            if (!continueAfter(oldPath + QStringLiteral("\r\n\r\n"), error)) {
                endFileWork();
                return false;
            }
            continue;
        }
        MSH->refreshRow(row.position);
    }
    endFileWork();
    return true;
}

void frmSongs_Index::mnChangeFileAtt_Click() {
    frmInteractive_ChangeDirectory* dialog = frmInteractive_ChangeDirectory::instance();
    dialog->exec();
    if (dialog->property("Tag").toString() == QLatin1String("2")) return;
    ChangeFileLocation(dialog->txtDirectory->text(), dialog->chkCopyFilesToThisDir->isChecked(),
                       dialog->chkDeleteOldFiles->isChecked());
}

bool frmSongs_Index::ChangeFileLocation(const QString& folderText, bool copyFiles,
                                        bool deleteOldFiles) {
    using namespace StringManipulation;
    QString folder = folderText.trimmed();
    if (folder.isEmpty()) return false;
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/';
    if (!QFileInfo(StoredPath::resolve(ServerFile(folder))).isDir()) {
        ShowMessageBox(LangText(QStringLiteral("FolderNotFound")), App::title(),
                       MsgIcon::Exclamation);
        return false;
    }
    const QList<ui::GridSelectedRow> selected = MSH->selectedRows();
    const int total = int(selected.size());
    startFileWork(total);
    int n = 1;
    for (const ui::GridSelectedRow& row : selected) {
        fileProgress(n, total);
        if (row.isGroupRow || songs.songId(row.position) == 0) continue;
        ++n;
        const QString stored = MSH->value(row.position, kFileColumn).toString();
        const QString oldFile = ServerFile(stored);
        const QString newFile = ServerFile(folder + FileNameOnly(oldFile));
        SaveDEBUG(QStringLiteral("OLDFILE:") + oldFile);
        SaveDEBUG(QStringLiteral("NEWFILE:") + newFile);
        if (oldFile.toUpper() == newFile.toUpper()) {
            MSH->refreshRow(row.position);
            continue;
        }
        const QString oldLocal = songs::localFile(stored);
        const QString newLocal = songs::localFile(newFile);
        QString context;
        QString error;
        bool done = true;
        bool copied = false;
        if (copyFiles) {
            context = newFile + QStringLiteral("\r\n");
            const QFileInfo target(newLocal);
            if (target.exists() || target.isSymLink()) {
                // Never over another file: only the same file (another name for it) will do.
                if (!songs::sameFile(oldLocal, newLocal)) {
                    error = QStringLiteral("The file exists already: ") + newLocal;
                    done = false;
                }
            } else {
                done = copied = songs::copyFileChecked(oldLocal, newLocal, &error);
            }
        }
        if (done &&
            !songs.writeRowField(row.position, QStringLiteral("fldFilename"), newFile, &error)) {
            done = false;
            // The row still names the old file: the copy goes again.
            QString back;
            if (copied && !songs::deleteFileChecked(newLocal, &back))
                SaveDEBUG(QStringLiteral("COPY LEFT BEHIND:") + newLocal + QStringLiteral(" ") +
                          back);
        }
        if (done && copied && deleteOldFiles) {
            context = oldFile + QStringLiteral("\r\n");
            QString named;
            if (songs::fileStillNamed(oldLocal, &named)) {
                // Another song (or element, or spot) still plays from the old file.
                SaveDEBUG(QStringLiteral("FILE KEPT (still named by a row):") + oldLocal +
                          (named.isEmpty() ? QString() : QStringLiteral(" ") + named));
            } else if (!songs::deleteFileChecked(oldLocal, &error)) {
                done = false;
            }
        }
        MSH->refreshRow(row.position);
        if (!done && !continueAfter(context, error)) {
            endFileWork();
            return false;
        }
    }
    endFileWork();
    return true;
}

}  // namespace brivon
