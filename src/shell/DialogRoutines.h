#pragma once
// The one-call input and picker routines of the module General, over the shared dialog windows.
// Each shows its window modally and returns what the user chose; a window's Tag "2" is Cancel,
// anything else counts as confirmed. The windows keep every setting a routine does not set again.

#include <QString>
#include <QVariant>

#include "platform/OleDate.h"

namespace brivon {

// The typed text, or the empty text when cancelled. A non-empty passwordChar masks the input.
QString AskInput(const QVariant& prompt, const QVariant& defaultText,
                 const QString& passwordChar = QString());
// 2 when cancelled (answer unchanged), 0 when confirmed (answer = the typed text).
// A non-empty title captions the input window for this question only.
qint16 AskInputWithCancel(const QString& defaultText, const QString& prompt, QString& answer,
                          const QString& title = QString());

// mode 0: Today only; 1: Today and In One Month, the day ends at 23:59; 2: also Never.
// The chosen moment, or 0 when cancelled.
OleDate PickDate(OleDate initial, qint32 mode, bool withTime, OleDate earliest,
                 const QString& title = QString());
// The chosen date (an OleDate), or Empty when cancelled.
QVariant PickDay(OleDate initial, OleDate earliest, bool withTime);
// The chosen time of day on day 0, or 0 when cancelled.
OleDate PickTime(OleDate initial);

}  // namespace brivon
