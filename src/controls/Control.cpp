/*
 * Keeps a process-wide table of control factories by name, builds controls from it, and reads and
 * writes single property bag entries. CreateControl looks up the factory, runs it on the parent,
 * names the instance and then starts it from a bag or from its own start values. The bag readers
 * do not convert between kinds: a text or Boolean where a number belongs gives the default.
 */
#include "controls/Control.h"

#include <QHash>
#include <QMetaType>
#include <cmath>
#include <limits>

namespace brivon::controls {

namespace {

// The table is built on the first call, so a registration made during static initialisation finds
// it ready.
QHash<QString, ControlFactory>& registry() {
    static QHash<QString, ControlFactory> classes;
    return classes;
}

bool sameNumber(const QVariant& a, const QVariant& b) {
    return isNumber(a) && isNumber(b) && a.toDouble() == b.toDouble();
}

}  // namespace

// Infinity and NaN count as no number, so the readers give the default for them.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Float:
        case QMetaType::Double:
            return std::isfinite(value.toDouble());
        default:
            return false;
    }
}

namespace bag {

bool readBool(const PropertyBag& bag, const QString& name, bool defaultValue) {
    const QVariant v = bag.value(name);
    return v.typeId() == QMetaType::Bool ? v.toBool() : defaultValue;
}

qint32 readLong(const PropertyBag& bag, const QString& name, qint32 defaultValue) {
    const QVariant v = bag.value(name);
    if (!isNumber(v)) return defaultValue;
    const double d = v.toDouble();
    // The range is checked before the cast, because converting an out-of-range double to qint32 is
    // undefined. 2.0 reads as 2; 2.5 and 3000000000 read as the default.
    if (d != std::floor(d) || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        return defaultValue;
    return qint32(d);
}

QString readString(const PropertyBag& bag, const QString& name, const QString& defaultValue) {
    const QVariant v = bag.value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : defaultValue;
}

QVariant readNumber(const PropertyBag& bag, const QString& name, const QVariant& defaultValue) {
    const QVariant v = bag.value(name);
    return isNumber(v) ? v : defaultValue;
}

void write(PropertyBag& bag, const QString& name, const QVariant& value,
           const QVariant& defaultValue) {
    // An entry left from an earlier save is removed too; otherwise it would override the default
    // at the next load.
    if (value == defaultValue || sameNumber(value, defaultValue))
        bag.remove(name);
    else
        bag.insert(name, value);
}

}  // namespace bag

void registerControlClass(const QString& progId, ControlFactory factory) {
    // A second registration under the same name replaces the first.
    registry().insert(progId, std::move(factory));
}

void unregisterControlClass(const QString& progId) { registry().remove(progId); }

ControlFactory controlClass(const QString& progId) { return registry().value(progId); }

Control* CreateControl(const QString& progId, QWidget* parent, const PropertyBag* bag) {
    const ControlFactory factory = controlClass(progId);
    if (!factory) return nullptr;
    Control* control = factory(parent);
    if (!control) return nullptr;
    // The name is set before the properties load, so ambientDisplayName already works there.
    // "Library.Class" gives "Class".
    if (control->objectName().isEmpty())
        control->setObjectName(progId.section(QLatin1Char('.'), 1));
    // The pointer decides, not the content: an empty bag still means a loaded instance.
    if (bag)
        control->ReadProperties(*bag);
    else
        control->InitProperties();
    return control;
}

}  // namespace brivon::controls
