#pragma once
// The appearance properties the player and bar controls keep for their callers without acting on
// them: a caller may set and read them back, and each change is announced by its name
// (PropertyChanged of the control). One block, so that the controls agree on names and defaults.

#include <QFont>
#include <QtGlobal>

namespace brivon {

template <class EnabledFlag>
class ControlProperties {
public:
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 value) { keep(m_backColor, value, "BackColor"); }
    qint16 BackStyle() const { return m_backStyle; }
    void setBackStyle(qint16 value) { keep(m_backStyle, value, "BackStyle"); }
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 value) { keep(m_borderStyle, value, "BorderStyle"); }
    EnabledFlag Enabled() const { return m_enabled; }
    void setEnabledFlag(EnabledFlag value) { keep(m_enabled, value, "Enabled"); }
    QFont Font() const { return m_font; }
    void setFontObject(const QFont& value) { keep(m_font, value, "Font"); }
    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 value) { keep(m_foreColor, value, "ForeColor"); }

protected:
    ControlProperties() = default;
    ~ControlProperties() = default;
    // The control's PropertyChanged signal.
    virtual void announceProperty(const char* name) = 0;
    // The control's own font at its creation.
    void setDesignFont(const QFont& font) { m_font = font; }

private:
    template <class T>
    void keep(T& field, const T& value, const char* name) {
        field = value;
        announceProperty(name);
    }

    qint32 m_backColor = 0;
    qint16 m_backStyle = 0;
    qint16 m_borderStyle = 0;
    EnabledFlag m_enabled{};
    QFont m_font;
    qint32 m_foreColor = 0;
};

}  // namespace brivon
