#include "core/LanguageAndColors.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>
#include <stdexcept>

#include "core/AppInfo.h"
#include "core/ErrorReporter.h"
#include "core/Properties.h"
#include "core/StepLine.h"
#include "platform/VbRuntime.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace brivon {

// ---------------------------------------------------------------------------------------------
// Dictionary

LanguageDictionary& LanguageDictionary::instance() {
    static LanguageDictionary dictionary;
    return dictionary;
}

QString LanguageDictionary::text(const QString& key) const { return m_items.value(key); }

std::optional<QString> LanguageDictionary::find(const QString& key) const {
    auto it = m_items.constFind(key);
    if (it == m_items.constEnd()) return std::nullopt;
    return *it;
}

bool LanguageDictionary::add(const QString& key, const QString& text) {
    if (m_items.contains(key)) return false;
    m_items.insert(key, text);
    return true;
}

QString LangText(const QString& key) { return LanguageDictionary::instance().text(key); }

// ---------------------------------------------------------------------------------------------
// Loading a pack

QString LanguagePackFile(const QString& packName) {
    return App::path() + QStringLiteral("/Language Packs/") + packName + QStringLiteral(".bnl");
}

namespace {

QString fieldText(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

}  // namespace

LanguagePackInfo LoadLanguage(const QString& packName) {
    ReportStep(QStringLiteral("Loading Language Database"));
    const QString file = LanguagePackFile(packName);
    // SQLite would create an empty database for a missing file; a missing pack is a failure.
    if (!QFileInfo(file).isFile())
        throw std::runtime_error(
            QStringLiteral("Could not find file '%1'.").arg(file).toStdString());

    LanguagePackInfo info;
    db::Connection connection(QStringLiteral("LanguagePack"));
    db::Connection::Options options;
    options.readOnly = true;
    if (!connection.open(file, options))
        throw std::runtime_error(connection.lastError().toStdString());
    {
        db::Query texts(connection);
        if (!texts.prepare(QStringLiteral("SELECT fldControlName, fldLocalLanguage FROM "
                                          "tblLanguageTable")) ||
            !texts.exec())
            throw std::runtime_error(texts.error().toStdString());

        // The row being read when a failure is written to the debug file.
        QString rowKey, rowText;
        auto debugFailure = [&](const QString& description) {
            SaveDEBUG(description + QStringLiteral(" > ") + rowKey + QStringLiteral(" > ") +
                      rowText);
        };

        db::Query codePage(connection);
        if (codePage.prepare(QStringLiteral("SELECT * FROM tblCodePage")) && codePage.exec() &&
            codePage.next()) {
            if (!codePage.hasField(QStringLiteral("LanguageCodepage"))) {
                debugFailure(
                    QStringLiteral("Item cannot be found in the collection corresponding "
                                   "to the requested name or ordinal."));
            } else {
                const QVariant cp = codePage.value(QStringLiteral("LanguageCodepage"));
                if (cp.isValid() && !cp.isNull()) {
                    const auto n = vb::toNumber(cp);
                    const auto asByte = n ? vb::CByte(*n) : std::nullopt;
                    if (!asByte)
                        debugFailure(vb::errorDescription(vb::kErrOverflow));
                    else if (*asByte != 1)
                        info.charset = *asByte;
                }
            }
            if (!codePage.hasField(QStringLiteral("LanguageStudioFont")))
                debugFailure(
                    QStringLiteral("Item cannot be found in the collection corresponding "
                                   "to the requested name or ordinal."));
            else
                info.studioFont = fieldText(codePage.value(QStringLiteral("LanguageStudioFont")));
            codePage.finish();
        } else {
            debugFailure(codePage.ok() ? QStringLiteral("Either BOF or EOF is True, or the current "
                                                        "record has been deleted.")
                                       : codePage.error());
        }

        LanguageDictionary& dictionary = LanguageDictionary::instance();
        dictionary.clear();
        while (texts.next()) {
            rowKey = fieldText(texts.value(0));
            rowText = fieldText(texts.value(1));
            if (!dictionary.add(rowKey, rowText))
                debugFailure(
                    QStringLiteral("This key is already associated with an element of "
                                   "this collection"));
        }
    }
    connection.close();
    ReportStepResult(QStringLiteral("Done"));
    return info;
}

// ---------------------------------------------------------------------------------------------
// Control kinds

QString ControlTypeName(const QWidget* c) {
    const QVariant explicitType = c->property("TypeName");
    if (explicitType.isValid()) return explicitType.toString();
    if (qobject_cast<const QLabel*>(c)) return QStringLiteral("Label");
    if (qobject_cast<const QRadioButton*>(c)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QCheckBox*>(c)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QGroupBox*>(c)) return QStringLiteral("Frame");
    if (qobject_cast<const QPushButton*>(c) || qobject_cast<const QToolButton*>(c))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QComboBox*>(c)) return QStringLiteral("ComboBox");
    if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QTextEdit*>(c) ||
        qobject_cast<const QPlainTextEdit*>(c))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QTabWidget*>(c)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTreeView*>(c)) return QStringLiteral("TreeView");
    if (qobject_cast<const QTableView*>(c)) return QStringLiteral("MSFlexGrid");
    if (qobject_cast<const QListView*>(c)) return QStringLiteral("ListBox");
    return QString();
}

