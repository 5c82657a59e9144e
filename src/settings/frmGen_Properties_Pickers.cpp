// The handlers of the settings window beside the catalogue: the sound and driver lists, the
// station grid, the colour, font and picture pickers, the log folders and song log formats, and
// the reset of every item's volume.
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPixmap>
#include <QRegularExpression>

#include "audio/BASS_BrivonEngine.h"
#include "core/AppInfo.h"
#include "core/CRegistry.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/ServerFile.h"
#include "data/Connections.h"
#include "data/DatabaseRetrieval.h"
#include "platform/StoredPath.h"
#include "platform/VbRuntime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "settings/frmGen_Properties.h"
#include "settings/frmGen_Properties_AddStation.h"

namespace brivon {

namespace {

QString location(const char* procedure) {
    return QStringLiteral("in Brivon01_Studio.frmGen_Properties.") + QLatin1String(procedure) +
           QLatin1Char(' ');
}

QString generalPropertiesKey() {
    return RegistryRootKey() + QStringLiteral("\\General Properties");
}

}  // namespace

// --- Driver and sound cards -------------------------------------------------------------------

void frmGen_Properties::SearchForSoundCards() {
    const QString here = location("SearchForSoundCards");
    m_filling = true;
    guarded(here, [&] { BASS_BrivonEngine::ListOutputDevices(cboMainSoundCards, false); });
    guarded(here, [&] { BASS_BrivonEngine::ListOutputDevices(cboSoundCards, false); });
    guarded(here, [&] {
        cboSystemDriver->clear();
        cboSystemDriver->addItems({QStringLiteral("AUTODETECT"), QStringLiteral("HARDWARE MIXING"),
                                   QStringLiteral("DIRECT-X"), QStringLiteral("ASIO")});
        cboSystemDriver->setCurrentIndex(-1);
    });
    m_filling = false;
}

void frmGen_Properties::cboSystemDriver_Click() {
    const QString here = QStringLiteral("in frmGen_Properties.cboSystemDriver_Click ");
    int selected = -1;
    guarded(here, [&] { selected = cboSystemDriver->currentIndex(); });
    if (selected == GenProperties.PlaybackDriver) return;
    bool yes = false;
    guarded(here,
            [&] { yes = YesNo(LangText(QStringLiteral("msgSysDriver"))).toInt() == kMsgYes; });
    if (!yes) {
        // Selecting the stored driver runs this handler once more, which then does nothing.
        guarded(here, [&] { cboSystemDriver->setCurrentIndex(GenProperties.PlaybackDriver); });
        return;
    }
    guarded(here, [&] { GenProperties.InstSoundCard = 0; });
    guarded(here, [&] { ApplyChanges(); });
    guarded(here, [&] { SaveProperties(); });
    guarded(here, [&] {
        hide();
        QApplication::processEvents();
    });
    // The restart builds every window afresh, this one included.
    guarded(here, [&] { terminateProgram(true, true); });
}

// --- Stations ---------------------------------------------------------------------------------

void frmGen_Properties::ConnectStationGrid() {
    const QString here = location("ConnectStationGrid");
    QVariant chosen;
    guarded(here, [&] {
        if (cboStationAutoConnect->currentIndex() >= 0)
            chosen = cboStationAutoConnect->currentData();
    });
    guarded(here, [&] {
        ui::GridQuery q;
        q.sql = QStringLiteral(
            "SELECT StationName, AUID, StationPath, StationComputer, StationComments "
            "FROM STATIONSLIST ORDER BY StationName");
        q.updateTable = QStringLiteral("STATIONSLIST");
        q.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdStations->bind(StationsConnection().database(), q, &error))
            throw std::runtime_error(error.toStdString());
        grdStations->setEditable(false);
        grdStations->setColumnVisible(2, false);
        grdStations->setColumnCaption(1, LangText(QStringLiteral("StationName")));
        grdStations->setColumnCaption(3, LangText(QStringLiteral("StationPath")));
        grdStations->setColumnCaption(4, LangText(QStringLiteral("Computer")));
        grdStations->setColumnCaption(5, LangText(QStringLiteral("Comments")));
        grdStations->setColumnWidth(1, ui::twipsToPixels(2400));
        grdStations->setColumnWidth(3, ui::twipsToPixels(3300));
        grdStations->setColumnWidth(4, ui::twipsToPixels(1800));
    });
    guarded(here, [&] {
        cboStationAutoConnect->clear();
        for (int r = 1; r <= grdStations->rowCount(); ++r)
            cboStationAutoConnect->addItem(grdStations->value(r, 1).toString(),
                                           grdStations->value(r, 2).toLongLong());
    });
    guarded(here, [&] { setAutoConnectSelection(chosen); });
}

