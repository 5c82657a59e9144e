#pragma once
// The start-up window's progress line: ReportStep starts a step ("Compacting Database... "),
// ReportStepResult appends its result after one further blank. Both let the window repaint and
// never fail.

#include <QString>
#include <QStringList>
#include <functional>

namespace brivon {

void ReportStep(const QString& text);
void ReportStepResult(const QString& text);
// The line as it stands.
QString CurrentStepLine();

// Every line of the run so far, each as it stood when the next step began, the current one last.
QStringList StepLineHistory();
void ClearStepLineHistory();

// Told of every new state of the line (tests, the stand-in main window).
using StepLineListener = std::function<void(const QString& line)>;
void setStepLineListener(StepLineListener listener);

}  // namespace brivon