namespace {

bool tagIsNumber(const QObject* o, double number) {
    const QVariant tag = o->property("Tag");
    if (!tag.isValid()) return false;
    const auto n = vb::textToNumber(tag.toString());
    return n && *n == number;
}

QString tagOf(const QObject* o) { return o->property("Tag").toString(); }

// The window's own controls, as its designer named them: the unnamed parts inside a composite
// widget (a calendar's buttons, a grid's scroll bars, "qt_" internals) are not controls of it.
QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> result;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        result << c;
    }
    return result;
}

// Members of a control array are named "name(index)"; the pack knows the array's name.
QString controlKeyName(const QString& objectName) {
    static const QRegularExpression indexed(QStringLiteral("^(.+)\\(\\d+\\)$"));
    const auto m = indexed.match(objectName);
    return m.hasMatch() ? m.captured(1) : objectName;
}

// The widget's own windowed ancestor: the window a control belongs to for its pack key.
QString windowName(const QWidget* window) { return window->objectName(); }

bool hasCaption(const QWidget* c) {
    return qobject_cast<const QLabel*>(c) || qobject_cast<const QAbstractButton*>(c) ||
           qobject_cast<const QGroupBox*>(c) || c->metaObject()->indexOfProperty("caption") >= 0;
}

QString caption(const QWidget* c) {
    if (auto* l = qobject_cast<const QLabel*>(c)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(c)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(c)) return g->title();
    return c->property("caption").toString();
}

void setCaption(QWidget* c, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(c))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(c))
        g->setTitle(text);
    else
        c->setProperty("caption", text);
}

bool keepsCaption(const QString& caption) {
    static const QStringList kept = {
        QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("..."), QStringLiteral(">"),
        QStringLiteral(">>"), QStringLiteral(">|"), QStringLiteral("<"),   QStringLiteral("<<"),
        QStringLiteral("|<"), QStringLiteral("_")};
    return kept.contains(caption);
}

// The pack text of a control: "window.control" as the packs store it, else the bare name.
std::optional<QString> packText(const QString& window, const QString& control) {
    const LanguageDictionary& d = LanguageDictionary::instance();
    if (auto t = d.find(window + '.' + control)) return t;
    return d.find(control);
}

