// The spot card's programming tools: the presets panel, the grid's pop-up menu and the buttons
// that change many cells at once, and the preview of the current cell's break.
#include <QApplication>
#include <QRandomGenerator>
#include <cmath>

#include "commercials/CommercialsTables.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/Properties.h"
#include "core/StringManipulation.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Transaction.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {

using namespace Commercials;
namespace sdm = SPOTS_DataModule;

// Row heights in twips, divided by 15 where they are used: 500 gives 33 and 220 gives 14.
constexpr int kPresetRowTwips = 500;
constexpr int kPreviewRowTwips = 220;

// Shared by all cards and set through setBeeper. While it is empty, ShowBreakInBox uses the
// application's own beep.
std::function<void()> g_beeper;

// Here too a stored 0 or False counts as filled; holdsSomething below is the stricter test.
bool isEmptyItem(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

// What a day copy counts as holding something: not empty, no empty text, no 0 and no False.
bool holdsSomething(const QVariant& v) {
    // A cell with nothing but a False broadcast flag must not count as content, though isEmptyItem
    // would call it filled. A text such as "Spot" counts, while 0 and the text "0" do not.
    if (isEmptyItem(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    bool numeric = false;
    const double n = v.toDouble(&numeric);
    return !numeric || n != 0;
}

void setPreviewBackground(ui::DataGrid* grid, const QColor& color) {
    QPalette palette = grid->view()->viewport()->palette();
    palette.setColor(QPalette::Base, color);
    grid->view()->viewport()->setPalette(palette);
    // The viewport has to fill its own background for the palette colour to show behind the rows.
    grid->view()->viewport()->setAutoFillBackground(true);
}

}  // namespace

void frmSpots_SpotCard::setBeeper(std::function<void()> beep) { g_beeper = std::move(beep); }

// Creates the buttons, the preview, the presets panel and the menu. The frames frSpotProgramming
// and frPresets and the box chkAutoPreviewBreaks must exist before it runs, because the new
// controls are placed in them or connected to them.
void frmSpots_SpotCard::buildProgrammingTools() {
    QWidget* p = frSpotProgramming;
    auto button = [](QWidget* parent, const char* name, const QString& caption) {
        auto* b = new ui::EnhancedButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setCaption(caption);
        return b;
    };
    cmdLoadPreset = button(p, "cmdLoadPreset", QStringLiteral("Load Preset"));
    cmdSavePreset = button(p, "cmdSavePreset", QStringLiteral("Save Preset"));
    cmdClearAll = button(p, "cmdClearAll", QStringLiteral("Clear All"));
    cmdMassChangePriority =
        button(p, "cmdMassChangePriority", QStringLiteral("Mass Change Priority"));

    lblSpotsPacket = new QLabel(p);
    lblSpotsPacket->setObjectName(QStringLiteral("lblSpotsPacket"));
    lblSpotsPacket->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSpotsPacket->setFrameShape(QFrame::Panel);
    grdBreaks = new ui::DataGrid(p);
    grdBreaks->setObjectName(QStringLiteral("grdBreaks"));
    grdBreaks->setEditable(false);
    grdBreaks->setSortable(false);
    // These names are the ones previewStyle returns; renaming one means changing both places.
    grdBreaks->addStyle(QStringLiteral("ACTIVE"), {Qt::white, Qt::blue, {}, {}});
    grdBreaks->addStyle(QStringLiteral("CONFLICT"), {Qt::yellow, Qt::red, {}, {}});
    grdBreaks->addStyle(QStringLiteral("CONFLICTREADY"), {Qt::white, QColor(128, 0, 0), {}, {}});
    grdBreaks->setRowHeight(kPreviewRowTwips / 15);
    grdBreaks->clearColumns();
    // There is one column per field of the break list, in the same order, so a field's number is
    // also its column number. Only the title is shown.
    for (const QString& field : sdm::BreakList::fieldNames()) grdBreaks->addColumn(field, field);
    grdBreaks->setColumnCaption(sdm::kSpotTitle, LangText(QStringLiteral("Title")));
    for (int c = 1; c <= grdBreaks->columnCount(); ++c)
        grdBreaks->setColumnVisible(c, c == sdm::kSpotTitle);
    // Grid rows count from 1 and the records of PreviewList from 0, hence the minus one.
    grdBreaks->setRowValues([this](int position, ui::GridRowValues& values) {
        for (int c = 1; c <= int(values.values().size()); ++c)
            values.set(c, PreviewList.value(position - 1, c));
    });
    grdBreaks->setRowFormat([this](ui::GridRowFormat& row) {
        skipOnError("frmSpots_SpotCard.grdBreaks_FetchRowStyle ", [&] {
            const QString style = previewStyle(row.position());
            if (!style.isEmpty()) row.setCellStyle(sdm::kSpotTitle, style);
        });
    });

    QWidget* f = frPresets;
    frPresets->setAutoFillBackground(true);  // it lies over the grid
    lblPresets = new QLabel(QStringLiteral("Presets:"), f);
    lblPresets->setObjectName(QStringLiteral("lblPresets"));
    grdPresets = new ui::DataGrid(f);
    grdPresets->setObjectName(QStringLiteral("grdPresets"));
    grdPresets->setEditable(false);
    grdPresets->setRowHeight(kPresetRowTwips / 15);
    cmdPresetToDay = button(f, "cmdPresetToDay", QStringLiteral("SET TIMES"));
    cmdSetToAllDays = button(f, "cmdSetToAllDays", QStringLiteral("SET To All Days"));
    cmdDelete = button(f, "cmdDelete", QStringLiteral("Delete"));
    cmdCancelPresets = button(f, "cmdCancelPresets", QStringLiteral("Close"));

    mnSpotProg = new QMenu(QStringLiteral("Spot Programming"), this);
    mnSpotProg->setObjectName(QStringLiteral("mnSpotProg"));
    // Builds one menu entry. The caption is looked up under a key such as
    // "frmSpots_SpotCard.mnCopyDay", and the given text is used when the pack has none.
    auto item = [this](const char* name, const QString& caption, void (frmSpots_SpotCard::*run)()) {
        // Menu items are no widgets: their captions come from the pack here.
        const QString key = QStringLiteral("frmSpots_SpotCard.%1").arg(QLatin1String(name));
        const QString text = LangText(key);
        QAction* a = mnSpotProg->addAction(text.isEmpty() ? caption : text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    mnSetAllDays = item("mnSetAllDays", QStringLiteral("Set To All Days (This Break)"),
                        &frmSpots_SpotCard::mnSetAllDays_Click);
    mnClearAllDays = item("mnClearAllDays", QStringLiteral("Clear All Days (This break)"),
                          &frmSpots_SpotCard::mnClearAllDays_Click);
    mnSpotProg->addSeparator();
    mnCopyDay =
        item("mnCopyDay", QStringLiteral("Copy Selected Day"), &frmSpots_SpotCard::mnCopyDay_Click);
    mnPasteToDay = item("mnPasteToDay", QStringLiteral("Paste To This Day"),
                        &frmSpots_SpotCard::mnPasteToDay_Click);
    mnPasteAllDays = item("mnPasteAllDays", QStringLiteral("Paste To All Days"),
                          &frmSpots_SpotCard::mnPasteAllDays_Click);
    mnSpotProg->addSeparator();
    mnClearAll =
        item("mnClearAll", QStringLiteral("Clear All"), &frmSpots_SpotCard::cmdClearAll_Click);
    // Both paste entries stay disabled until mnCopyDay_Click has copied a day that holds
    // something.
    mnPasteToDay->setEnabled(false);
    mnPasteAllDays->setEnabled(false);

    connect(chkAutoPreviewBreaks, &QCheckBox::toggled, this,
            [this] { chkAutoPreviewBreaks_Click(); });
}

// --- Shared steps -----------------------------------------------------------------------------

bool frmSpots_SpotCard::isDayColumn(int column) const {
    // Both limits are needed: a weekly buffer has ten columns but its days end at column 8. The
    // loops over all days in this file stop at the first column this refuses.
    return column >= 2 && column <= LastDay && column < WeekBuffer.size();
}

// Shows the message itself, so callers only have to return. Entry 0 of the list is not a priority,
// the same rule CellAction follows.
bool frmSpots_SpotCard::priorityChosen() {
    if (cboPriority->currentIndex() > 0) return true;
    ShowMessageBox(LangText(QStringLiteral("cmdChoosePriority")), QStringLiteral("Brivon"),
                   MsgIcon::Exclamation);
    return false;
}

// Programming without a file would store cells that name no file.
bool frmSpots_SpotCard::fileChosen() {
    if (cboFileAlias->currentIndex() >= 0 && !isEmptyItem(cboFileAlias->currentData())) return true;
    ShowMessageBox(LangText(QStringLiteral("msgCannotEditSpotsNeedFile")), QStringLiteral("Brivon"),
                   MsgIcon::Exclamation);
    return false;
}

// Writes file, alias and priority together and leaves the broadcast flag alone. The current
// entries are read without a check, so callers test the choice beforehand.
void frmSpots_SpotCard::setCellToChoice(WeekCell& cell) {
    cell[1] = cboFileAlias->currentData().toLongLong();
    cell[2] = cboFileAlias->currentText();
    cell[0] = qint64(static_cast<qint16>(cboPriority->currentData().toInt()));
}

// Splits the stored pattern, such as "06:30 07:00 09:15", into its times; doubled spaces add no
// empty entries. With no current row or an unbound grid the list is empty, and applyPreset then
// only clears the day.
QStringList frmSpots_SpotCard::selectedPresetTimes() const {
    const int row = grdPresets->currentPosition();
    if (row < 1 || grdPresets->columnCount() < 3) return {};
    return grdPresets->value(row, 3).toString().split(u' ', Qt::SkipEmptyParts);
}

// Empties the day (broadcast cells stay) and gives each break the preset names the chosen file
// and priority; a time that matches no break is passed over.
void frmSpots_SpotCard::applyPreset(int column, const QStringList& times) {
    QHash<QString, int> rowOfTime;
    // Runs from the last row up, so if two breaks share a time text, the upper row is inserted
    // last and wins.
    for (int r = BreakCount; r >= 1; --r) rowOfTime.insert(WeekBuffer[0][r][0].toString(), r);
    ClearColumn(column);
    for (const QString& t : times) {
        const int r = rowOfTime.value(t, 0);
        // A row of 0 means the time matches no break.
        if (r > 0 && r < WeekBuffer[column].size()) setCellToChoice(WeekBuffer[column][r]);
    }
}

// --- Presets ----------------------------------------------------------------------------------

void frmSpots_SpotCard::LoadPresets() {
    // Binds the presets grid to its table and selects the first preset. It is called each time the
    // panel opens and after a preset is saved, so the list follows the table.
    skipOnError("frmSpots_SpotCard.LoadPresets ", [&] {
        ui::GridQuery query;
        query.sql = QStringLiteral("SELECT AUID, flddescription, fldCodeString FROM Com_Presets");
        // The table and key name the rows for changes made through the grid, such as the deletion
        // in cmdDeletePreset_Click. The key is therefore selected, and then hidden as column 1.
        query.updateTable = QStringLiteral("Com_Presets");
        query.keyField = QStringLiteral("AUID");
        QString error;
        if (!grdPresets->bind(MainConnection().database(), query, &error))
            throw std::runtime_error(error.toStdString());
        grdPresets->setColumnVisible(1, false);
        // In a grid 600 wide, the title gets 200 and the pattern 600 - 200 - 24 = 376.
        grdPresets->setColumnWidth(2, grdPresets->width() / 3);
        // The pattern takes the rest, short of the scroll bar.
        grdPresets->setColumnWidth(3, grdPresets->width() - grdPresets->width() / 3 - 24);
        grdPresets->setColumnCaption(2, LangText(QStringLiteral("Title")));
        grdPresets->setColumnCaption(3, LangText(QStringLiteral("Times")));
        // The buttons that apply a preset read the current row, so one is made current from the
        // start.
        if (grdPresets->rowCount() > 0) grdPresets->setCurrentPosition(1);
    });
}

void frmSpots_SpotCard::cmdLoadPreset_Click() {
    // Only a missing current column is refused here. The time column passes and is turned away
    // later by cmdPresetToDay_Click.
    if (grdProgram->currentColumn() < 1) {
        ShowMessageBox(LangText(QStringLiteral("msgNoColumnSelected")), QStringLiteral("Brivon"),
                       MsgIcon::Information);
        return;
    }
    LoadPresets();
    frPresets->move(twipsRectToPixels({60, 2520, 0, 0}).topLeft());
    frPresets->show();
    // The panel lies over the grid, so it has to be brought to the front.
    frPresets->raise();
}

void frmSpots_SpotCard::cmdSavePreset_Click() {
    const int column = grdProgram->currentColumn();
    // Column 1 holds the times and is no day, so it cannot be saved as a preset.
    if (column < 2) {
        ShowMessageBox(LangText(QStringLiteral("msgNoColumnSelected")), QStringLiteral("Brivon"),
                       MsgIcon::Information);
        return;
    }
    skipOnError("frmSpots_SpotCard.cmdSavePreset_Click ", [&] {
        const QString name = AskInput(LangText(QStringLiteral("msgGivePresetName")), QString());
        // An empty name ends the saving without a new preset; the list below is still reloaded.
        if (name.isEmpty()) return;
        QStringList times;
        // Stores only the times of cells that name a file, not the file or priority; those are
        // chosen when the preset is applied. A day without spots gives an empty pattern, which
        // clears the day it is applied to.
        if (isDayColumn(column))
            for (int r = 1; r <= BreakCount && r < WeekBuffer[column].size(); ++r)
                if (!isEmptyItem(WeekBuffer[column][r][1])) times << WeekBuffer[0][r][0].toString();
        QString error;
        // The times are joined with single spaces, the form selectedPresetTimes splits again.
        if (!db::insertRow(MainConnection(), QStringLiteral("Com_Presets"),
                           {{QStringLiteral("flddescription"), name},
                            {QStringLiteral("fldCodeString"), times.join(u' ')}},
                           nullptr, &error))
            throw std::runtime_error(error.toStdString());
    });
    LoadPresets();
}

// Replaces the current day with the selected preset. Priority, day and file are checked before the
// day is cleared, so a refusal leaves the cells as they were.
void frmSpots_SpotCard::cmdPresetToDay_Click() {
    if (!priorityChosen()) return;
    const int column = grdProgram->currentColumn();
    if (!isDayColumn(column)) {
        RefreshTheGrid();
        return;
    }
    if (!fileChosen()) return;
    skipOnError("frmSpots_SpotCard.cmdPresetToDay_Click ",
                [&] { applyPreset(column, selectedPresetTimes()); });
    // The buffer has changed, so the count, the save flag and the grid are all brought up to date.
    GetTotalSpots();
    ProgrammingChanged = true;
    RefreshTheGrid();
}

void frmSpots_SpotCard::cmdDeletePreset_Click() {
    skipOnError("frmSpots_SpotCard.cmdDelete_Click ", [&] {
        const int row = grdPresets->currentPosition();
        if (row < 1) return;
        // The deletion works on selected rows, not on the current one, so the current row is
        // selected first.
        grdPresets->selectPosition(row);
        grdPresets->deleteSelectedRows();
    });
}

void frmSpots_SpotCard::cmdCancelPresets_Click() {
    frPresets->hide();
    // Lets the hidden panel's pending events run before the grid beneath it is refreshed.
    QApplication::processEvents();
    RefreshTheGrid();
}

// --- Grid tools -------------------------------------------------------------------------------

void frmSpots_SpotCard::cmdSetToAllDays_Click() {
    if (!priorityChosen() || !fileChosen()) return;
    // The pattern is read once and applied to each day. An empty pattern clears all the days,
    // apart from broadcast cells.
    const QStringList times = selectedPresetTimes();
    // Each day has its own skipOnError, so that an error in one day does not end the loop over the
    // rest.
    for (int c = 2; isDayColumn(c); ++c)
        skipOnError("frmSpots_SpotCard.cmdSetToAllDays_Click ", [&] { applyPreset(c, times); });
    GetTotalSpots();
    ProgrammingChanged = true;
    RefreshTheGrid();
}

// Gives the current break the chosen file and priority on each day. The column plays no part, so
// it works from the time column too.
void frmSpots_SpotCard::mnSetAllDays_Click() {
    if (!priorityChosen()) return;
    const int row = grdProgram->currentPosition();
    if (row >= 1 && row <= BreakCount)
        for (int c = 2; isDayColumn(c); ++c)
            if (row < WeekBuffer[c].size()) setCellToChoice(WeekBuffer[c][row]);
    grdProgram->refreshAll();
    QApplication::processEvents();
    RefreshTheGrid();
    QApplication::processEvents();
    ProgrammingChanged = true;
    GetTotalSpots();
}

void frmSpots_SpotCard::mnClearAllDays_Click() {
    const int row = grdProgram->currentPosition();
    if (row >= 1 && row <= BreakCount)
        for (int c = 2; isDayColumn(c); ++c)
            if (row < WeekBuffer[c].size()) {
                WeekCell& cell = WeekBuffer[c][row];
                // Only priority, file and alias are emptied; the broadcast flag in item 3 stays as
                // it was.
                cell[0] = cell[1] = cell[2] = QVariant();
            }
    grdProgram->refreshAll();
    QApplication::processEvents();
    RefreshTheGrid();
    QApplication::processEvents();
    ProgrammingChanged = true;
    GetTotalSpots();
}

void frmSpots_SpotCard::mnCopyDay_Click() {
    // The old copy is dropped first. If the current column is no day, the copy stays empty and
    // both paste entries are disabled.
    DayCopy = QVector<WeekCell>(BreakCount + 1);
    bool copied = false;
    const int column = grdProgram->currentColumn();
    if (isDayColumn(column))
        for (int r = 0; r <= BreakCount && r < WeekBuffer[column].size(); ++r) {
            DayCopy[r] = WeekBuffer[column][r];
            // A single item that holds something, in any row, is enough to enable pasting.
            for (const QVariant& item : DayCopy[r]) copied = copied || holdsSomething(item);
        }
    mnPasteToDay->setEnabled(copied);
    mnPasteAllDays->setEnabled(copied);
}

void frmSpots_SpotCard::mnPasteToDay_Click() {
    const int column = grdProgram->currentColumn();
    if (!isDayColumn(column)) return;
    // A row the copy does not have (the break list grew since) keeps its cell.
    for (int r = 0; r < DayCopy.size() && r < WeekBuffer[column].size(); ++r)
        WeekBuffer[column][r] = DayCopy[r];
    ProgrammingChanged = true;
    grdProgram->refreshAll();
    QApplication::processEvents();
    RefreshTheGrid();
    GetTotalSpots();
}

// Pastes into each day, the source included. DayCopy is kept, so the same day can be pasted again.
void frmSpots_SpotCard::mnPasteAllDays_Click() {
    for (int c = 2; isDayColumn(c); ++c) {
        for (int r = 0; r < DayCopy.size() && r < WeekBuffer[c].size(); ++r)
            WeekBuffer[c][r] = DayCopy[r];
        SaveDEBUG(QStringLiteral("Pasted to day ") + QString::number(c));
    }
    ProgrammingChanged = true;
    RefreshTheGrid();
    GetTotalSpots();
}

// Empties the table on the card only; the saved rows remain until SaveProgram replaces them.
void frmSpots_SpotCard::cmdClearAll_Click() {
    if (YesNo(LangText(QStringLiteral("msgClearPlaylist"))).toInt() != kMsgYes) return;
    grdProgram->hide();
    // Starts at column 1 because column 0 holds the break times and keys. LoadProgram returns
    // early when a date is missing, and then this loop alone has emptied the cells.
    for (int c = 1; c < WeekBuffer.size(); ++c)
        for (WeekCell& cell : WeekBuffer[c]) cell = WeekCell();
    // The argument true rebuilds the columns without reading the saved cells back in.
    LoadProgram(true);
    ProgrammingChanged = true;
    grdProgram->show();
}

// Changes the priority of programmed cells and leaves their files alone. With 3 chosen, cells of
// 2, empty and 5 become 3, empty and 3. No recount is needed, because GetTotalSpots goes by the
// file keys.
void frmSpots_SpotCard::cmdMassChangePriority_Click() {
    if (!priorityChosen()) return;
    // The "%p" in the question is replaced with the name of the chosen priority.
    const QString question = LangText(QStringLiteral("msgMassChangePriority"))
                                 .replace(QStringLiteral("%p"), cboPriority->currentText());
    if (ShowMessageBox(question, QStringLiteral("Brivon"), MsgIcon::Question,
                       MsgButtons::YesNoCancel) != kMsgYes)
        return;
    guarded("in frmSpots_SpotCard.cmdMassChangePriority_Click ", [&] {
        const qint64 priority = static_cast<qint16>(cboPriority->currentData().toInt());
        for (int c = 2; isDayColumn(c); ++c)
            for (int r = 1; r <= BreakCount && r < WeekBuffer[c].size(); ++r)
                if (!isEmptyItem(WeekBuffer[c][r][0])) WeekBuffer[c][r][0] = priority;
    });
    RefreshTheGrid();
    ProgrammingChanged = true;
}

// --- The preview ------------------------------------------------------------------------------

void frmSpots_SpotCard::chkAutoPreviewBreaks_Click() {
    const bool on = chkAutoPreviewBreaks->isChecked();
    skipOnError("frmSpots_SpotCard.chkAutoPreviewBreaks_Click ", [&] {
        lblSpotsPacket->setVisible(on);
        grdBreaks->setVisible(on);
    });
}

// Switches the card from the main view to the programming view. The parts that may fail run in
// separate steps, so a failure in one does not keep the view from opening.
void frmSpots_SpotCard::lblDaysHoursBroadcasted_Click() {
    constexpr char kStep[] = "frmSpots_SpotCard.lblDaysHoursBroadcasted_Click ";
    skipOnError(kStep, [&] { frPresets->hide(); });
    skipOnError(kStep, [&] {
        // Pending alias edits are stored and the list refilled before the grid appears, since the
        // cells are compared with the file chosen in that list.
        if (!AliasChanged) return;
        UpdateFile();
        FillAliases();
    });
    frMainWindow->hide();
    frSpotProgramming->show();
    RefreshTheGrid();
    GetTotalSpots();
    // CellAction edits only when this is 1, so the view opens with clicks that just preview.
    skipOnError(kStep, [&] { cmdSet->setValue(0); });
}

// Later tests override earlier ones: CONFLICTREADY gives way to ACTIVE, and both give way to
// CONFLICT. For conflicting rows of activities 7, 7 and 9, none of them this campaign, only the
// second is CONFLICT.
QString frmSpots_SpotCard::previewStyle(int row) const {
    const int i = row - 1;
    if (i < 0 || i >= PreviewList.recordCount()) return QString();
    const sdm::BreakRow& r = PreviewList.at(i);
    QString style;
    if (r.fldSpotActivityConflict) style = QStringLiteral("CONFLICTREADY");
    if (double(r.fldSpotID) == CurrentSpotID) style = QStringLiteral("ACTIVE");
    // Two spots of one conflicting activity next to each other: the second is the clash. Taken
    // from the row above, not from the order the grid happens to draw rows in.
    if (r.fldSpotActivityConflict && i > 0) {
        const sdm::BreakRow& above = PreviewList.at(i - 1);
        // An activity of 0 does not clash with its neighbour, even if both rows have it.
        if (above.fldSpotActivityConflict && above.fldSpotActivity != 0 &&
            above.fldSpotActivity == r.fldSpotActivity)
            style = QStringLiteral("CONFLICT");
    }
    // Records the activity of the row last styled; the style returned does not depend on it. The
    // cast is needed because the method is const.
    const_cast<frmSpots_SpotCard*>(this)->LastConflictActivity =
        r.fldSpotActivityConflict ? double(r.fldSpotActivity) : 0;
    return style;
}

// Lists the spots of the current break on its day, with this campaign shown as the card holds it,
// saved or not, and reports the break's length.
void frmSpots_SpotCard::ShowBreakInBox() {
    // The loop over the titles processes events, so another click can arrive before this preview
    // is finished. PreviewBusy turns that second call away.
    if (PreviewBusy || !chkAutoPreviewBreaks->isChecked()) return;
    PreviewBusy = true;
    try {
        const int row = grdProgram->currentPosition();
        const int column = grdProgram->currentColumn();
        if (row < 1 || row > BreakCount || !isDayColumn(column)) {
            // This return skips the reset at the end of the method, so the flag is cleared here;
            // otherwise no later preview would run.
            PreviewBusy = false;
            return;
        }
        const qint32 breakId = static_cast<qint32>(WeekBuffer[0][row][1].toLongLong());
        OleDate day;
        if (ProgrammingBasis == kBasisWeekly) {
            // The coming day (today included) of the column's weekday, at the time of day now.
            const int weekday = column == 8 ? 1 : column;
            // If today is Wednesday, the Tuesday column (3) is reached at k = 6 and the Wednesday
            // column at k = 0.
            const OleDate now = Clock::nowOle();
            for (int k = 0; k <= 6; ++k) {
                const OleDate d = now.addDays(k);
                if (d.weekday() == weekday) {
                    day = d;
                    break;
                }
            }
        } else {
            day = OleDate(std::floor(start().value()) + column - 2);
        }
        OleDate packetStart;
        bool immediately = false;
        double tail = 0;
        double defaultLength = 0;
        // The call receives these variables to report on the break: the list's total length in
        // tail, the default category's share in defaultLength, and the packet's start and mode.
        OleDate breakTime = day;
        sdm::BreakList list = sdm::GetSpotBreakRecordset(
            breakId, day, packetStart, immediately, tail, breakTime, defaultLength, true, true);
        const bool defaultCategory =
            cboCategory->currentData().toDouble() == sdm::DefaultCategoryID();
        // The campaign as saved gives way to the campaign as the card holds it.
        for (int i = 0; i < list.recordCount(); ++i) {
            if (double(list.at(i).fldSpotID) != CurrentSpotID) continue;
            // The saved file's length is taken out and the card's added below. A break of 180
            // seconds with a saved 30-second file and a 45-second one on the card ends at 180 - 30
            // + 45 = 195.
            tail -= double(list.at(i).fldFileDuration);
            if (defaultCategory) defaultLength -= double(list.at(i).fldFileDuration);
            list.removeAt(i);
            break;
        }
        const WeekCell& cell = WeekBuffer[column][row];
        // A cell emptied on the card adds no row, so the campaign disappears from the preview even
        // while its saved row still exists.
        if (!isEmptyItem(cell[1])) {
            sdm::BreakRow own;
            own.fldSpotID = static_cast<qint64>(CurrentSpotID);
            own.fldSpotTitle = txtSpotTitle->text();
            // For entries 1 and 2 the cell's file is not the one sure to be played, so a general
            // text stands in place of the alias.
            switch (cboSpecificRandom->currentIndex()) {
                case 1:
                    own.fldFileAlias = LangText(QStringLiteral("InOrder"));
                    break;
                case 2:
                    own.fldFileAlias = LangText(QStringLiteral("Randomly"));
                    break;
                default:
                    own.fldFileAlias = cell[2].toString();
            }
            own.fldSpotActivity = cboActivity->currentData().toLongLong();
            own.fldSpotActivityConflict = ActivityConflicts;
            own.fldFileID = cell[1].toLongLong();
            own.fldFileDuration = static_cast<qint64>(sdm::GetSpotFileDuration(cell[1]));
            own.fldFilePriority = cell[0].toLongLong();
            // A random place from 0 to 199 among spots of equal priority, so the campaign's
            // position can differ from one preview to the next.
            own.fldOrder = QRandomGenerator::global()->bounded(200);
            own.fldSpotCategory = cboCategory->currentData().toLongLong();
            own.fldBroadcastBasis = ProgrammingBasis;
            list.add(own);
            // Sorting must follow the insertion. It also decides which rows are neighbours, and
            // previewStyle finds clashes from that.
            list.sortBy({sdm::kFilePriority, sdm::kOrder});
            tail += double(own.fldFileDuration);
            if (defaultCategory) defaultLength += double(own.fldFileDuration);
        }
        for (int i = 0; i < list.recordCount(); ++i) {
            sdm::BreakRow& r = list[i];
            // Yields titles of the form "Title(Alias) length". It works on the local list, so a
            // repaint during the event processing still reads the complete old PreviewList.
            r.fldSpotTitle += QStringLiteral("(") + r.fldFileAlias + QStringLiteral(") ") +
                              StringManipulation::SecondsToText(double(r.fldFileDuration));
            QApplication::processEvents();
        }
        PreviewList = std::move(list);
        LastConflictActivity = 0;
        // The row count follows the new list at once, because the grid's callbacks read
        // PreviewList by position.
        grdBreaks->setRowCount(PreviewList.recordCount());
        grdBreaks->refreshAll();
        grdBreaks->setColumnWidth(sdm::kSpotTitle, grdBreaks->width() - 24);

        QString packet =
            DateFormat::format(day, QStringLiteral("dddd")) + u' ' +
            DateFormat::format(day, QStringLiteral("Short Date")) + QStringLiteral("\r\n") +
            LangText(QStringLiteral("capExactPlayTime")) + QStringLiteral(": ") +
            DateFormat::format(packetStart, QStringLiteral("hh:nn:ss")) + QStringLiteral("\r\n");
        if (immediately)
            packet += LangText(QStringLiteral("chkStartImmediately")) + QStringLiteral(", ");
        packet += LangText(QStringLiteral("Duration")) + QStringLiteral(": ") +
                  StringManipulation::SecondsToText(tail) + QStringLiteral("\r\n") +
                  LangText(QStringLiteral("lblCommercialsDuration")) + QStringLiteral(": ") +
                  StringManipulation::SecondsToText(defaultLength);
        lblSpotsPacket->setText(packet);

        // The limit is in minutes and the lengths in seconds: a setting of 3 warns above 180, not
        // at exactly 180.
        if (tail > GenProperties.SpotsBreakWarning * 60.0) {
            if (g_beeper)
                g_beeper();
            else
                QApplication::beep();
        }
        // Set on each preview, so the white also removes the red left by an earlier break that was
        // too long.
        setPreviewBackground(grdBreaks, defaultLength > GenProperties.SpotsBreakDefCatWarning * 60.0
                                            ? QColor(255, 0, 0)
                                            : QColor(255, 255, 255));
    } catch (const std::exception& e) {
        // An error is reported and control goes on to the reset below, so a failed preview does
        // not block the next one.
        ReportError(QString::fromUtf8(e.what()));
    }
    PreviewBusy = false;
}

}  // namespace brivon
