/*
 * Shows a week as a grid of hours by days, where clicks mark cells, and converts the marks to and
 * from a comma-separated text. The marks live in m_cells; the grid stores none and asks for labels
 * and cell styles through callbacks, so a change shows after a redraw. A preset picked in the
 * combo replaces the marks with its stored text, and entry 0 brings back the text given at the
 * start. While the code itself changes the combo, m_guard is false so that presetPicked ignores
 * the signals.
 */
#include "songs/UC_TimeSlotSelector.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/WindowGeometry.h"
#include "data/Connections.h"
#include "platform/db/Query.h"
#include "platform/ui/Conversions.h"
#include "platform/ui/DataGrid.h"
#include "shell/DialogRoutines.h"

namespace brivon {

namespace {

constexpr ControlPlace kPlaces[] = {
    {"cboPresets", {0, 0, 3600, 345}},
    {"cmdSaveTimeSlot", {3660, 0, 1440, 345}},
    {"cmdDeleteTimeSlot", {5160, 0, 1440, 345}},
    {"grdProgram", {0, 420, 6600, 4980}},
};

constexpr const char* kSkip = "UC_TimeSlotSelector";

// The number a text starts with; 0 when it starts with none.
int leadingNumber(QStringView text) {
    // Leading blanks are skipped and reading stops at the first character that is no digit: " 7x"
    // gives 7 and "x" gives 0.
    int n = 0;
    int i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool any = false;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0 to 9.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        n = n * 10 + text[i].digitValue();
        any = true;
        // Stopping here keeps the next multiplication by ten well within an int, however long the
        // text is.
        if (n > 100000) break;
    }
    return any ? n : 0;
}

// Hour 9 gives "09:00-59".
QString hourLabel(int hour) { return QStringLiteral("%1:00-59").arg(hour, 2, 10, QLatin1Char('0')); }

}  // namespace

UC_TimeSlotSelector::UC_TimeSlotSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_TimeSlotSelector"));
    cboPresets = new QComboBox(this);
    cboPresets->setObjectName(QStringLiteral("cboPresets"));
    cmdSaveTimeSlot = new QPushButton(QStringLiteral("Save"), this);
    cmdSaveTimeSlot->setObjectName(QStringLiteral("cmdSaveTimeSlot"));
    cmdDeleteTimeSlot = new QPushButton(QStringLiteral("Delete"), this);
    cmdDeleteTimeSlot->setObjectName(QStringLiteral("cmdDeleteTimeSlot"));
    grdProgram = new ui::DataGrid(this);
    grdProgram->setObjectName(QStringLiteral("grdProgram"));
    resizeToTwips(this, 6600, 5400);
    placeControls(this, kPlaces);

    grdProgram->setSelectCells(true);
    grdProgram->setGridLines(true);
    grdProgram->setRowHeight(ui::twipsToPixels(195));
    ui::GridStyle selected;
    selected.foreColor = QColor(255, 255, 0);
    selected.backColor = QColor(255, 0, 0);
    selected.bold = true;
    grdProgram->addStyle(QStringLiteral("Selected"), selected);
    ui::GridStyle normal;
    normal.foreColor = QApplication::palette().color(QPalette::WindowText);
    normal.backColor = QColor(0, 255, 0);
    grdProgram->addStyle(QStringLiteral("Default"), normal);
    // Grid rows count from 1 and hours from 0, so row 1 is hour 0 and row 24 is hour 23. Column 1
    // carries the label and columns 2 to 8 the days 1 to 7.
    grdProgram->setRowValues([this](int position, ui::GridRowValues& values) {
        if (position >= 1 && position <= 24) values.set(1, hourLabel(position - 1));
    });
    grdProgram->setRowFormat([this](ui::GridRowFormat& format) {
        const int row = format.position();
        if (row < 1 || row > 24) return;
        // m_cells is indexed by column first, then row, with the grid's own numbers; index 0 is
        // not used for marks.
        for (int column = 2; column <= 8; ++column)
            format.setCellStyle(column, m_cells[column][row] ? QStringLiteral("Selected")
                                                             : QStringLiteral("Default"));
    });
    connect(grdProgram, &ui::DataGrid::mousePressed, this,
            [this](Qt::MouseButton button, int position, int column) {
                CellClicked(button, position, column);
            });
    connect(cboPresets, &QComboBox::currentIndexChanged, this, [this](int index) { presetPicked(index); });
    connect(cmdSaveTimeSlot, &QPushButton::clicked, this, [this] { cmdSaveTimeSlot_Click(); });
    connect(cmdDeleteTimeSlot, &QPushButton::clicked, this, [this] { cmdDeleteTimeSlot_Click(); });
    BuildTimeGrid();
}