// A translated caption keeps the designed caption's trailing colon. A link keeps its markup:
// the text goes inside its anchor, so that it is still a link that can be clicked.
QString translatedCaption(const QString& designed, const QString& text) {
    static const QRegularExpression anchor(
        QStringLiteral("(<a\\b[^>]*>)(.*?)(</a>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = anchor.match(designed); m.hasMatch())
        return designed.left(m.capturedStart(2)) + text.toHtmlEscaped() +
               designed.mid(m.capturedEnd(2));
    const bool colon = designed.size() > 2 && designed.endsWith(':');
    return colon ? text + ':' : text;
}

void applyFont(QWidget* c, const SkinSettings& s) {
    const QString tag = tagOf(c);
    QString face;
    if (tag == QLatin1String("UCASE"))
        face = s.studioFont;
    else if (tag == QLatin1String("DIGITS") || tag == QLatin1String("RDS"))
        face = s.digitsFont;
    else
        face = s.generalFont;
    // Qt fonts are Unicode: the pack's character set needs no font of its own here.
    if (face.isEmpty()) return;
    QFont f = c->font();
    f.setFamily(face);
    c->setFont(f);
}

const QStringList& translatedTypes() {
    static const QStringList types = {
        QStringLiteral("Label"),    QStringLiteral("OptionButton"),  QStringLiteral("CheckBox"),
        QStringLiteral("Frame"),    QStringLiteral("CommandButton"), QStringLiteral("ListBox"),
        QStringLiteral("ComboBox"), QStringLiteral("TextBox"),       QStringLiteral("MSFlexGrid"),
        QStringLiteral("SSTab"),    QStringLiteral("TreeView"),      QStringLiteral("PushButton"),
        QStringLiteral("BtnEnh"),   QStringLiteral("ButtonBar"),     QStringLiteral("GridEX")};
    return types;
}

bool isTitleBar(const QString& type) {
    return type == QLatin1String("BrivonTaskBar") || type == QLatin1String("BrivonSmallTaskBar");
}

void applyWindowCaption(QWidget* w) {
    if (tagOf(w) == QLatin1String("NOBAR")) return;
    if (w->isWindow()) {
        w->setWindowTitle(App::caption());
        if (!QApplication::windowIcon().isNull()) w->setWindowIcon(QApplication::windowIcon());
    } else if (w->metaObject()->indexOfProperty("caption") >= 0) {
        w->setProperty("caption", App::caption());
    }
}

}  // namespace

SkinSettings currentSkinSettings() {
    const GeneralPropertiesRecord& g = GenProperties;
    SkinSettings s;
    s.studioFont = g.StudioFont;
    s.digitsFont = g.DigitsFont;
    s.generalFont = g.GeneralFont;
    s.charset = g.Charset;
    s.clrStudioBackground = g.ClrStudioBackground;
    s.clrStudioMainText = g.ClrStudioMainText;
    s.clrStudioSecondaryButtons = g.ClrStudioSecondaryButtons;
    s.clrStudioMainButtons = g.ClrStudioMainButtons;
    s.clrGroupTitle = g.ClrGroupTitle;
    s.clrGeneralScreensButtons = g.ClrGeneralScreensButtons;
    s.clrGeneralScreensTextColor = g.ClrGeneralScreensTextColor;
    s.clrGeneralScreensBackground = g.ClrGeneralScreensBackground;
    s.clrListsBackground = g.ClrListsBackground;
    s.clrGeneralListsForeground = g.ClrGeneralListsForeground;
    return s;
}

void ShowLocal(QWidget* window) { ShowLocal(window, currentSkinSettings()); }

void ShowLocal(QWidget* window, const SkinSettings& settings) {
    if (!window) return;
    // Translation never keeps a window from loading.
    skipOnError("in LanguageAndColors.ShowLocal ", [&] {
        applyWindowCaption(window);
        const QString wname = windowName(window);
        for (QWidget* c : controlsOf(window)) {
            const QString name = c->objectName();
            if (name == QLatin1String("lblBrivonLogo01") ||
                name == QLatin1String("lblBrivonLogo02") || tagIsNumber(c, 1000))
                continue;
            const QString type = ControlTypeName(c);
            if (isTitleBar(type)) {
                applyWindowCaption(c);
                continue;
            }
            if (!translatedTypes().contains(type)) continue;
            applyFont(c, settings);
            if (!hasCaption(c) || name.isEmpty()) continue;
            const QString designed = caption(c);
            if (keepsCaption(designed)) continue;
            // A key the pack lacks keeps the designed (English) caption.
            if (auto text = packText(wname, controlKeyName(name)))
                setCaption(c, translatedCaption(designed, *text));
        }
        // Menu entries are actions, not widgets.
        for (QAction* a : window->findChildren<QAction*>()) {
            const QString name = a->objectName();
            if (name.isEmpty() || a->isSeparator() || tagIsNumber(a, 1000)) continue;
            const QString designed = a->text();
            if (keepsCaption(designed)) continue;
            if (auto text = packText(wname, controlKeyName(name)))
                a->setText(translatedCaption(designed, *text));
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Colours

RGBColor LongToRGB(std::int32_t c) {
    const auto u = static_cast<std::uint32_t>(c);
    return RGBColor{static_cast<std::uint8_t>(u & 0xFF),
                    static_cast<std::uint8_t>((u & 0xFF00) >> 8),
                    static_cast<std::uint8_t>((u & 0xFF0000) >> 16)};
}

std::int32_t LighterColor(std::int32_t color, std::int32_t amount) {
    const RGBColor rgb = LongToRGB(color);
    auto shift = [amount](int part) {
        const long long v = static_cast<long long>(part) + amount;
        return static_cast<std::int32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    return shift(rgb.red) + 256 * shift(rgb.green) + 65536 * shift(rgb.blue);
}

namespace {

QColor toQColor(std::int32_t c) {
    const RGBColor rgb = LongToRGB(c);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

void setBackColor(QWidget* w, std::int32_t c) {
    QPalette p = w->palette();
    const QColor q = toQColor(c);
    // A window's own roles only: its controls keep their designed colours unless skinned.
    if (w->isWindow())
        p.setColor(QPalette::Window, q);
    else
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, q);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        view->viewport()->setAutoFillBackground(true);
}

void setForeColor(QWidget* w, std::int32_t c) {
    QPalette p = w->palette();
    const QColor q = toQColor(c);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, q);
    w->setPalette(p);
}

// A colour property that only some kinds of control have; skipped where it is missing.
void setColorProperty(QWidget* w, const char* name, std::int32_t c) {
    if (w->metaObject()->indexOfProperty(name) >= 0) w->setProperty(name, toQColor(c));
}

void setBorderColor(QWidget* w, std::int32_t c) {
    if (w->metaObject()->indexOfProperty("BorderColor") >= 0) {
        w->setProperty("BorderColor", toQColor(c));
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(p);
}

bool isOneOf(const QString& s, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (s == QLatin1String(item)) return true;
    return false;
}

constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kWhite = 0xFFFFFF;
constexpr std::int32_t kGreen = 0xFF00;
constexpr std::int32_t kRed = 0xFF;

}  // namespace

void SetColors(QWidget* window, bool groupColor) {
    SetColors(window, groupColor, currentSkinSettings());
}

void SetColors(QWidget* window, bool groupColor, const SkinSettings& s) {
    static constexpr char kHere[] = "in SetColors ";
    if (!window) return;
    skipOnError(kHere, [&] {
        setBackColor(window, groupColor ? s.clrGroupTitle : kWhite);
        for (QWidget* c : controlsOf(window)) {
            const QString tag = tagOf(c);
            if (c->objectName() == QLatin1String("cmdDemoColor") || tag == QLatin1String("NOCOLOR"))
                continue;
            const QString type = ControlTypeName(c);
            if (type == QLatin1String("Label")) {
                if (tag == QLatin1String("GRDCOLOR")) {
                    setBackColor(c, s.clrStudioMainButtons);
                } else if (tag == QLatin1String("RDS")) {
                    setBackColor(c, kBlack);
                    setForeColor(c, kGreen);
                } else {
                    setForeColor(c, s.clrGeneralScreensTextColor);
                    c->setAutoFillBackground(false);
                }
            } else if (type == QLatin1String("CommandButton")) {
                setBackColor(c, s.clrGeneralScreensButtons);
            } else if (isOneOf(type, {"OptionButton", "CheckBox", "Frame", "PictureBox"})) {
                if (tag == QLatin1String("COLOR"))
                    setBackColor(c, s.clrGroupTitle);
                else if (tag == QLatin1String("GRDCOLOR"))
                    setBackColor(c, s.clrStudioMainButtons);
                else
                    setBackColor(c, s.clrGeneralScreensBackground);
                setForeColor(c, s.clrGeneralScreensTextColor);
            } else if (type == QLatin1String("Shape")) {
                if (tag == QLatin1String("COLOR"))
                    setBackColor(c, s.clrGroupTitle);
                else if (tag == QLatin1String("GRDCOLOR"))
                    setBackColor(c, s.clrStudioMainButtons);
                else
                    setBackColor(c, s.clrGeneralScreensBackground);
            } else if (isOneOf(type, {"MSFlexGrid", "GridEX"})) {
                setBackColor(c, s.clrListsBackground);
                setForeColor(c, s.clrGeneralListsForeground);
                setColorProperty(c, "BackColorBkg", s.clrListsBackground);
                setColorProperty(c, "GridColor", LighterColor(s.clrListsBackground, 40));
                setColorProperty(c, "BackColorGBBox", s.clrStudioMainButtons);
            } else if (isOneOf(type, {"ListBox", "ComboBox", "TextBox"})) {
                setBackColor(c, s.clrListsBackground);
                setForeColor(c, s.clrGeneralListsForeground);
            } else if (type == QLatin1String("SSTab")) {
                if (tag == QLatin1String("BGCOLOR"))
                    setBackColor(c, kWhite);
                else if (tag == QLatin1String("GRDCOLOR"))
                    setBackColor(c, s.clrStudioMainButtons);
                else
                    setBackColor(c, s.clrGroupTitle);
            }
        }
    });
}

void SetStudioColors(QWidget* window) { SetStudioColors(window, currentSkinSettings()); }

void SetStudioColors(QWidget* window, const SkinSettings& s) {
    static constexpr char kHere[] = "in SetStudioColors ";
    if (!window) return;
    skipOnError(kHere, [&] {
        setBackColor(window, s.clrStudioBackground);
        for (QWidget* c : controlsOf(window)) {
            if (tagIsNumber(c, 255)) continue;
            const QString type = ControlTypeName(c);
            auto tagIs = [c](int n) { return tagIsNumber(c, n); };
            if (type == QLatin1String("Label")) {
                if (tagIs(1)) {
                    setBackColor(c, s.clrStudioBackground);
                    setForeColor(c, s.clrStudioMainText);
                } else if (tagIs(2)) {
                    setForeColor(c, LighterColor(s.clrStudioBackground, 30));
                } else if (tagIs(3)) {
                    setBackColor(c, s.clrStudioBackground);
                    setForeColor(c, kGreen);
                } else if (tagIs(4)) {
                    setBackColor(c, kRed);
                    setForeColor(c, kWhite);
                } else {
                    setBackColor(c, s.clrStudioBackground);
                    setForeColor(c, s.clrStudioSecondaryButtons);
                }
            } else if (type == QLatin1String("CommandButton")) {
                setBackColor(c, tagIs(1) ? LighterColor(s.clrStudioMainButtons, 50)
                                         : s.clrStudioMainButtons);
            } else if (isOneOf(type, {"Frame", "PictureBox", "OptionButton", "CheckBox"})) {
                setBackColor(c, s.clrStudioBackground);
            } else if (type == QLatin1String("Shape")) {
                setBackColor(c, LighterColor(s.clrStudioMainButtons, -50));
                setBorderColor(c, LighterColor(s.clrStudioMainText, -30));
            } else if (isOneOf(type, {"MSFlexGrid", "GridEX"})) {
                setBackColor(c, s.clrListsBackground);
                setForeColor(c, s.clrGeneralListsForeground);
                setColorProperty(c, "BackColorBkg", s.clrListsBackground);
                setColorProperty(c, "GridColor", s.clrListsBackground);
            } else if (isOneOf(type, {"ListBox", "ComboBox", "TextBox"})) {
                setBackColor(c, s.clrListsBackground);
                setForeColor(c, s.clrGeneralListsForeground);
            }
        }
    });
}

}  // namespace brivon
