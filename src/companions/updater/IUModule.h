#pragma once
// The updater's on-screen log: one "hh:mm:ss text" line (24-hour clock, from Clock) per step of an
// upload, a connection test or an automatic update, in the main window's list. The newest line
// is selected; past 1000 lines the second line goes, so the first line of a run stays on top.
// The lines live only in the list. UI thread only.

#include <QString>

class QListWidget;

namespace brivon::IUModule {

inline constexpr int kMaxLogLines = 1000;

// The list AddLogLine writes to (the main window sets its List1); none: lines are lost.
void setLogList(QListWidget* list);
void AddLogLine(const QString& Text);
void AddLogLine(QListWidget* list, const QString& Text);

}  // namespace brivon::IUModule

namespace brivon {
using IUModule::AddLogLine;
}