void UC_TimeSlotSelector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid keeps its top edge below the combo and buttons and takes the rest; qMax stops the
    // height from going negative in a very low window.
    const int top = grdProgram->y();
    grdProgram->setGeometry(0, top, width(), qMax(0, height() - top));
}

void UC_TimeSlotSelector::BuildTimeGrid() {
    skipOnError(kSkip, [&] {
        // Building the grid also wipes all marks. ShowTimetable relies on this to start from an
        // empty week, so the call has to come before any mark is set.
        m_cells = {};
        grdProgram->clearColumns();
        grdProgram->addColumn(LangText(QStringLiteral("lblTime")), QStringLiteral("Time"),
                              ui::twipsToPixels(1100));
        const QLocale locale;
        // QLocale counts days from 1 for Monday to 7 for Sunday, which fixes the meaning of the
        // day digit in the stored text.
        for (int day = 1; day <= 7; ++day)
            grdProgram->addColumn(locale.dayName(day, QLocale::ShortFormat), QString(),
                                  ui::twipsToPixels(500));
        for (int column = 1; column <= 8; ++column) grdProgram->setColumnEditable(column, false);
        grdProgram->setRowCount(24);
    });
}

void UC_TimeSlotSelector::ShowTimetable(const QString& marks) {
    BuildTimeGrid();
    // Entries end in a comma, so a text without one holds no entry and the week stays empty.
    if (marks.isEmpty() || !marks.contains(QLatin1Char(','))) {
        redraw();
        return;
    }
    for (const QString& piece : marks.split(QLatin1Char(','))) {
        // The first character is the day and the next two the hour: "107" is day 1, hour 7, and
        // sets m_cells[2][8]. The empty piece after the last comma reads as day 0, hour 0; it
        // falls in column 1, which is neither painted as a mark nor written back.
        const int day = leadingNumber(QStringView(piece).left(1));
        const int hour = leadingNumber(QStringView(piece).mid(1, 2));
        // Day 0 lands in the hidden column; days and hours outside the week mark nothing.
        if (day < 0 || day > 7 || hour < 0 || hour > 23) continue;
        m_cells[day + 1][hour + 1] = true;
    }
    redraw();
}

QString UC_TimeSlotSelector::GetTimeTable() const {
    QString text;
    // Entries come out by day, then hour, whatever the order of the clicks: day 3 at hour 9 gives
    // "309,". The two-digit hour is needed because ShowTimetable reads fixed positions. An empty
    // week gives an empty text.
    for (int day = 1; day <= 7; ++day)
        for (int hour = 0; hour <= 23; ++hour)
            if (m_cells[day + 1][hour + 1])
                text += QString::number(day) + QStringLiteral("%1,").arg(hour, 2, 10, QLatin1Char('0'));
    return text;
}

bool UC_TimeSlotSelector::isMarked(int day, int hour) const {
    // Keeps the offsets below inside the array; anything outside the week counts as unmarked.
    if (day < 1 || day > 7 || hour < 0 || hour > 23) return false;
    return m_cells[day + 1][hour + 1];
}

void UC_TimeSlotSelector::SetInitialTimetable(const QString& marks) {
    BuildTimeGrid();
    FillPresetList();
    // Kept so that entry 0 of the combo can restore it. Cell clicks do not change this copy, so
    // going back to entry 0 shows the marks as they were given, without later clicks.
    m_ownTable = marks;
    ShowTimetable(marks);
}

void UC_TimeSlotSelector::ReshowGrid() {
    grdProgram->hide();
    // Events run between hiding and showing so that the hide takes effect before it is undone.
    // User input is held back, so a click cannot enter this object in the middle of the change.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    grdProgram->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void UC_TimeSlotSelector::redraw() {
    skipOnError(kSkip, [&] { grdProgram->refreshAll(); });
}

