#include "platform/ui/PlainCell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <cstring>
#include <optional>

namespace brivon::ui {

namespace {

const QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

// Only the style measured to give the same pixels (the default one here); a style sheet or a
// proxy draws its own way.
bool reproducible(const QStyle* style) {
    return std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// False when the text breaks into more than one line.
bool layOutOneLine(QTextLayout* layout, const QString& text, const QFont& font,
                   const QTextOption& textOption, int width) {
    layout->setText(text);
    layout->setFont(font);
    layout->setTextOption(textOption);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    const bool more = layout->createLine().isValid();
    layout->endLayout();
    return line.isValid() && !more;
}

}  // namespace

bool drawPlainCell(QPainter* painter, const QStyleOptionViewItem& option) {
    const QStyle* style = styleOf(option);
    if (!reproducible(style)) return false;
    constexpr auto kOther = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    if (option.features & kOther) return false;
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) return false;
    // Without it the style places the text in a rectangle of the text's own size.
    if (!option.showDecorationSelected) return false;
    if (option.text.contains(QChar::LineSeparator)) return false;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout;
    // The text drawn: the cell's, or the style's shortened form of it where it does not fit.
    std::optional<QTextLayout> shortened;
    const QTextLayout* drawn = &layout;
    if (!option.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        if (!layOutOneLine(&layout, option.text, option.font, textOption, textRect.width()))
            return false;
        if (layout.lineAt(0).naturalTextWidth() > textRect.width()) {
            // A text with length variants (U+009C) is shortened differently.
            if (option.text.contains(QChar(0x9c))) return false;
            const QString elided = QFontMetrics(option.font).elidedText(
                option.text, option.textElideMode, textRect.width());
            if (!layOutOneLine(&shortened.emplace(), elided, option.font, textOption,
                               textRect.width()))
                return false;
            drawn = &*shortened;
        }
    }

    painter->save();
    painter->setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    if (!option.text.isEmpty()) {
        QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
        const QRect placed =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                layout.boundingRect().size().toSize(), textRect);
        drawn->draw(painter, QPointF(textRect.x(), placed.top()));
    }
    painter->restore();
    return true;
}

void drawCell(QPainter* painter, const QStyleOptionViewItem& option) {
    if (drawPlainCell(painter, option)) return;
    styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

}  // namespace brivon::ui
