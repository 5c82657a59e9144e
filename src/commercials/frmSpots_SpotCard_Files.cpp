// The spot card's audio files: adding, replacing and deleting files of the campaign, the file
// panel with its cue points and RDS text, and the file and alias lists.
#include <QApplication>
#include <QFileInfo>

#include "audio/bnMixMarker.h"
#include "commercials/CommercialsTables.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "data/DbAccess.h"
#include "platform/VbRuntime.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"

namespace brivon {

using StringManipulation::NoQuotesText;

namespace {

// One scanner for the whole process, set through setFileCuesScanner. It is empty until then, and
// autoCueDecision tests for that before calling it.
frmSpots_SpotCard::FileCuesScan g_cueScan;

// Ten boxes of eight characters make a stored text of at most 80; joinRdsText and splitRdsText
// both depend on this pair.
constexpr int kRdsBoxes = 10;
constexpr int kRdsWidth = 8;

// Descriptions and patterns alternate, separated by bars, so a new format has to be added as a
// pair or the entries after it shift.
constexpr char kAudioFilter[] =
    "All Brivon Supported Audio Files|*.mp3;*.mp2;*.wav;*.mpg;*.aiff;*.asf;*.ogg;*.wma;*.aac;*.mp4;"
    "*.ac3;*.flac;*.m4a|MP3 and MP2 audio (*.mp3;*.mp2)|*.mp3;*.mp2|AAC and MP4 audio "
    "(*.aac;*.mp4)|*.aac;*.mp4|WAV audio (*.wav)|*.wav|OGG Vorbis audio (*.ogg)|*.ogg|AIFF audio "
    "(*.aiff)|*.aiff|Windows Media audio (*.wma;*.wmv;*.asx;*.asf)|*.wma;*.wmv;*.asx;*.asf|AC3 "
    "audio (*.ac3)|*.ac3|ALAC audio (*.m4a)|*.m4a|FLAC audio (*.flac)|*.flac|WavPack audio "
    "(*.wv)|*.wv|All files (*.*)|*.*";

// Returns an empty path when nothing was chosen; AddFile and ReplaceFile stop on that before
// changing anything.
QString chooseAudioFile(QWidget* parent) {
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Brivon");
    options.filter = QLatin1String(kAudioFilter);
    options.initialFolder = RetrieveLastDir(QStringLiteral("SPOTS"));
    const QString path = ui::askOpenFileName(parent, options);
    // The folder is remembered, not the file: the next dialog opens in it.
    if (!path.isEmpty()) SaveLastDir(QStringLiteral("SPOTS"), QFileInfo(path).absolutePath());
    return path;
}

double number(const QVariant& v) { return StringManipulation::NoNullNumber(v).toDouble(); }

}  // namespace

// --- RDS text -----------------------------------------------------------------------------

QString joinRdsText(const QStringList& boxes) {
    QString out;
    // Bounded by both counts, so a shorter list is accepted and boxes past the tenth are ignored.
    for (int k = 0; k < kRdsBoxes && k < boxes.size(); ++k) {
        if (boxes[k].trimmed().isEmpty()) continue;  // blank boxes close up
        // The fixed width is what lets splitRdsText find the boxes again. "HELLO", a blank box and
        // "WORLD" become 16 characters, and splitting them puts "WORLD" in the second box, not the
        // third. "BREAKFAST" is cut to "BREAKFAS".
        out += boxes[k].left(kRdsWidth).leftJustified(kRdsWidth, u' ');
    }
    return out;
}

QStringList splitRdsText(const QString& stored) {
    // Padding to the full 80 characters first keeps the slices below within the text, so an empty
    // column gives ten empty boxes.
    const QString text =
        stored.left(kRdsBoxes * kRdsWidth).leftJustified(kRdsBoxes * kRdsWidth, u' ');
    QStringList boxes;
    for (int k = 0; k < kRdsBoxes; ++k) boxes << text.mid(k * kRdsWidth, kRdsWidth).trimmed();
    return boxes;
}

void frmSpots_SpotCard::setFileCuesScanner(FileCuesScan scan) { g_cueScan = std::move(scan); }

// --- Lists --------------------------------------------------------------------------------

void frmSpots_SpotCard::LoadFilenames() {
    skipOnError("frmSpots_SpotCard.LoadFilenames ", [&] {
        // Adding the first item already changes the list's index. The flag marks such changes as
        // part of the filling, not as the user choosing a file.
        m_loadingFiles = true;
        cboFilename->clear();
        auto q = dbaccess::run(
            QStringLiteral("SELECT AUID, fldFilename FROM Com_Files WHERE fldReferencedCom = :c"),
            {{QStringLiteral("c"), CurrentSpotID}});
        while (q->ok() && q->next()) {
            cboFilename->addItem(dbaccess::text(q->value(1)), q->value(0).toDouble());
            // Lets the window repaint during a long list while holding back clicks and keys, which
            // could otherwise act on a half-filled list.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        m_loadingFiles = false;
    });
    // Repeated outside the guarded body, because an exception there would skip the reset above and
    // leave the flag on.
    m_loadingFiles = false;
    // Must be 0 before a file is selected: EditFile begins with UpdateFile, which would otherwise
    // write the panel's old contents to the file shown before.
    CurrentFileKey = 0;
    if (cboFilename->count() > 0) {
        // Filling the list has already put it at index 0, and setting the same index again sends
        // no change. Going through -1 makes the next line count as one.
        cboFilename->setCurrentIndex(-1);
        cboFilename->setCurrentIndex(0);  // loads the first file
    } else {
        frDecks->hide();
    }
}

void frmSpots_SpotCard::FillAliases() {
    if (!guarded("in frmSpots_SpotCard.FillAliases", [&] { cboFileAlias->clear(); })) return;
    skipOnError("frmSpots_SpotCard.FillAliases ", [&] {
        auto q = dbaccess::run(
            QStringLiteral("SELECT AUID, fldAlias FROM Com_Files WHERE fldReferencedCom = :c"),
            {{QStringLiteral("c"), CurrentSpotID}});
        while (q->ok() && q->next()) {
            // The item data is the file's key, the same value the programming cells hold as item
            // 1.
            cboFileAlias->addItem(dbaccess::text(q->value(1)), q->value(0).toDouble());
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (cboFileAlias->count() > 0) cboFileAlias->setCurrentIndex(0);
    });
}

// --- The file panel -------------------------------------------------------------------------

void frmSpots_SpotCard::EditFile(double key) {
    constexpr char kStep[] = "frmSpots_SpotCard.EditFile ";
    // Saves the file shown so far while CurrentFileKey still names it. After the next line the
    // same call would write the old file's alias and cue points to the new file's row.
    UpdateFile();
    CurrentFileKey = key;
    auto q = dbaccess::run(QStringLiteral("SELECT * FROM Com_Files WHERE AUID = :f"),
                           {{QStringLiteral("f"), key}});
    const bool found = q->ok() && q->next();
    skipOnError(kStep, [&] {
        if (!found) return;
        bnBigMonitor->setFilename(ServerFile(q->value(QStringLiteral("fldFilename"))));
        txtFileAlias->setText(NoQuotesText(q->value(QStringLiteral("fldAlias"))));
        txtDiduzudovoCode->setText(NoQuotesText(q->value(QStringLiteral("fldDiduzudovoCode"))));
        bnBigMonitor->setSelStart(number(q->value(QStringLiteral("fldStartPOS"))));
        bnBigMonitor->setSelMixtime(number(q->value(QStringLiteral("fldMixPos"))));
        bnBigMonitor->setSelFadeDuration(number(q->value(QStringLiteral("fldFadeDUR"))));
        bnBigMonitor->setSelFadeTime(number(q->value(QStringLiteral("fldFadePOS"))));
        bnBigMonitor->setVolume(static_cast<qint32>(number(q->value(QStringLiteral("fldVolume")))));
        chkMetavalomeno->setChecked(number(q->value(QStringLiteral("fldVariedTime"))) != 0);
        const QStringList rds = splitRdsText(q->text(QStringLiteral("fldRDSText")));
        for (int k = 0; k < kRdsBoxes; ++k) txtRDS[k]->setText(rds[k]);
    });
    // A file that will not load leaves the marker empty; the row stays.
    skipOnError(kStep, [&] { bnBigMonitor->InitializeFile(); });
    frDecks->show();
    // Filling the marker is not an edit by the user, so the flag is cleared last; from here on it
    // stands for changes made to this file.
    CuesChanged = false;
}

void frmSpots_SpotCard::UpdateFile() {
    // With no file shown there is no row to write. LoadFilenames and DeleteCurrentFile set the key
    // to 0 to get this effect.
    if (CurrentFileKey == 0) return;
    // The substitute is put in the box itself, so the panel and the row written below show the
    // same alias.
    if (txtFileAlias->text().isEmpty())
        txtFileAlias->setText(LangText(QStringLiteral("msgNoAliasSelected")));
    QStringList rds;
    for (QLineEdit* box : txtRDS) rds << box->text();
    QString error;
    db::Fields columns = {
        {QStringLiteral("fldFilename"), ServerFile(bnBigMonitor->filename())},
        {QStringLiteral("fldComTitle"), NoQuotesText(txtSpotTitle->text())},
        {QStringLiteral("fldAlias"), NoQuotesText(txtFileAlias->text())},
        {QStringLiteral("fldDiduzudovoCode"), NoQuotesText(txtDiduzudovoCode->text())},
        {QStringLiteral("fldStartPOS"), bnBigMonitor->selStart()},
        {QStringLiteral("fldMixPos"), bnBigMonitor->selMixtime()},
        {QStringLiteral("fldFadeDUR"), bnBigMonitor->selFadeDuration()},
        {QStringLiteral("fldFadePOS"), bnBigMonitor->selFadeTime()},
        {QStringLiteral("fldVolume"), bnBigMonitor->volume()},
        {QStringLiteral("fldVariedTime"), chkMetavalomeno->isChecked() ? 1 : 0},
        {QStringLiteral("fldRDSText"), joinRdsText(rds)}};
    // A file the marker could not load has no length there: the stored one stays, since the
    // break assembly times the packet by it.
    if (bnBigMonitor->selDuration() > 0)
        columns.append({QStringLiteral("fldDuration"), bnBigMonitor->selDuration()});
    const int rows = db::updateRows(MainConnection(), QStringLiteral("Com_Files"), columns,
                                    QStringLiteral("AUID = :f"),
                                    {{QStringLiteral("f"), CurrentFileKey}}, &error);
    // A negative count is the failure; 0 just means that no row matched the key.
    if (rows < 0)
        ReportError(QStringLiteral("Brivon failed to update the mixtimes for this file\r\n") +
                    error);
    frDecks->show();
    // The playlist check is made for changed cue points; an edit of the alias or the RDS text
    // alone does not cause it.
    if (CuesChanged) {
        CheckIfIsThisTrackIsInPlaylists(4, static_cast<qint32>(CurrentFileKey));
        CuesChanged = false;
    }
}

// --- Adding, replacing, deleting ------------------------------------------------------------

void frmSpots_SpotCard::autoCueDecision() {
    skipOnError("frmSpots_SpotCard.AutoCue ", [&] {
        const QVariant v =
            SettingsRegistry().GetValue(RegistryRootKey() + QStringLiteral("\\General Properties"),
                                        QStringLiteral("AutoCueNewTracks"), QStringLiteral("2"));
        // The setting decides: 2, also the default when it is absent, scans without asking, 1 asks
        // first, and other values do not scan.
        const double mode = vb::Val(v.toString());
        bool scan = mode == 2;
        if (mode == 1)
            scan = YesNo(LangText(QStringLiteral("msgQuesWannaAutoCue"))).toInt() == kMsgYes;
        if (!scan || !g_cueScan) return;  // without the scanner the scan fails: the values stay
        double startPoint = 0;
        double mixPoint = 0;
        // The points are taken over on success only, and just into the marker. They reach the
        // database with the next UpdateFile.
        if (g_cueScan(bnBigMonitor->filename(), startPoint, mixPoint) == 0) {
            bnBigMonitor->setSelStart(startPoint);
            bnBigMonitor->setSelMixtime(mixPoint);
        }
    });
}

void frmSpots_SpotCard::AddFile() {
    const QString path = chooseAudioFile(this);
    if (path.isEmpty()) return;
    const QString location = QStringLiteral("@ AddFile Routine");
    // Runs one part of the work and reports its failure without leaving AddFile, so what follows
    // has to test the result itself, as the check of id does.
    auto step = [&](auto&& body) {
        runStep(location, body, [](const QString& description, QAnyStringView where) {
            ReportError(description + where.toString());
        });
    };
    qint64 id = 0;
    step([&] {
        QString error;
        if (!db::insertRow(
                MainConnection(), QStringLiteral("Com_Files"),
                {{QStringLiteral("fldReferencedCom"), CurrentSpotID},
                 {QStringLiteral("fldFilename"), ServerFile(path)},
                 {QStringLiteral("fldAlias"), StringManipulation::ExtractNameFromFile(path)},
                 {QStringLiteral("fldVolume"), GenProperties.DefaultVolume}},
                &id, &error))
            throw std::runtime_error(error.toStdString());
    });
    // The key is still 0 when the insert failed, and nothing is added to the lists then.
    if (id == 0) return;
    step([&] {
        // The key is stored as a double, as in LoadFilenames, since EditFile and CurrentFileKey
        // work with doubles.
        cboFilename->addItem(ServerFile(path), static_cast<double>(id));
        cboFilename->setCurrentIndex(cboFilename->count() - 1);  // loads it
    });
    FillAliases();
    // Set after the new file was loaded, because loading fills this box from the row. A file with
    // key 42 gets "PL-42", which is stored by the next UpdateFile.
    txtDiduzudovoCode->setText(QStringLiteral("PL-%1").arg(id));
    // The file's name replaces the placeholder title alone; a title the user has typed stays.
    if (txtSpotTitle->text() == QLatin1String("NEW SPOT"))
        txtSpotTitle->setText(StringManipulation::ExtractNameFromFile(path));
    // The new row is already in the database, so leaving with Cancel would no longer mean that
    // nothing was changed.
    cmdCancel->setEnabled(false);
    // Comes last because the scan reads the file name from the marker and writes its points there,
    // so the new file has to be loaded first.
    autoCueDecision();
}

void frmSpots_SpotCard::ReplaceFile() {
    if (cboFilename->count() == 0 || cboFilename->currentIndex() < 0) return;
    const QString path = chooseAudioFile(this);
    if (path.isEmpty()) return;
    try {
        cboFilename->setItemText(cboFilename->currentIndex(), ServerFile(path));
        // The alias follows the new audio, and a name typed for the old file is replaced.
        txtFileAlias->setText(StringManipulation::ExtractNameFromFile(path));
        // The marker needs the new name before it loads, and UpdateFile below takes both the file
        // name and the length from the marker.
        bnBigMonitor->setFilename(ServerFile(cboFilename->currentText()));
        bnBigMonitor->InitializeFile();
    } catch (const std::exception& e) {
        ShowMessageBox(
            QString::fromUtf8(e.what()) + QStringLiteral(" at cmdReplace in SpotsCard module"),
            QStringLiteral("Brivon"), MsgIcon::None);
    }
    UpdateFile();  // the same row: its programming plays the new audio
    cmdCancel->setEnabled(false);
    autoCueDecision();
}

void frmSpots_SpotCard::DeleteCurrentFile() {
    const QString location = QStringLiteral("in frmSpots_SpotCard.DeleteCurrentFile ");
    if (cboFilename->count() == 0 || cboFilename->currentIndex() < 0) return;
    const int p = cboFilename->currentIndex();
    const double key = cboFilename->itemData(p).toDouble();

    // Cells that play the file: in the programming held by the card, or stored when the card holds
    // none yet.
    bool used = false;
    // Set as soon as the buffer has one cell, even an empty one: the card's unsaved state then
    // counts and the stored rows are not asked.
    bool programmingHeld = false;
    for (int c = 1; c < WeekBuffer.size(); ++c)
        for (int r = 1; r < WeekBuffer[c].size(); ++r) {
            programmingHeld = true;
            if (WeekBuffer[c][r][1].isValid() && WeekBuffer[c][r][1].toDouble() == key) used = true;
        }
    if (!programmingHeld)
        used = db::count(MainConnection(),
                         QStringLiteral("SELECT COUNT(*) FROM Com_ComTimes WHERE FileID = :f"),
                         {{QStringLiteral("f"), key}}) > 0;
    // With a specific file per cell the user is warned when cells would lose their file. In the
    // other orders another file takes the cells over, so the question comes up for the last file
    // only.
    if (FileOrder == Commercials::kOrderSpecificFile && used) {
        if (YesNo(LangText(QStringLiteral("msgRefferenceDelete"))).toInt() != kMsgYes) return;
    } else if (FileOrder != Commercials::kOrderSpecificFile && cboFilename->count() == 1) {
        if (YesNo(LangText(QStringLiteral("msgLastFileDelete"))).toInt() != kMsgYes) return;
    }

    // The file that takes over its cells (other orders than a specific file).
    const int next = p < cboFilename->count() - 1 ? p + 1 : p - 1;
    const double replacement = FileOrder != Commercials::kOrderSpecificFile && next >= 0
                                   ? cboFilename->itemData(next).toDouble()
                                   : 0;

    // The file row and its stored programming go together.
    {
        db::Connection& c = MainConnection();
        db::Transaction transaction(c);
        QString error;
        const db::Fields file = {{QStringLiteral("f"), key}};
        bool ok = transaction.isActive();
        // The programming rows move to the replacement, or are deleted when there is none, before
        // the file row goes, so that no row is left pointing at a missing file. No affected rows
        // is still a success, as a file may be unprogrammed.
        if (ok && replacement != 0)
            ok = db::updateRows(c, QStringLiteral("Com_ComTimes"),
                                {{QStringLiteral("FileID"), replacement}},
                                QStringLiteral("FileID = :f"), file, &error) >= 0;
        else if (ok)
            ok = db::deleteRows(c, QStringLiteral("Com_ComTimes"), QStringLiteral("FileID = :f"),
                                file, &error) >= 0;
        ok = ok && db::deleteRows(c, QStringLiteral("Com_Files"), QStringLiteral("AUID = :f"), file,
                                  &error) >= 0;
        ok = ok && transaction.commit();
        // Returns before the list and the buffer are touched, so after a failure the card still
        // shows the file and its cells.
        if (!ok) {
            ReportError((error.isEmpty() ? transaction.error() : error) + QStringLiteral("\r\n") +
                        location);
            return;
        }
    }

    // Cleared before the selection moves, or the UpdateFile at the start of EditFile would try to
    // save the deleted file.
    CurrentFileKey = 0;
    m_loadingFiles = true;
    cboFilename->removeItem(p);
    m_loadingFiles = false;
    if (cboFilename->count() > 0) {
        frDecks->show();
        cboFilename->setCurrentIndex(-1);
        // Once the item is gone, this index is the replacement: of three files, deleting index 1
        // selects the former index 2, and deleting index 2 selects index 1. The alias box then
        // holds the name that the cells below take over.
        cboFilename->setCurrentIndex(std::min(p, cboFilename->count() - 1));
    } else {
        frDecks->hide();
    }
    bool emptied = false;
    // Starts at column 2 because item 1 of column 0 is a break's key, not a file's; an equal
    // number there would be mistaken for the deleted file.
    for (int c = 2; c < WeekBuffer.size(); ++c)
        for (int r = 1; r < WeekBuffer[c].size(); ++r) {
            WeekCell& cell = WeekBuffer[c][r];
            if (!cell[1].isValid() || cell[1].toDouble() != key) continue;
            if (replacement != 0) {
                cell[1] = replacement;
                cell[2] = txtFileAlias->text();
            } else {
                cell[0] = QVariant();
                cell[1] = QVariant();
                cell[3] = QVariant();
                emptied = true;
                SaveDEBUG(QStringLiteral(">>>>>>> SVISTIKAN WRESSSSS <<<<<<<<<"));
            }
        }
    // The buffer now differs from what was loaded, so the programming is marked as changed. A
    // deletion that touched no cell leaves the mark as it was.
    if (replacement != 0 || emptied) ProgrammingChanged = true;
    // The alias list still has the deleted file until it is read again, and the grid still shows
    // the old cells until it is redrawn.
    FillAliases();
    RefreshTheGrid();
}

}  // namespace brivon
