#pragma once
// The one error boundary of the tree. `runStep` runs a procedure's step; a failure of any kind
// (VbError, std::exception, anything else) ends that step only, and its description goes with the
// step's location to `sink`, which decides what the user sees: the error reporter (guarded), the
// skipped-errors category (skipOnError), a message box, a debug line. The procedure then goes on
// with its next step. Every boundary is runStep with its own sink, so none handles a failure
// differently by accident.
//   runStep("in frmExample.Form_Load ", [&] { ... }, [](const QString& d, QAnyStringView where) {
//       ShowMessageBox(d + "\r\n" + where.toString(), ...); });

#include <QAnyStringView>
#include <QString>
#include <exception>
#include <utility>

#include "core/VbError.h"

namespace brivon {

template <class F, class Sink>
bool runStep(QAnyStringView location, F&& body, Sink&& sink) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const VbError& e) {
        sink(e.description, location);
    } catch (const std::exception& e) {
        sink(QString::fromUtf8(e.what()), location);
    } catch (...) {
        sink(QStringLiteral("Unknown error"), location);
    }
    return false;
}

// As runStep, for a step with a result: `fallback` when it failed.
template <class T, class F, class Sink>
T runStepOr(QAnyStringView location, T fallback, F&& body, Sink&& sink) noexcept {
    T result = std::move(fallback);
    runStep(
        location, [&] { result = std::forward<F>(body)(); }, std::forward<Sink>(sink));
    return result;
}

}  // namespace brivon
