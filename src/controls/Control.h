#pragma once
// What every control of the control libraries shares with its host: the host creates a control
// by its library and class name (CreateControl), hands a loaded control the property bag it kept
// for it, and saves the control again when it announces a changed persisted property. A bag is
// a QVariantMap by property name; a property equal to its default is left out of it. A value
// of the wrong type in a bag reads as the default. UI thread only.

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace brivon::controls {

using PropertyBag = QVariantMap;

class Control : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A new instance, first placed on its host: the control's own start values.
    virtual void InitProperties() {}
    // A loaded instance: the values the host kept.
    virtual void ReadProperties(const PropertyBag& bag) = 0;
    // Saving: the control's persisted properties, each left out when it equals its default.
    virtual void WriteProperties(PropertyBag& bag) = 0;

    // What the host offers its controls: the name it gives the instance and its font.
    QString ambientDisplayName() const { return objectName(); }
    QFont ambientFont() const { return parentWidget() ? parentWidget()->font() : font(); }

signals:
    // A persisted property changed: the host must save the control again.
    void propertyChanged(const QString& name);

protected:
    void PropertyChanged(const QString& name) { emit propertyChanged(name); }
};

// Reading and writing single bag entries. Reads give the default for a missing entry or one
// whose type does not fit; writes leave a value equal to its default out.
namespace bag {
bool readBool(const PropertyBag& bag, const QString& name, bool defaultValue);
qint32 readLong(const PropertyBag& bag, const QString& name, qint32 defaultValue);
QString readString(const PropertyBag& bag, const QString& name, const QString& defaultValue);
// A variant that holds a number (any numeric type); anything else gives the default.
QVariant readNumber(const PropertyBag& bag, const QString& name, const QVariant& defaultValue);
// Stores value under name, or removes the entry when value equals defaultValue (numbers are
// compared by value, so 0 and 0.0 are both the default 0).
void write(PropertyBag& bag, const QString& name, const QVariant& value,
           const QVariant& defaultValue);
}  // namespace bag

// Whether a variant holds a number (an integer or floating type, not a text or a Boolean).
bool isNumber(const QVariant& value);

// The class registrations of the libraries, by "Library.Class" name.
using ControlFactory = std::function<Control*(QWidget* parent)>;
void registerControlClass(const QString& progId, ControlFactory factory);
void unregisterControlClass(const QString& progId);
ControlFactory controlClass(const QString& progId);  // empty when not registered

// Creates a control of a registered class on parent: a new instance (InitProperties) without a
// bag, a loaded one (ReadProperties) with it. The instance is named by its class unless the
// factory named it. nullptr when no library offers that name; a failing creation raises VbError.
Control* CreateControl(const QString& progId, QWidget* parent, const PropertyBag* bag = nullptr);

template <class T>
T* CreateControlAs(const QString& progId, QWidget* parent, const PropertyBag* bag = nullptr) {
    return qobject_cast<T*>(CreateControl(progId, parent, bag));
}

}  // namespace brivon::controls
