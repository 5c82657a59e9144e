#pragma once
// The run-time error that a "raise" failure carries to its caller: a number, the source that
// raised it and a description (the standard one of the number when none is given). The caller's
// error boundary (guarded, ErrorReporter.h) reports the description.

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

#include "platform/VbRuntime.h"

namespace brivon {

class VbError : public std::exception {
public:
    VbError(int number, QString source, QString description = QString())
        : number(number),
          source(std::move(source)),
          description(description.isEmpty() ? vb::errorDescription(number)
                                            : std::move(description)),
          m_what(this->description.toUtf8()) {}

    const char* what() const noexcept override { return m_what.constData(); }

    int number;
    QString source;
    QString description;

private:
    QByteArray m_what;
};

// The platform's object-error base, to which the small classes add their own codes.
constexpr int kObjectErrorBase = static_cast<int>(0x80040000u);

}  // namespace brivon
