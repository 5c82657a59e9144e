// The spot card's break programming: the in-memory week table, its grid, loading and saving the
// campaign's Com_ComTimes rows, the count, the validity marks, the order list and the changes of
// the programming basis.
#include <QApplication>
#include <QCursor>
#include <cmath>

#include "commercials/CommercialsTables.h"
#include "commercials/frmSpots_SpotCard.h"
#include "core/ErrorReporter.h"
#include "core/General.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/StringManipulation.h"
#include "data/Connections.h"
#include "data/DbAccess.h"
#include "platform/Clock.h"
#include "platform/DateFormat.h"
#include "platform/db/Transaction.h"
#include "shell/frmGen_PleaseWait.h"

namespace brivon {

namespace {

using namespace Commercials;

// Widths are in twips and LoadProgram divides them by 15 for the grid, so integer division turns
// 700 into 46 and 1000 into 66.
constexpr int kTimeColumnTwips = 700;
constexpr int kDayColumnTwips = 1000;
const QString kLoadLocation = QStringLiteral(" @ LoadProgram - SpotsCard");

// A stored 0 or False is not empty here, because its text is "0" or "false"; only a missing, null
// or blank item is.
bool isEmptyItem(const QVariant& v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

// The whole part of an OleDate is the day and the fraction is the time of day, so a value ending
// in .75 (18:00) drops back to midnight.
double dayOf(OleDate d) { return std::floor(d.value()); }

// Loading and saving run no pending events (a click on a half-built table); only the wait window
// is redrawn.
void repaintPending() {
    if (frmGen_PleaseWait::loaded()) frmGen_PleaseWait::instance()->repaint();
}

// The weekday (1 Sunday .. 7 Saturday) of a weekly table's day column (2 Monday .. 8 Sunday).
int weekdayOfWeeklyColumn(int column) { return column == 8 ? 1 : column; }
// Inverse of weekdayOfWeeklyColumn. Only Sunday moves, from 1 to 8, because grid column 1 holds
// the break times.
int weeklyColumnOfWeekday(int weekday) { return weekday == 1 ? 8 : weekday; }

// Break time of a row on a day.
OleDate atBreak(double day, const QVariant& timeText) {
    // The day must be a whole number, since the time is added as a fraction of 1440 minutes:
    // "06:30" adds 390 / 1440.
    const QTime t = QTime::fromString(timeText.toString(), QStringLiteral("HH:mm"));
    return OleDate(day + (t.hour() * 60 + t.minute()) / 1440.0);
}

}  // namespace

// Rebuilds WeekBuffer and the grid columns from the campaign's dates and basis. LayoutOnly leaves
// every day cell empty instead of reading the saved ones. Without both dates, or on the
// kBasisDiduzudovo basis, it returns before touching the table, so the old contents stay.
void frmSpots_SpotCard::LoadProgram(bool LayoutOnly) {
    const OleDate begins = start();
    const OleDate ends = expiry();
    if (begins.isEmpty() || ends.isEmpty() || ProgrammingBasis == kBasisDiduzudovo) return;
    const bool weekly = ProgrammingBasis == kBasisWeekly;
    auto step = [&](auto&& body) {
        runStep(kLoadLocation, body, [](const QString& description, QAnyStringView where) {
            ReportError(description + where.toString());
        });
    };
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    // By dates, DayCount is the difference between the two days, one less than the number of day
    // columns. From the 1st to the 10th it is 9, LastDay is 11, and columns 2 to 11 hold the ten
    // days. Weekly, the days take columns 2 to 8.
    DayCount = weekly || isNeverExpiry(ends.value()) ? 7 : int(dayOf(ends) - dayOf(begins));
    LastDay = weekly ? 8 : DayCount + 2;
    step([&] {
        wait->MainLabel->setText(LangText(QStringLiteral("Program")));
        wait->ProgressBar->setMaximum(weekly ? 7 : DayCount + 1);
    });
    QList<QPair<qint64, QString>> breaks;
    step([&] {
        // The sort order fixes the grid's rows: the earliest break becomes row 1, and a break
        // keeps that row number in each column of WeekBuffer.
        auto q =
            dbaccess::run(QStringLiteral("SELECT * FROM Com_BreakReference ORDER BY fldComBreak"));
        if (!q->ok()) throw std::runtime_error(q->error().toStdString());
        while (q->next())
            breaks << qMakePair(
                q->integer(QStringLiteral("AUID")),
                DateFormat::format(OleDate(q->number(QStringLiteral("fldComBreak"))),
                                   QStringLiteral("hh:nn")));
    });
    BreakCount = int(breaks.size());
    // Indexed [column][row] with the grid's own numbers, so row 0 and column 1 hold no
    // programming. Column 0 describes the breaks: item 0 is the time text and item 1 the break's
    // key. In a day cell, item 0 is the priority, 1 the file key, 2 the alias and 3 the broadcast
    // flag.
    WeekBuffer = WeekBufferTable(DayCount + 3, QVector<WeekCell>(BreakCount + 1));
    // Rows start at 1, which leaves 0 free to mean that a saved row's break is not in the table.
    QHash<qint64, int> rowOfBreak;
    for (int r = 1; r <= BreakCount; ++r) {
        WeekBuffer[0][r][0] = breaks[r - 1].second;
        WeekBuffer[0][r][1] = breaks[r - 1].first;
        rowOfBreak.insert(breaks[r - 1].first, r);
    }
    repaintPending();
    WeekdayColumns.clear();
    const int startWeekday = begins.weekday();
    // Gives each weekday the column of its first occurrence from the start day. With a Wednesday
    // start (4), Wednesday gets 2, Sunday gets 2 + (1 - 4 + 7) % 7 = 6 and Tuesday gets 8. In a
    // short campaign the number can lie past the last column, so CopyWeekBuffer checks it against
    // the buffer.
    for (int w = 1; w <= 7; ++w) WeekdayColumns.insert(w, 2 + ((w - startWeekday + 7) % 7));

    step([&] {
        // The columns are added again below, so the old ones have to go first or each load would
        // lengthen the grid.
        grdProgram->clearColumns();
        // The grid stores no texts of its own: both callbacks read WeekBuffer through cellText and
        // cellStyle. A change to the buffer therefore shows only after a refresh.
        grdProgram->setRowValues([this](int position, ui::GridRowValues& values) {
            for (int c = 1; c <= int(values.values().size()); ++c)
                values.set(c, cellText(position, c));
        });
        grdProgram->setRowFormat([this](ui::GridRowFormat& row) {
            for (int c = 1; c <= grdProgram->columnCount(); ++c)
                row.setCellStyle(c, cellStyle(row.position(), c));
        });
        grdProgram->addColumn(LangText(QStringLiteral("Times")), QString(), kTimeColumnTwips / 15);
        grdProgram->setRowCount(BreakCount);
        wait->ProgressBar->setMinimum(0);
        // The upper bound is inclusive, so DayCount 9 makes ten day columns; the weekly form makes
        // seven.
        for (int k = 0; k <= (weekly ? 6 : DayCount); ++k) {
            QString caption;
            if (weekly) {
                // Monday first
                const OleDate monday = weeklyDateRef(1 + k).addDays(-1);
                // Only the weekday name of this date is used; the date itself is not shown.
                const QString name = DateFormat::format(monday, QStringLiteral("dddd"));
                caption = StringManipulation::ConvertPlural(name);
                wait->MainLabel->setText(name);
            } else {
                const OleDate day(dayOf(begins) + k);
                caption = DateFormat::format(day, QStringLiteral("dddd")) + QStringLiteral("\r\n") +
                          DateFormat::format(day, QStringLiteral("Short Date"));
                wait->MainLabel->setText(DateFormat::format(day, QStringLiteral("dd mmm yy")));
            }
            grdProgram->addColumn(caption, QString(), kDayColumnTwips / 15);
            wait->ProgressBar->setValue(k);
            repaintPending();
        }
    });

    if (!LayoutOnly) {
        step([&] {
            // The rows come from CommercialTimes, which also delivers the alias text; SaveProgram
            // writes to Com_ComTimes and stores the file key without the alias.
            auto q = dbaccess::run(QStringLiteral("SELECT * FROM CommercialTimes WHERE ComID = :c"),
                                   {{QStringLiteral("c"), CurrentSpotID}});
            if (!q->ok()) throw std::runtime_error(q->error().toStdString());
            while (q->next()) {
                // A row whose break or day is not in the table is left out.
                const int r = rowOfBreak.value(q->integer(QStringLiteral("TimeRef")), 0);
                if (r == 0) continue;
                const OleDate dateRef = q->date(QStringLiteral("DateRef"));
                // Weekly, a result of 1 from weekdayOfDateRef becomes weekday 2 and column 2
                // (Monday), while 7 becomes weekday 1 and column 8 (Sunday). By dates, the start
                // day is column 2 and the day three days later is column 5.
                const int c = weekly ? weeklyColumnOfWeekday(weekdayOfDateRef(dateRef) % 7 + 1)
                                     : 2 + int(dayOf(dateRef) - dayOf(begins));
                // Applies to rows dated outside the campaign's present dates. They are absent from
                // the buffer, so the next SaveProgram, which replaces all rows of the campaign,
                // does not write them back.
                if (c < 2 || c > LastDay) continue;
                WeekCell& cell = WeekBuffer[c][r];
                cell[0] = q->integer(QStringLiteral("PriorityRef"));
                cell[1] = q->integer(QStringLiteral("FileID"));
                cell[2] = q->text(QStringLiteral("fldAlias"));
                cell[3] = q->boolean(QStringLiteral("IfBroadcasted"));
                repaintPending();
            }
        });
    }
    // The count and the drawing both read WeekBuffer, so they come after the cells are filled.
    RefreshTheGrid();
    GetTotalSpots();
}

// Returns true when there is nothing to store as well as after a successful save; false means the
// user gave up after an error. ProgrammingChanged is not reset here.
bool frmSpots_SpotCard::SaveProgram() {
    if (!ProgrammingChanged || CurrentSpotID == 0 || ProgrammingBasis == kBasisDiduzudovo)
        return true;
    const bool weekly = ProgrammingBasis == kBasisWeekly;
    const OleDate begins = start();
    frmGen_PleaseWait* wait = frmGen_PleaseWait::instance();
    wait->ProgressBar->setMaximum(weekly ? 9 : DayCount + 2);
    // All rows are gathered before the database is touched, so a retry below can reuse the same
    // list.
    QList<db::Fields> rows;
    for (int c = 2; c <= LastDay && c < WeekBuffer.size(); ++c) {
        for (int r = 1; r <= BreakCount && r < WeekBuffer[c].size(); ++r) {
            const WeekCell& cell = WeekBuffer[c][r];
            // For saving, the priority decides whether a cell is programmed, whereas GetTotalSpots
            // goes by the file key. Code that fills or empties a cell has to change both items
            // together.
            if (isEmptyItem(cell[0])) continue;
            // A weekly row has no calendar date: column 2 (Monday) is stored as 3 and column 8
            // (Sunday) as 9. By dates, column 2 is the start day itself.
            const OleDate dateRef =
                weekly ? OleDate(double(c + 1)) : OleDate(dayOf(begins) + c - 2);
            rows.append({{QStringLiteral("ComID"), CurrentSpotID},
                         {QStringLiteral("FileID"), cell[1]},
                         {QStringLiteral("TimeRef"), WeekBuffer[0][r][1]},
                         {QStringLiteral("DateRef"), dateRef.value()},
                         {QStringLiteral("DayRef"), 0},
                         {QStringLiteral("PriorityRef"), cell[0]},
                         {QStringLiteral("IfBroadcasted"), db::toJetBool(cell[3].toBool())}});
        }
        // The column number can run past the bar's maximum, so it is capped.
        wait->ProgressBar->setValue(std::min(c, wait->ProgressBar->maximum()));
        repaintPending();
    }
    // The old rows and the new ones change places in one transaction, or not at all.
    for (;;) {
        // Each pass repeats the whole replacement; the loop ends only with success or with the
        // user's refusal to try again.
        QString error;
        if (db::replaceRows(MainConnection(), QStringLiteral("Com_ComTimes"),
                            QStringLiteral("ComID = :c"), {{QStringLiteral("c"), CurrentSpotID}},
                            rows, &error))
            return true;
        ReportError(error + QStringLiteral("@SaveProgram"));
        if (ShowMessageBox(
                QStringLiteral("System Error: Could not update the spot properly. Do you "
                               "want Brivon to try again?"),
                QStringLiteral("Brivon"), MsgIcon::Exclamation, MsgButtons::YesNo) != kMsgYes)
            return false;
    }
}

void frmSpots_SpotCard::RefreshTheGrid() {
    skipOnError("frmSpots_SpotCard.RefreshTheGrid ", [&] {
        // The cell position is read before the rows are reset and put back only if the refresh
        // moved it and the row still exists.
        const int current = grdProgram->currentPosition();
        const int column = grdProgram->currentColumn();
        grdProgram->setRowCount(BreakCount);
        grdProgram->refreshAll();
        if (current > 0 && current <= BreakCount &&
            (grdProgram->currentPosition() != current || grdProgram->currentColumn() != column))
            grdProgram->setCurrentPosition(current, column);
    });
}

// Supplies the grid's text on demand. Any position outside the table gives an empty text, so the
// grid may ask while the buffer is empty or shorter than its columns.
QString frmSpots_SpotCard::cellText(int row, int column) const {
    if (row < 1 || row >= (WeekBuffer.isEmpty() ? 0 : WeekBuffer[0].size())) return QString();
    if (column == 1) return WeekBuffer[0][row][0].toString();
    if (column < 2 || column > LastDay || column >= WeekBuffer.size()) return QString();
    const WeekCell& cell = WeekBuffer[column][row];
    const qint64 priority = cell[0].toLongLong();
    // With a specific file, priority 3 and alias "Summer" give "P3-Summer". An empty cell would
    // give "P-", which is turned into no text.
    if (FileOrder == kOrderSpecificFile) {
        const QString text = QStringLiteral("P") +
                             (isEmptyItem(cell[0]) ? QString() : QString::number(priority)) + u'-' +
                             cell[2].toString();
        return text == QLatin1String("P-") ? QString() : text;
    }
    // In the other file orders the alias is left out: priority 3 shows as "P3", and an empty
    // priority reads as 0 and shows nothing.
    return priority != 0 ? QStringLiteral("P%1").arg(priority) : QString();
}

// The order of the tests matters: a column outside the table or an invalid box is marked before
// its contents are looked at. BoxIsValid is not const, hence the cast.
QString frmSpots_SpotCard::cellStyle(int row, int column) const {
    if (column == 1) return QStringLiteral("Time");
    if (column < 2 || column > LastDay || column >= WeekBuffer.size() ||
        !const_cast<frmSpots_SpotCard*>(this)->BoxIsValid(column, row))
        return QStringLiteral("NotValid");
    const WeekCell& cell = WeekBuffer[column][row];
    if (isEmptyItem(cell[1])) return QStringLiteral("Default");
    if (FileOrder != kOrderSpecificFile) return QStringLiteral("Selected");
    // Tells the file chosen in cboFileAlias from any other, so the same cell changes its style
    // when another file is chosen and the grid is redrawn.
    return cell[1].toDouble() == cboFileAlias->currentData().toDouble()
               ? QStringLiteral("Selected")
               : QStringLiteral("OtherSelection");
}

// Tells whether a weekly cell can fall inside the campaign. By dates each cell passes. The result
// stays false if the guarded search ends without finding a time within the limits.
bool frmSpots_SpotCard::BoxIsValid(int Column, int Row) {
    if (ProgrammingBasis == kBasisByDates) return true;
    const OleDate begins = start();
    const OleDate ends = expiry();
    // When the end lies seven or more days after the start, the time test is skipped. From the 1st
    // to the 7th the difference is 6, so the test below still runs.
    if (dayOf(ends) - dayOf(begins) > 6) return true;
    if (WeekBuffer.isEmpty() || Row < 1 || Row >= WeekBuffer[0].size()) return false;
    bool valid = false;
    guarded("in frmSpots_SpotCard.BoxIsValid ", [&] {
        const int weekday = weekdayOfWeeklyColumn(Column);
        const double today = dayOf(Clock::today());
        for (int k = 0; k <= 6; ++k) {
            // Exactly one of the seven days from today has the wanted weekday. If today is
            // Wednesday (4), the Monday column (2) matches at k = 5, and only that day's break
            // time is tested, with both limits included.
            if (OleDate(today + k).weekday() != weekday) continue;
            const OleDate at = atBreak(today + k, WeekBuffer[0][Row][0]);
            valid = at >= begins && at <= ends;
            return;
        }
    });
    return valid;
}

// Must run after any change to the cells or dates, since it recounts from WeekBuffer and writes
// the label.
void frmSpots_SpotCard::GetTotalSpots() {
    guarded("in frmSpots_SpotCard.GetTotalSpots", [&] {
        const OleDate begins = start();
        const OleDate ends = expiry();
        // Counts cells that name a file, without looking at dates or times.
        auto programmed = [&] {
            qint32 n = 0;
            for (int c = 2; c <= LastDay && c < WeekBuffer.size(); ++c)
                for (int r = 1; r < WeekBuffer[c].size(); ++r)
                    if (!isEmptyItem(WeekBuffer[c][r][1])) ++n;
            return n;
        };
        const QString total = LangText(QStringLiteral("Synolo")) + QStringLiteral(": ");
        // A campaign without an end has no total, so the label shows the number of programmed
        // cells per week instead.
        if (isNeverExpiry(ends.value())) {
            lblSpotsCount->setText(total + LangText(QStringLiteral("Infinite")) +
                                   QStringLiteral(", ") + LangText(QStringLiteral("ByWeek")) +
                                   QStringLiteral(": ") + QString::number(programmed()));
            return;
        }
        qint32 n = 0;
        if (ProgrammingBasis == kBasisWeekly) {
            // Every day of the campaign by its weekday; the file key, not the alias a deleted file
            // leaves behind, says the cell is programmed.
            for (double d = dayOf(begins); d <= dayOf(ends); ++d) {
                const int c = weeklyColumnOfWeekday(OleDate(d).weekday());
                if (c >= WeekBuffer.size()) continue;
                for (int r = 1; r < WeekBuffer[c].size(); ++r) {
                    if (isEmptyItem(WeekBuffer[c][r][1])) continue;
                    const OleDate at = atBreak(d, WeekBuffer[0][r][0]);
                    if (at >= begins && at <= ends) ++n;
                }
            }
        } else {
            // By dates each column is one calendar day, so each programmed cell is one spot.
            n = programmed();
        }
        lblSpotsCount->setText(total + QString::number(n));
        TotalSpots = n;
    });
}

// Empties priority, file and alias together. Broadcast cells keep their contents, and row 0 is not
// touched.
void frmSpots_SpotCard::ClearColumn(int Column) {
    if (Column < 2 || Column >= WeekBuffer.size()) return;
    for (int r = 1; r < WeekBuffer[Column].size(); ++r) {
        WeekCell& cell = WeekBuffer[Column][r];
        if (cell[3].toBool()) continue;  // already broadcast
        cell[0] = cell[1] = cell[2] = QVariant();
    }
}

// Handles a click on the grid. The right button opens the menu and previews the break; any other
// button edits the cell when cmdSet is 1, and then previews it.
void frmSpots_SpotCard::CellAction(Qt::MouseButton button, int row, int column) {
    if (CurrentFileKey == 0) {
        ShowMessageBox(LangText(QStringLiteral("msgCannotEditSpotsNeedFile")),
                       QStringLiteral("Brivon"), MsgIcon::Exclamation);
        return;
    }
    // The preview and the menu's tools read the grid's current position, not these arguments, so
    // the clicked cell must become current first.
    if (row >= 1 && column >= 1 &&
        (grdProgram->currentPosition() != row || grdProgram->currentColumn() != column))
        grdProgram->setCurrentPosition(row, column);
    if (button == Qt::RightButton) {
        // Not modal: the preview below fills while the menu is open.
        if (isVisible()) mnSpotProg->popup(QCursor::pos());
        ShowBreakInBox();
        return;
    }
    if (column <= 1 || column > LastDay || column >= WeekBuffer.size() || row < 1 ||
        row >= WeekBuffer[column].size())
        return;
    if (cmdSet->value() == 1) {
        WeekCell& cell = WeekBuffer[column][row];
        const QVariant file = cboFileAlias->currentData();
        // A click on a cell that already holds the chosen file empties it, so a second click
        // undoes the first. A cell with another file is overwritten.
        if (!isEmptyItem(cell[1]) && cell[1].toDouble() == file.toDouble()) {
            // The priority test comes after this case, so a cell can be cleared without a priority
            // being chosen. Entry 0 of cboPriority does not count as a choice.
            cell[0] = cell[1] = cell[2] = QVariant();
        } else if (cboPriority->currentIndex() <= 0) {
            ShowMessageBox(LangText(QStringLiteral("SelectPriority")), QStringLiteral("Brivon"),
                           MsgIcon::Exclamation);
            return;
        } else {
            cell[1] = file.toLongLong();
            cell[0] = cboPriority->currentData().toLongLong();
            cell[2] = cboFileAlias->currentText();
        }
        grdProgram->refreshRow(row);
        ProgrammingChanged = true;
        GetTotalSpots();
    }
    // ShowBreakInBox processes events while it builds its list; with updates off the program grid
    // is not repainted in between.
    grdProgram->setUpdatesEnabled(false);
    ShowBreakInBox();
    grdProgram->setUpdatesEnabled(true);
    grdProgram->setFocus();
}

void frmSpots_SpotCard::cboSpecificRandom_Click() {
    // A disabled combo box is ignored, so code can set its index without triggering this change.
    if (!cboSpecificRandom->isEnabled() || cboSpecificRandom->currentIndex() < 0) return;
    // The entry's index is stored directly as FileOrder, so the order of the entries has to agree
    // with kOrderSpecificFile and the other values.
    FileOrder = static_cast<qint16>(cboSpecificRandom->currentIndex());
    cboFileAlias->setVisible(FileOrder == kOrderSpecificFile);
    // Both the text and the style of the cells depend on FileOrder.
    RefreshTheGrid();
}

// Reduces the table to one week keyed by weekday, 1 Sunday to 7 Saturday, a form both bases can be
// filled from. It has to run while ProgrammingBasis and WeekBuffer still belong to the old basis.
// By dates, only the first seven days are taken.
void frmSpots_SpotCard::CopyWeekBuffer() {
    guarded("in frmSpots_SpotCard.CopyWeekBuffer ", [&] {
        const bool weekly = ProgrammingBasis == kBasisWeekly;
        WeekCopy = WeekBufferTable(8, QVector<WeekCell>(BreakCount + 1));
        for (int w = 1; w <= 7; ++w) {
            const int source = weekly ? weeklyColumnOfWeekday(w) : WeekdayColumns.value(w, 0);
            // A campaign shorter than a week lacks some weekdays; their part of WeekCopy stays
            // empty.
            if (source < 2 || source >= WeekBuffer.size()) continue;
            for (int r = 1; r <= BreakCount && r < WeekBuffer[source].size(); ++r)
                WeekCopy[w][r] = WeekBuffer[source][r];
            if (BreakCount >= 1) SaveDEBUG(WeekBuffer[source][1][1].toString());
        }
    });
}

// Runs after LoadProgram has built the table for the new basis, and overwrites the cells it
// loaded.
void frmSpots_SpotCard::PasteWeekBuffer() {
    guarded("in frmSpots_SpotCard.PasteWeekBuffer ", [&] {
        const bool weekly = ProgrammingBasis == kBasisWeekly;
        if (WeekCopy.size() < 8) return;
        for (int c = 2; c <= LastDay && c < WeekBuffer.size(); ++c) {
            // By dates, the week repeats over the whole campaign: with a Wednesday start, columns
            // 2 and 9 both take weekday 4.
            const int w =
                weekly ? weekdayOfWeeklyColumn(c) : OleDate(dayOf(start()) + c - 2).weekday();
            for (int r = 1; r <= BreakCount && r < WeekCopy[w].size(); ++r)
                WeekBuffer[c][r] = WeekCopy[w][r];
        }
    });
    RefreshTheGrid();
}

// The entry's index is the new basis. Each accepted change ends in ShowAppropriateControls; a
// refused one restores the old entry and returns.
void frmSpots_SpotCard::cboProgrammingBasis_Change(int index) {
    if (!cboProgrammingBasis->isEnabled() || index < 0) return;
    const int old = ProgrammingBasis;
    if (index == old) return;
    auto revert = [&] {
        // Disabling the combo box makes this handler ignore the change signal that setting the old
        // index raises.
        cboProgrammingBasis->setEnabled(false);
        cboProgrammingBasis->setCurrentIndex(old);
        cboProgrammingBasis->setEnabled(true);
    };
    // 1439 / 1440 of a day is 23:59, so the breaks of the last day remain within the campaign.
    auto endOfDay = [](OleDate d) { return OleDate(dayOf(d) + 1439.0 / 1440); };
    if (index == kBasisDiduzudovo) {
        bool programmed = false;
        for (int c = 2; c < WeekBuffer.size(); ++c)
            for (int r = 1; r < WeekBuffer[c].size(); ++r)
                if (!isEmptyItem(WeekBuffer[c][r][0])) programmed = true;
        if (programmed) {
            if (YesNo(LangText(QStringLiteral("msgProgrammingFound"))).toInt() != kMsgYes) {
                revert();
                return;
            }
            // The saved rows are deleted at once, because SaveProgram returns early for this basis
            // and would leave them in place.
            db::deleteRows(MainConnection(), QStringLiteral("Com_ComTimes"),
                           QStringLiteral("ComID = :c"), {{QStringLiteral("c"), CurrentSpotID}});
        }
        ProgrammingBasis = kBasisDiduzudovo;
        setStart(OleDate::fromParts(1900, 1, 1));
        setExpiry(OleDate(kNeverFromDay));
    } else if (index == kBasisWeekly && old == kBasisDiduzudovo) {
        // LoadProgram reads ProgrammingBasis and the dates, so they are set before it. There is no
        // earlier pattern to carry over from kBasisDiduzudovo.
        ProgrammingBasis = kBasisWeekly;
        setExpiry(endOfDay(expiry()));
        LoadProgram(false);
        ProgrammingChanged = true;
    } else if (index == kBasisWeekly) {
        // The question is asked because only the first week survives the change; whatever was
        // programmed in later weeks is dropped.
        if (YesNo(LangText(QStringLiteral("AdLoseData"))).toInt() != kMsgYes) {
            revert();
            return;
        }
        // The copy comes first, since LoadProgram replaces WeekBuffer.
        CopyWeekBuffer();
        setExpiry(endOfDay(expiry()));
        ProgrammingBasis = kBasisWeekly;
        LoadProgram(false);
        PasteWeekBuffer();
        ProgrammingChanged = true;
        // The count made inside LoadProgram predates the pasted cells, so it is made again.
        GetTotalSpots();
    } else {
        // One column per day needs a real end date, so a campaign without an end cannot change to
        // this basis.
        if (isNeverExpiry(expiry().value())) {
            ShowMessageBox(LangText(QStringLiteral("msgCannotTurnToNormalBasis")),
                           QStringLiteral("Brivon"), MsgIcon::Exclamation);
            revert();
            return;
        }
        CopyWeekBuffer();
        ProgrammingBasis = kBasisByDates;
        setExpiry(endOfDay(expiry()));
        // The start moves back to midnight, so all breaks of the first day are included.
        setStart(OleDate(dayOf(start())));
        LoadProgram(false);
        PasteWeekBuffer();
        ProgrammingChanged = true;
        GetTotalSpots();
    }
    ShowAppropriateControls();
}

}  // namespace brivon