void UC_TimeSlotSelector::FillPresetList() {
    // Clearing the combo and adding its first entry both change the current index; without the
    // guard, each would be taken for a user's choice.
    m_guard = false;
    cboPresets->clear();
    cboPresets->addItem(LangText(QStringLiteral("lblPresets")), 0);
    skipOnError(kSkip, [&] {
        if (!MainConnection().isOpen()) return;
        db::Query q(MainConnection(), QStringLiteral("SELECT ID, fldTitle FROM TimeSlots_Presets ORDER BY ID"));
        // When the query fails or the database is closed, the combo still has its heading entry,
        // so index 0 stays valid below.
        if (!q.exec()) return;
        while (q.next()) cboPresets->addItem(q.text(QStringLiteral("fldTitle")), q.integer(QStringLiteral("ID")));
    });
    cboPresets->setCurrentIndex(0);
    m_guard = true;
}

void UC_TimeSlotSelector::LoadPreset(qint64 presetId) {
    skipOnError(kSkip, [&] {
        db::Query q(MainConnection(), QStringLiteral("SELECT fldData FROM TimeSlots_Presets WHERE ID = :id"));
        // A preset that can no longer be read leaves the present marks in place.
        if (!q.exec({{QStringLiteral(":id"), presetId}}) || !q.next()) return;
        const QString data = q.text(QStringLiteral("fldData"));
        // The text has been taken out already, so the query is finished before the grid is
        // rebuilt.
        q.finish();
        ShowTimetable(data);
    });
}

void UC_TimeSlotSelector::presetPicked(int index) {
    // An index of -1 means that the combo has no current entry.
    if (!m_guard || index < 0) return;
    if (index == 0) {
        ShowTimetable(m_ownTable);
    } else {
        LoadPreset(cboPresets->itemData(index).toLongLong());
    }
    ReshowGrid();
}

void UC_TimeSlotSelector::CellClicked(Qt::MouseButton button, int row, int column) {
    if (row < 1 || row > 24 || column < 1 || column > 8) return;
    // The clicked cell decides the new value for both buttons. With any button but the left, the
    // whole hour takes the opposite of that cell on all seven days: on a marked cell of row 10,
    // hour 9 is cleared for the week.
    const bool set = m_cells[column][row];
    if (button == Qt::LeftButton) {
        m_cells[column][row] = !set;
    } else {
        for (int day = 2; day <= 8; ++day) m_cells[day][row] = !set;
    }
    redraw();
}

void UC_TimeSlotSelector::cmdSaveTimeSlot_Click() {
    SavePreset(AskInput(LangText(QStringLiteral("msgGivePresetName")), QString()));
}

bool UC_TimeSlotSelector::SavePreset(const QString& typed) {
    const QString name = typed.trimmed();
    // A name of blanks only stores nothing, and the combo stays as it was.
    if (name.isEmpty()) return false;
    qint64 id = 0;
    QString error;
    if (!db::insertRow(MainConnection(), QStringLiteral("TimeSlots_Presets"),
                       {{QStringLiteral("fldTitle"), name}, {QStringLiteral("fldData"), GetTimeTable()}},
                       &id, &error)) {
        // A preset that is not stored is not offered.
        ReportError(error + QStringLiteral("\r\nin UC_TimeSlotSelector.cmdSaveTimeSlot_Click "));
        return false;
    }
    // The marks just saved are already on the grid, so selecting the new entry must not load them
    // again. The entry carries the new row's id, which loading and deleting use later.
    m_guard = false;
    cboPresets->addItem(name, id);
    cboPresets->setCurrentIndex(cboPresets->count() - 1);
    m_guard = true;
    return true;
}

void UC_TimeSlotSelector::cmdDeleteTimeSlot_Click() {
    const int index = cboPresets->currentIndex();
    // Entry 0 is the heading and not a stored preset, and -1 is no entry at all.
    if (index <= 0) return;
    skipOnError(kSkip, [&] {
        db::deleteRows(MainConnection(), QStringLiteral("TimeSlots_Presets"), QStringLiteral("ID = :id"),
                       {{QStringLiteral(":id"), cboPresets->itemData(index).toLongLong()}});
    });
    // Removing the current entry makes the combo move to a neighbour, which would load that preset
    // if the guard were up.
    m_guard = false;
    cboPresets->removeItem(index);
    cboPresets->setCurrentIndex(0);
    // Has to be true again before the next call, since presetPicked returns at once while it is
    // false.
    m_guard = true;
    presetPicked(0);  // entry 0 selected: the song's own marks show again
}

}  // namespace brivon
