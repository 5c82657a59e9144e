// A list cell of one line of text drawn by the grids' own path gives the very pixels the style
// draws, in every state and alignment a grid shows, shortened or not; any other cell is left to
// the style untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include "platform/ui/PlainCell.h"

using namespace brivon::ui;

namespace {

// One row of the case table. The defaults describe an ordinary enabled, left-aligned cell in an
// active window, so a case names just what it changes. Designated initializers must follow the
// order of declaration, so moving a field here breaks the cases that name it.
struct Cell {
    const char* name;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyle::State state = QStyle::State_Enabled | QStyle::State_Active;
    QSize size{140, 18};
    Qt::TextElideMode elide = Qt::ElideRight;
    // A default QColor is invalid, and optionOf() takes that as the model giving no colour, so the
    // palette's text colour and an empty background brush stay.
    QColor foreground{};  // the model's colour for the text
    QColor background{};  // the model's colour for the cell
    bool bold = false, italic = false, strikeOut = false, larger = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool alternate = false;
};

// Builds one style option per case and sends it down two paths, byStyle() and byPlainPath(). Each
// starts from its own blank() canvas, so the two images can be compared whole, including the
// pixels around the cell.
class PlainCell : public ::testing::Test {
protected:
    PlainCell() {
        m_view.resize(400, 300);
        m_view.show();
    }

    // Starts from the live view's palette and settings, then overwrites whatever a case controls.
    // The option keeps a pointer to m_view, so it must not outlive the fixture.
    QStyleOptionViewItem optionOf(const Cell& c) {
        QStyleOptionViewItem o;
        o.initFrom(&m_view);
        o.widget = &m_view;
        // The offset from the corner makes a path that ignores the rectangle's origin show up. The
        // largest cell, 140 by 40 at (3, 2), still fits the 160 by 60 canvas.
        o.rect = QRect(QPoint(3, 2), c.size);
        // Replaces the state initFrom() read from the widget, so the result does not hang on
        // whether the test window really has focus or is active.
        o.state = c.state;
        o.text = c.text;
        o.features = QStyleOptionViewItem::HasDisplay;
        if (c.alternate) o.features |= QStyleOptionViewItem::Alternate;
        o.displayAlignment = c.alignment;
        o.textElideMode = c.elide;
        // The plain path also depends on this: the last entry of the other test clears it and
        // expects a refusal.
        o.showDecorationSelected = true;  // rows are selected whole in every grid
        o.direction = c.direction;
        o.font = m_view.font();
        o.font.setBold(c.bold);
        o.font.setItalic(c.italic);
        o.font.setStrikeOut(c.strikeOut);
        if (c.larger) o.font.setPointSize(o.font.pointSize() * 2);
        // Must come after the last font change, or the metrics would describe another font than
        // the one drawn and shortening would be measured wrongly.
        o.fontMetrics = QFontMetrics(o.font);
        // Each colour group its own text colours, so a wrong group shows.
        o.palette.setColor(QPalette::Inactive, QPalette::Text, QColor(0, 0, 128));
        o.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0, 128, 0));
        o.palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 0, 128));
        // Without a group, setColor() writes the colour to all groups, so this has to follow the
        // per-group Text colours above or they would replace it. HighlightedText is left alone.
        if (c.foreground.isValid()) o.palette.setColor(QPalette::Text, c.foreground);
        if (c.background.isValid()) o.backgroundBrush = c.background;
        return o;
    }

    static QImage blank() {
        QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

    QImage byStyle(const QStyleOptionViewItem& o) {
        QImage image = blank();
        QPainter p(&image);
        m_view.style()->drawControl(QStyle::CE_ItemViewItem, &o, &p, &m_view);
        return image;
    }

    // Clears the image before drawing, so after a refusal it equals blank() unless something was
    // painted. The painter ends on return, before the caller looks at the image.
    bool byPlainPath(const QStyleOptionViewItem& o, QImage* image) {
        *image = blank();
        QPainter p(image);
        return drawPlainCell(&p, o);
    }

    QTreeView m_view;
};