void frmGen_Properties::setAutoConnectSelection(const QVariant& station) {
    // The station chosen before a refill stays chosen while it is still listed.
    if (cboStationAutoConnect->count() == 0) return;
    if (station.isValid())
        for (int i = 0; i < cboStationAutoConnect->count(); ++i)
            if (cboStationAutoConnect->itemData(i).toLongLong() == station.toLongLong()) {
                cboStationAutoConnect->setCurrentIndex(i);
                return;
            }
    cboStationAutoConnect->setCurrentIndex(0);
}

void frmGen_Properties::cmdStationAdd_Click() {
    const QString here = location("cmdStationAdd_Click");
    frmGen_Properties_AddStation* dialog = nullptr;
    bool added = false;
    guarded(here, [&] {
        dialog = frmGen_Properties_AddStation::instance();
        // Only OK tells a station to add: the close box and Escape leave no outcome behind.
        dialog->setProperty("Tag", QString());
        dialog->exec();
        added = dialog->property("Tag").toString() == QLatin1String("1");
    });
    if (!added) return;
    StationsChanged = true;
    guarded(here, [&] {
        const QString path = dialog->txtBrivonShare->text();
        QString error;
        if (!db::insertRow(StationsConnection(), QStringLiteral("STATIONSLIST"),
                           {{QStringLiteral("StationName"), dialog->txtDisplayName->text()},
                            {QStringLiteral("StationPath"), path},
                            {QStringLiteral("StationComputer"),
                             frmGen_Properties_AddStation::ComputerNameFromPath(path)}},
                           nullptr, &error))
            ShowMessageBox(error, QStringLiteral("Brivon LAN"), MsgIcon::Critical);
    });
    ConnectStationGrid();
}

void frmGen_Properties::cmdStationDelete_Click() {
    guarded(location("cmdStationDelete_Click"), [&] {
        const int row = grdStations->currentPosition();
        if (row >= 1) {
            grdStations->selectPosition(row);
            grdStations->deleteSelectedRows();
        }
    });
    StationsChanged = true;
}

void frmGen_Properties::grdStations_AfterDelete() {
    StationsChanged = true;
    guarded(location("grdStations_AfterDelete"), [&] { ConnectStationGrid(); });
}

// --- Colours, fonts, pictures -----------------------------------------------------------------

