/*
 * Keeps a table from window names to openers, which open looks up and calls, with a message when
 * the name is unknown. The expired-spots check and the navigation hooks are separate statics
 * beside it; clear empties the table and the check but leaves the hooks.
 */
#include "shell/ShellJumps.h"

#include <QHash>

#include "core/General.h"

namespace brivon {

namespace ShellJumps {

namespace {
QHash<QString, Opener>& openers() {
    static QHash<QString, Opener> table;
    return table;
}
std::function<void()>& expiredSpots() {
    static std::function<void()> check;
    return check;
}
}  // namespace

void setOpener(const QString& window, Opener opener) {
    // An empty opener removes the entry, so a name found in the table can be called.
    if (opener)
        openers().insert(window, std::move(opener));
    else
        openers().remove(window);
}

bool hasOpener(const QString& window) { return openers().contains(window); }

QStringList windows() {
    // QHash gives its keys in no fixed order.
    QStringList names = openers().keys();
    names.sort();
    return names;
}

QString notThereMessage(const QString& caption) {
    const QString name = caption.simplified();
    if (name.isEmpty())
        return QStringLiteral("This screen is not available in this build of the program.");
    return QStringLiteral("\"%1\" is not available in this build of the program.").arg(name);
}

bool open(const QString& window, const QVariant& argument, const QString& caption) {
    const auto it = openers().constFind(window);
    if (it == openers().constEnd()) {
        Message(notThereMessage(caption));
        return false;
    }
    // Called through a copy, because the opener may itself change the table and invalidate the
    // iterator.
    const Opener opener = it.value();
    opener(argument);
    return true;
}

void setExpiredSpotsCheck(std::function<void()> check) { expiredSpots() = std::move(check); }

void runExpiredSpotsCheck() {
    if (expiredSpots()) expiredSpots()();
}

void clear() {
    openers().clear();
    expiredSpots() = nullptr;
}

}  // namespace ShellJumps

NavigationHooks& navigationHooks() {
    static NavigationHooks hooks;
    return hooks;
}

}  // namespace brivon
