/*
 * Exports the rows of snDatabase to a text file, one formatted line per song, from a small window.
 * The line format is a stored setting that the customize button rewrites and an export reads anew,
 * so a change applies to the next run. The export builds the whole text in memory behind a
 * progress window, letting events through between songs, and then replaces the target file in one
 * commit. Static hooks can stand in for the save dialog and follow the loop. Leaving by OK or the
 * close box brings the songs index back.
 */
#include "songs/frmSongs_ExportDiduzudovo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QSaveFile>
#include <climits>

#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/WindowGeometry.h"
#include "core/Windows.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/CodePage.h"
#include "platform/db/Query.h"
#include "platform/ui/CommonControls.h"
#include "shell/frmWait_Prog2.h"
#include "songs/frmGen_Properties_CustomizeMusicLog.h"
#include "songs/frmSongs_Index.h"

namespace brivon {

namespace {

// QPointer turns null when the window is destroyed, so no stale address is kept here.
QPointer<frmSongs_ExportDiduzudovo> g_instance;
frmSongs_ExportDiduzudovo::SavePicker g_savePicker;
std::function<void(qint64)> g_afterSong;

constexpr const char* kSkip = "frmSongs_ExportDiduzudovo";
constexpr const char* kSetting = "CustomizedSongsExportFormat";

// Left, top, width and height in twips on the 6960 x 3000 form: lblDatabaseExportHelp ends at 240
// + 6480 = 6720, which keeps a margin of 240 on both sides. The names repeat the object names
// given in the constructor, so change both together.
constexpr ControlPlace kPlaces[] = {
    {"lblExportSongsDatabaseToTextFile", {240, 120, 6480, 420}},
    {"lblDatabaseExportHelp", {240, 660, 6480, 900}},
    {"cmdCustomizeExport", {240, 1740, 2400, 420}},
    {"cmdStartExport", {2760, 1740, 2400, 420}},
    {"cmdOK", {5520, 2400, 1200, 420}},
};

QString settingsKey() { return RegistryRootKey() + QStringLiteral("\\General Properties"); }

// A failure to show the index is skipped, so the caller still gets to hide its own window. The
// yield lets the index paint first, with user input held back.
void showIndex() {
    skipOnError(kSkip, [] {
        frmSongs_Index* index = frmSongs_Index::instance();
        index->show();
        index->raise();
    });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

frmSongs_ExportDiduzudovo* frmSongs_ExportDiduzudovo::instance() {
    return windowInstance(g_instance);
}
bool frmSongs_ExportDiduzudovo::loaded() { return isLoaded(g_instance); }
void frmSongs_ExportDiduzudovo::setSavePicker(SavePicker picker) {
    g_savePicker = std::move(picker);
}
void frmSongs_ExportDiduzudovo::setAfterSong(std::function<void(qint64)> hook) {
    g_afterSong = std::move(hook);
}

// One comma-separated line of eight quoted tags. The adjacent literals join, so the split "[" and
// "FILENAME]" form the single tag [FILENAME].
QString frmSongs_ExportDiduzudovo::defaultFormat() {
    return QStringLiteral(
        "\"[AUTOCODE]\",\"[ARTIST]\",\"[TITLE]\",\"[DUR-MINSEC]\",\"[CAT1A]\",\"[CAT2]\",\"["
        "FILENAME]\","
        "\"[DIDUZUDOVOCODE]\"");
}

QString frmSongs_ExportDiduzudovo::exportFormat() {
    return SettingsRegistry()
        .GetValue(settingsKey(), QLatin1String(kSetting), defaultFormat())
        .toString();
}

frmSongs_ExportDiduzudovo::frmSongs_ExportDiduzudovo() : QWidget(nullptr) {
    setObjectName(QStringLiteral("frmSongs_ExportDiduzudovo"));
    setWindowTitle(QStringLiteral("Export To Diduzudovo"));
    // Sets the parent, which then owns and deletes the widget, and the object name, by which
    // kPlaces refers to it.
    auto make = [this](auto* w, const char* name) {
        w->setParent(this);
        w->setObjectName(QLatin1String(name));
        return w;
    };
    lblExportSongsDatabaseToTextFile =
        make(new QLabel(QStringLiteral("Export Songs Database To Text File")),
             "lblExportSongsDatabaseToTextFile");
    QFont big = lblExportSongsDatabaseToTextFile->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblExportSongsDatabaseToTextFile->setFont(big);
    lblDatabaseExportHelp = make(
        new QLabel(QStringLiteral(
            "This utility exports all your songs database to a text file so you can import it to "
            "a diduzudovo system. First customize the output and then click on the export "
            "button.")),
        "lblDatabaseExportHelp");
    lblDatabaseExportHelp->setWordWrap(true);
    lblDatabaseExportHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdCustomizeExport =
        make(new QPushButton(QStringLiteral("Customize Export")), "cmdCustomizeExport");
    cmdStartExport = make(new QPushButton(QStringLiteral("Start Export")), "cmdStartExport");
    cmdOK = make(new QPushButton(QStringLiteral("OK")), "cmdOK");
    resizeToTwips(this, 6960, 3000);
    placeControls(this, kPlaces, &m_anchors);
    connect(cmdCustomizeExport, &QPushButton::clicked, this,
            [this] { cmdCustomizeExport_Click(); });
    connect(cmdStartExport, &QPushButton::clicked, this, [this] { cmdStartExport_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Texts and colours are separate steps, so a failure in one neither stops the other nor the
    // construction.
    skipOnError(kSkip, [&] { ShowLocal(this); });
    skipOnError(kSkip, [&] { SetColors(this, true); });
}

void frmSongs_ExportDiduzudovo::cmdCustomizeExport_Click() {
    guarded("in frmSongs_ExportDiduzudovo.cmdCustomizeExport_Click", [&] {
        // The dialog starts from the current format and hands the edited one back in the same
        // variable. The setting is written after a true result; otherwise it stays as it was.
        QString format = exportFormat();
        if (!GetCustomizeSongExportWindow(0, LangText(QStringLiteral("ExportSongsDatabaseFormat")),
                                          format))
            return;
        SettingsRegistry().SetValue(settingsKey(), QLatin1String(kSetting), format);
    });
}

// The result starts at -1 and changes after a successful commit. An empty format, a cancelled
// dialog, an empty table and an error therefore all return -1, while a Cancel seen after the
// second song returns 2.
qint64 frmSongs_ExportDiduzudovo::cmdStartExport_Click() {
    qint64 written = -1;
    guarded("in frmSongs_ExportDiduzudovo.cmdStartExport_Click", [&] {
        const QString format = exportFormat();
        if (format.isEmpty()) {
            ShowMessageBox(LangText(QStringLiteral("ThereIsNoFormatSet")), App::title(),
                           MsgIcon::Exclamation);
            // The export does not go on by itself after customizing: the user has to start it
            // again.
            cmdCustomizeExport_Click();
            return;
        }
        // Linux has no drive root: the dialog starts in the program folder.
        const QString proposed = QStringLiteral("BrivonTN2SongsDatabase.txt");
        QString file;
        if (g_savePicker) {
            file = g_savePicker(this, App::path(), proposed);
        } else {
            ui::FileDialogOptions o;
            o.title = QStringLiteral("Brivon Songs Database Export");
            o.filter = QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt");
            o.filterIndex = 2;
            o.initialFolder = App::path();
            o.fileName = proposed;
            file = ui::askSaveFileName(this, o);
        }
        if (file.isEmpty()) return;
        const qint64 total =
            db::count(MainConnection(), QStringLiteral("SELECT COUNT(*) FROM snDatabase"));
        if (total < 0)
            throw VbError(static_cast<int>(0x80004005u), objectName(),
                          MainConnection().lastError());
        if (total == 0) return;  // nothing to export: a file of that name stays as it is
        db::Query songs(MainConnection(), QStringLiteral("SELECT * FROM snDatabase"));
        if (!songs.exec())
            throw VbError(static_cast<int>(0x80004005u), objectName(), songs.error());

        frmWait_Prog2* progress = frmWait_Prog2::instance();
        progress->ProgressBar1->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        progress->ProgressBar1->setValue(0);
        // A true left here from an earlier run would end this one after its first song.
        progress->CancelRequested = false;
        // The loop below processes user input, so an enabled window could start a second export
        // inside this one.
        setEnabled(false);
        progress->show();
        // The whole text replaces the file at once; a Cancel keeps the lines written so far.
        QByteArray text;
        qint64 i = 0;
        while (songs.next()) {
            text +=
                CodePage::toSystem(FormatCustomSongLogString(songRow(songs), format, OleDate()) +
                                   QStringLiteral("\r\n"));
            // The hook runs before the cancel test, so a Cancel set from it ends the export at
            // this very song.
            if (g_afterSong) g_afterSong(i + 1);
            if (progress->CancelRequested) {
                // This song's line is already in the text and has to be counted: a Cancel during
                // the third song finds i at 2 and leaves it at 3.
                ++i;
                break;
            }
            // The display moves at i = 0, 20, 40 and so on; with 45 songs the last label reads
            // 40/45.
            if (i % 20 == 0) {
                progress->ProgressBar1->setValue(int(qMin<qint64>(i, INT_MAX)));
                progress->Label1->setText(QString::number(i) + QStringLiteral("/") +
                                          QString::number(total));
            }
            ++i;
            // Without this yield a click on Cancel would not arrive before the loop ends.
            QApplication::processEvents();
        }
        setEnabled(true);
        UnloadWindow(progress);
        // QSaveFile writes to a temporary file and renames it on commit, so a failed open, write
        // or commit leaves an existing file untouched.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
            throw VbError(static_cast<int>(0x80004005u), objectName(),
                          out.errorString() + QStringLiteral(": ") + file);
        written = i;
    });
    // Repeated outside the guarded block, because an exception there skips the call after the loop
    // and the window would stay disabled.
    setEnabled(true);
    return written;
}

void frmSongs_ExportDiduzudovo::cmdOK_Click() {
    showIndex();
    hide();
}

void frmSongs_ExportDiduzudovo::closeEvent(QCloseEvent* event) {
    // A spontaneous event comes from the window system, such as the close box. A close() made by
    // code does not bring the index up.
    if (event->spontaneous()) showIndex();
    QWidget::closeEvent(event);
}

}  // namespace brivon