void frmGen_Properties::colorButton_Click(const QString& button) {
    static const QHash<QString, QString> kSwatchOf = {
        {QStringLiteral("cmdClrGeneralListsForeground"),
         QStringLiteral("shClrGeneralListsForeground")},
        {QStringLiteral("cmdClrGeneralStudioBackGround"), QStringLiteral("shClrListsBackGround")},
        {QStringLiteral("cmdClrStudioBackround"), QStringLiteral("shClrStudioBackround")},
        {QStringLiteral("cmdClrStudioMainText"), QStringLiteral("shClrStudioMainText")},
        {QStringLiteral("cmdClrStudioSecondaryButtons"),
         QStringLiteral("shClrStudioSecondaryButtons")},
        {QStringLiteral("cmdClrStudioMainButtons"), QStringLiteral("shClrStudioMainButtons")},
        {QStringLiteral("cmdClrBgBottom"), QStringLiteral("shClrBgBottom")},
        {QStringLiteral("cmdClrBgTop"), QStringLiteral("shClrBgTop")},
        {QStringLiteral("cmdClrGroupTitle"), QStringLiteral("shClrGroupTitle")},
        {QStringLiteral("cmdClrGeneralScreensButtons"),
         QStringLiteral("shClrGeneralScreensButtons")},
        {QStringLiteral("cmdClrGeneralScreensTextColor"),
         QStringLiteral("shClrGeneralScreensTextColor")},
        {QStringLiteral("cmdClrGeneralScreensBackground"),
         QStringLiteral("shClrGeneralScreensBackground")},
    };
    const QString here = QStringLiteral("in Brivon01_Studio.frmGen_Properties.") + button +
                         QStringLiteral("_Click ");
    QFrame* s = swatch(kSwatchOf.value(button));
    if (!s) return;
    guarded(here, [&] {
        QColorDialog dialog(ui::colorFromOle(quint32(swatchColor(s))), this);
        dialog.setObjectName(QStringLiteral("CD1"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        // A cancelled dialog gives back the colour the swatch already had.
        if (dialog.exec() == QDialog::Accepted)
            setSwatchColor(s, qint32(ui::colorToOle(dialog.currentColor())));
    });
    ColorsChanged = true;
}

void frmGen_Properties::cmdPickFonts_Click(int index) {
    QLabel* const labels[] = {lblFont, lblFontStudio, lblFontDigits};
    if (index < 0 || index > 2) return;
    QLabel* label = labels[index];
    skipOnError("frmGen_Properties.cmdPickFonts_Click ", [&] {
        QFontDialog dialog(QFont(label->text()), this);
        dialog.setObjectName(QStringLiteral("CD1"));
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted) label->setText(dialog.currentFont().family());
    });
    skipOnError("frmGen_Properties.cmdPickFonts_Click ", [&] { paintApplyButton(); });
}

void frmGen_Properties::pickPicture(QString& member, QLineEdit* box, const char* where) {
    // A picked picture is the record's at once: Cancel of the window keeps it.
    auto pick = [&] {
        ui::FileDialogOptions options;
        options.title = QStringLiteral("Open");
        const QString file = ui::askOpenFileName(this, options);
        if (file.isEmpty()) return;
        member = ServerFile(file);
        box->setText(ServerFile(member));
    };
    if (where)
        guarded(location(where), pick);
    else
        skipOnError("frmGen_Properties.cmdReportsLogoFile_Click ", pick);
}

void frmGen_Properties::cmdStudioLogoFile_Click() {
    const QString before = GenProperties.StudioLogoFile;
    pickPicture(GenProperties.StudioLogoFile, txtPictureFilename, "cmdStudioLogoFile_Click");
    // The name is stored at once, so OK sees no change: the studio shows the new logo now.
    if (GenProperties.StudioLogoFile != before)
        guarded(location("cmdStudioLogoFile_Click"), [&] { loadStudioLogo(); });
}

void frmGen_Properties::cmdReportsLogoFile_Click() {
    pickPicture(GenProperties.ReportsLogoFile, txtReportsLogoFilename, nullptr);
}

void frmGen_Properties::showPicture(QLabel* preview, const QString& storedName) {
    // A file that cannot be read leaves the preview showing what it showed.
    skipOnError("frmGen_Properties.showPicture ", [&] {
        const QString name = ServerFile(storedName);
        if (name.isEmpty()) return;
        QPixmap picture;
        if (!picture.load(StoredPath::resolve(name))) return;
        preview->setPixmap(
            picture.scaled(preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

// --- Log folders and formats ------------------------------------------------------------------

void frmGen_Properties::browseFolder(QLineEdit* box, const QString& title, const char* where) {
    const QString here = location(where);
    guarded(here, [&] {
        const QString folder = BrowseForFolder(0, title, QString());
        if (!folder.isEmpty()) box->setText(ServerFile(folder));
    });
    guarded(here, [&] {
        // A folder name ends with its separator; an empty box stays empty, so that the log
        // folder check falls back to the default instead of a drive's root.
        const QString text = box->text();
        if (text.isEmpty() || text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
            return;
        const bool windowsForm =
            text.contains(QLatin1Char('\\')) || !text.contains(QLatin1Char('/'));
        box->setText(text + (windowsForm ? QLatin1Char('\\') : QLatin1Char('/')));
    });
}

void frmGen_Properties::cmdLogsPath_Click() {
    browseFolder(txtLogsPath, QStringLiteral("Logs Folder"), "cmdLogsPath_Click");
}

void frmGen_Properties::cmdBrowseCommercials_Click() {
    browseFolder(txtBrowseVoiceTracks, QStringLiteral("Initial Browse Folder"),
                 "cmdBrowseCommercials_Click");
}

void frmGen_Properties::editSongLogFormat(const char* valueName, const char* captionKey,
                                          const char* where) {
    // The format is the registry's as soon as the format window is confirmed.
    guarded(QStringLiteral("in frmGen_Properties.") + QLatin1String(where), [&] {
        CRegistry& r = SettingsRegistry();
        QString format =
            r.GetValue(generalPropertiesKey(), QLatin1String(valueName), QString()).toString();
        if (!GetCustomizeSongExportWindow(-1, LangText(QLatin1String(captionKey)), format)) return;
        r.SetValue(generalPropertiesKey(), QLatin1String(valueName), format, REG_SZ);
    });
}

void frmGen_Properties::cmdCustomizeSpecialSongsOutput_Click() {
    editSongLogFormat("CustomSongLogFormat", "CustomSongLogTitle",
                      "cmdCustomizeSpecialSongsOutput_Click");
}

void frmGen_Properties::cmdCustomizeSpecialSongsOutput2_Click() {
    editSongLogFormat("CustomSongLogFormat2", "cmdCustomizeSpecialSongsOutput2",
                      "cmdCustomizeSpecialSongsOutput2_Click");
}

// --- Volume reset -----------------------------------------------------------------------------

void frmGen_Properties::cmdSetDefaultVolume_Click() {
    const QString here = location("cmdSetDefaultVolume_Click");
    if (YesNo(LangText(QStringLiteral("msgSetDefaultVolume"))).toInt() != kMsgYes) return;
    // The text must begin with a number that fits a volume; halves go to the even neighbour.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    const QString text = txtDefaultVolume->text();
    const std::optional<qint16> volume =
        leadingNumber.match(text).hasMatch() ? vb::CInt(vb::Val(text)) : std::optional<qint16>();
    if (!volume) {
        ShowMessageBox(LangText(QStringLiteral("msgDefaultVolumeNotNumber")), App::title(),
                       MsgIcon::Exclamation);
        return;
    }
    // All four tables or none: a station never keeps half of a reset.
    QString error;
    {
        db::Connection& c = MainConnection();
        db::Transaction transaction(c);
        bool ok = transaction.isActive();
        if (!ok)
            error = transaction.error().isEmpty() ? QStringLiteral("No transaction")
                                                  : transaction.error();
        const char* const statements[] = {
            "UPDATE Com_Files SET fldVolume = :v",
            "UPDATE Elements_List SET fldVolume = :v",
            "UPDATE PalleteData SET Volume = :v",
            "UPDATE snDatabase SET fldVolume = :v",
        };
        for (const char* sql : statements) {
            if (!ok) break;
            db::Query q(c, QLatin1String(sql));
            if (!q.exec({{QStringLiteral("v"), int(*volume)}})) {
                error = q.error();
                ok = false;
            }
        }
        if (ok && !transaction.commit()) error = transaction.error();
    }
    if (!error.isEmpty()) {
        ReportError(error + QStringLiteral("\r\n") + here);
        ShowMessageBox(LangText(QStringLiteral("msgSetDefaultVolumeFailed")), App::title(),
                       MsgIcon::Critical);
        return;
    }
    ShowMessageBox(LangText(QStringLiteral("msgCoversionOK")), App::title(), MsgIcon::Information);
}

}  // namespace brivon
