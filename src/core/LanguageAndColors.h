#pragma once
// Language packs and colour skins. The pack named in the general properties is loaded once per run
// into LanguageDictionary; every window then translates itself with ShowLocal and colours itself
// with SetColors (or SetStudioColors) in its load handler.
//
// Windows and controls are Qt widgets named by objectName. Design-time markers are the dynamic
// property "Tag". A control's type as the translation and skin tables know it ("Label",
// "CommandButton", "GridEX"...) comes from its Qt class, or from the dynamic property "TypeName"
// where one of our own widgets stands in for another kind of control (a shape, a picture box,
// the 3D push button, a title bar).

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace brivon {

// Key -> text of the loaded language pack. Keys are compared exactly.
class LanguageDictionary {
public:
    static LanguageDictionary& instance();

    // The pack text of a key; the empty text when the pack lacks it.
    QString text(const QString& key) const;
    std::optional<QString> find(const QString& key) const;
    bool contains(const QString& key) const { return m_items.contains(key); }
    // False (and nothing changes) when the key is already present: the first row of a pack wins.
    bool add(const QString& key, const QString& text);
    void clear() { m_items.clear(); }
    qsizetype count() const { return m_items.size(); }

private:
    QHash<QString, QString> m_items;
};

// Shorthand for LanguageDictionary::instance().text(key).
QString LangText(const QString& key);

// What a pack says of its script beside its texts (tblCodePage); each is unset when the pack does
// not say it or says "keep the current one".
struct LanguagePackInfo {
    std::optional<std::uint8_t> charset;
    std::optional<QString> studioFont;
};

// The pack file of a pack name: program folder + "/Language Packs/" + name + ".bnl".
QString LanguagePackFile(const QString& packName);

// Fills LanguageDictionary from the pack (writing its step on the start-up window) and answers the
// pack's character set and studio font for the caller to store in the general properties.
// Throws std::runtime_error when the pack cannot be opened or has no tblLanguageTable; the
// dictionary then keeps what it held.
LanguagePackInfo LoadLanguage(const QString& packName);

// The fonts and colours that translation and skins apply (fields of the general properties).
struct SkinSettings {
    QString studioFont;
    QString digitsFont;
    QString generalFont;
    int charset = 1;
    std::int32_t clrStudioBackground = 0;
    std::int32_t clrStudioMainText = 0xFFFFFF;
    std::int32_t clrStudioSecondaryButtons = 0xC0C0C0;
    std::int32_t clrStudioMainButtons = 0x808080;
    std::int32_t clrGroupTitle = 0xE0E0E0;
    std::int32_t clrGeneralScreensButtons = 0xE0E0E0;
    std::int32_t clrGeneralScreensTextColor = 0;
    std::int32_t clrGeneralScreensBackground = 0xFFFFFF;
    std::int32_t clrListsBackground = 0xFFFFFF;
    std::int32_t clrGeneralListsForeground = 0;
};
// The settings of the loaded general properties.
SkinSettings currentSkinSettings();

// The type name of a control as the tables of ShowLocal and the skins know it; empty for kinds
// they leave alone.
QString ControlTypeName(const QWidget* control);

void ShowLocal(QWidget* window);
void ShowLocal(QWidget* window, const SkinSettings& settings);

void SetColors(QWidget* window, bool groupColor);
void SetColors(QWidget* window, bool groupColor, const SkinSettings& settings);
void SetStudioColors(QWidget* window);
void SetStudioColors(QWidget* window, const SkinSettings& settings);

struct RGBColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};
RGBColor LongToRGB(std::int32_t color);
std::int32_t LighterColor(std::int32_t color, std::int32_t amount);

}  // namespace brivon
