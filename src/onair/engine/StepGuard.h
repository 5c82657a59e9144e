#pragma once
// Step boundaries of the deck procedures whose failure texts are not the reporter's standard
// "description, CR LF, location": a load's steps write "ERROR:PUT TO PLAYLIST:" and the
// description to the debug file; others report the description directly followed by their own
// text. In both the failed step ends and the procedure goes on with its next step.

#include <QString>
#include <exception>
#include <utility>

#include "core/ErrorReporter.h"
#include "core/VbError.h"

namespace brivon::onair {

namespace detail {
template <class F, class Sink>
bool runStep(F&& body, Sink&& sink) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const VbError& e) {
        sink(e.description);
    } catch (const std::exception& e) {
        sink(QString::fromUtf8(e.what()));
    } catch (...) {
        sink(QStringLiteral("Unknown error"));
    }
    return false;
}
}  // namespace detail

// A failure becomes the debug line prefix + description.
template <class F>
bool debugOnError(const char* prefix, F&& body) noexcept {
    return detail::runStep(std::forward<F>(body), [prefix](const QString& description) {
        SaveDEBUG(QString::fromUtf8(prefix) + description);
    });
}

// A failure is reported as the description directly followed by the suffix.
template <class F>
bool reportOnError(const char* suffix, F&& body) noexcept {
    return detail::runStep(std::forward<F>(body), [suffix](const QString& description) {
        ReportError(description + QString::fromUtf8(suffix));
    });
}

}  // namespace brivon::onair