TEST_F(PlainCell, GivesTheStylesPixelsForEveryOneLineCellAGridShows) {
    const QString greek = QStringLiteral("Παπαδόπουλος Γιώργος");
    const QString longText =
        QStringLiteral("A title far too long for its column, as long artist names are");
    const QStyle::State selected =
        QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected;
    const auto active = QStyle::State_Enabled | QStyle::State_Active;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Cell cases[] = {
        {.name = "plain", .text = QStringLiteral("Alpha")},
        {.name = "right", .text = QStringLiteral("03:41"), .alignment = right},
        {.name = "centred", .text = QStringLiteral("120"),
         .alignment = Qt::AlignHCenter | Qt::AlignVCenter},
        {.name = "top", .text = QStringLiteral("Bravo"), .alignment = Qt::AlignLeft | Qt::AlignTop,
         .size = {140, 40}},
        {.name = "bottom right", .text = QStringLiteral("Bravo"),
         .alignment = Qt::AlignRight | Qt::AlignBottom, .size = {140, 40}},
        {.name = "selected", .text = QStringLiteral("Charlie"), .state = selected},
        {.name = "selected, window not active", .text = QStringLiteral("Charlie"),
         .state = QStyle::State_Enabled | QStyle::State_Selected},
        {.name = "disabled", .text = QStringLiteral("Delta"), .state = QStyle::State_None},
        {.name = "window not active", .text = QStringLiteral("Delta"),
         .state = QStyle::State_Enabled},
        {.name = "greek", .text = greek},
        {.name = "empty", .text = QString()},
        {.name = "shortened at the end", .text = longText},
        {.name = "shortened, right aligned", .text = longText, .alignment = right},
        {.name = "shortened in the middle", .text = longText, .elide = Qt::ElideMiddle},
        {.name = "shortened, selected", .text = longText, .state = selected},
        {.name = "too narrow for a letter", .text = QStringLiteral("Echo"), .size = {9, 18}},
        {.name = "no room at all", .text = QStringLiteral("Echo"), .size = {3, 18}},
        {.name = "model colours", .text = QStringLiteral("Foxtrot"),
         .foreground = QColor(255, 0, 0), .background = QColor(255, 255, 192)},
        {.name = "model colours, selected", .text = QStringLiteral("Foxtrot"), .state = selected,
         .foreground = QColor(255, 0, 0), .background = QColor(255, 255, 192)},
        {.name = "bold italic struck out", .text = QStringLiteral("Golf"), .bold = true,
         .italic = true, .strikeOut = true},
        {.name = "font taller than the row", .text = QStringLiteral("Hotel"), .size = {140, 12},
         .larger = true},
        {.name = "right to left", .text = QStringLiteral("مرحبا بالعالم"),
         .direction = Qt::RightToLeft},
        {.name = "mixed directions", .text = QStringLiteral("Song مرحبا 2"), .alignment = right},
        {.name = "alternate row", .text = QStringLiteral("India"), .state = active,
         .alternate = true},
    };
    for (const Cell& c : cases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionViewItem o = optionOf(c);
        QImage plain;
        // A refusal ends the whole test here, since comparing an untouched canvas with the style's
        // drawing would say nothing about the pixels.
        ASSERT_TRUE(byPlainPath(o, &plain));
        const QImage styled = byStyle(o);
        EXPECT_EQ(plain, styled);
        // Two blank images would also be equal, so this proves something was drawn. Empty text and
        // the 9 and 3 pixel wide cells are exempt because they may rightly leave the canvas white.
        if (!c.text.isEmpty() && c.size.width() > 20) {
            EXPECT_NE(plain, blank()) << "nothing drawn";
        }
    }
}

TEST_F(PlainCell, LeavesEveryOtherCellToTheStyleAndDrawsNothingOfIt) {
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Other {
        const char* name;
        void (*change)(QStyleOptionViewItem*);
    };
    const Other others[] = {
        {"word wrap", [](QStyleOptionViewItem* o) { o->features |= QStyleOptionViewItem::WrapText; }},
        {"check box",
         [](QStyleOptionViewItem* o) { o->features |= QStyleOptionViewItem::HasCheckIndicator; }},
        {"picture",
         [](QStyleOptionViewItem* o) { o->features |= QStyleOptionViewItem::HasDecoration; }},
        {"focus", [](QStyleOptionViewItem* o) { o->state |= QStyle::State_HasFocus; }},
        {"being edited", [](QStyleOptionViewItem* o) { o->state |= QStyle::State_Editing; }},
        {"two lines",
         [](QStyleOptionViewItem* o) { o->text = QStringLiteral("One\u2028Two"); }},
        {"length variants",
         [](QStyleOptionViewItem* o) {
             // U+009C separates alternative texts of different length, from which Qt's eliding can
             // pick one that fits. Plain shortening of the whole string would therefore give other
             // pixels.
             o->text = QStringLiteral("A very long text that cannot fit\u009cShort");
         }},
        {"text placed in its own size", [](QStyleOptionViewItem* o) { o->showDecorationSelected = false; }},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.name);
        // A fresh option each time keeps changes from adding up. Unchanged, it is the same kind of
        // cell as the "plain" case, which the first test requires to be accepted, so a refusal
        // comes from the one change.
        QStyleOptionViewItem o = optionOf({.name = "", .text = QStringLiteral("Juliett")});
        other.change(&o);
        QImage plain;
        EXPECT_FALSE(byPlainPath(o, &plain));
        // Returning false is not enough: anything painted before the refusal would remain under
        // what the style draws afterwards.
        EXPECT_EQ(plain, blank());
    }
}

}  // namespace
