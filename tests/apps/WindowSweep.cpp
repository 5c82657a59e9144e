// Every window a user reaches, under the shipped English language pack, on the screen this
// program runs on (ctest runs it at 1024x768 and at 1280x1024, framed and not): the control
// panel and its pages, every window the navigation shell can open (whatever has an opener joins
// by itself), the on-air screen (expanded too where it is wide enough) and the windows its
// buttons open, and every modal dialog that shows on the way.
// For each it checks that every text shows whole in its own font, that the window and its
// OK/Cancel lie on the screen, that no text is light on a light background, that a link still
// is one after translation, that no control covers another's text, that a label's text draws,
// that no column header is a field name and no cell a stored date number, and that a window
// opens where it stood the last time. One line per defect; the case fails on any.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cmath>

#include "apps/studio/StudioProgram.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/LanguageAndColors.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "data/Connections.h"
#include "onair/engine/StudioEngine.h"
#include "onair/window/frmStudio.h"
#include "platform/db/Query.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnhancedButton.h"
#include "shell/ShellJumps.h"
#include "shell/Startup.h"
#include "shell/StartupServices.h"
#include "shell/frmGen_ControlPanel.h"
#include "support/DemoStation.h"
#include "support/TestEnvironment.h"
#include "support/TopWindows.h"

using namespace brivon;

namespace {

// A control's path for the defect line: the window's name and the control's.
QString where(const QWidget* top, const QWidget* c) {
    const QString name = c->objectName().isEmpty()
                             ? QString::fromLatin1(c->metaObject()->className())
                             : c->objectName();
    return top->objectName() + '.' + name;
}

QString plain(QString text) {
    text.remove(QLatin1Char('&'));  // mnemonics take no width
    return text;
}

// The widest line of a text and its number of lines.
int widestLine(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : QString(text).replace("\r\n", "\n").split('\n'))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}
int widestWord(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")),
                                          Qt::SkipEmptyParts))
        w = qMax(w, fm.horizontalAdvance(word));
    return w;
}
int lineCount(const QString& text) {
    return int(QString(text).replace("\r\n", "\n").split('\n').size());
}

double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The colour behind a control as the window paints it: the commonest colour of its rectangle
// in a picture of the window (text covers only a small part of it).
QColor backgroundIn(const QImage& shot, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb best = 0xFFFFFFFFu;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// Whether anything listens to a signal of the object (QObject::receivers is protected; its
// member pointer taken through a derived class is an ordinary QObject member pointer).
struct ReceiverCount : QObject {
    using QObject::receivers;
};
bool hasReceivers(const QObject* o, const char* signal) {
    int (QObject::*count)(const char*) const = &ReceiverCount::receivers;
    return (o->*count)(signal) > 0;
}

// Buttons that are blank by design: a deck row's colour marker, and a palette's slots and banks
// while nothing is assigned to them (the demo station's palettes are empty).
bool blankByDesign(const QAbstractButton* b) {
    static const QStringList names = {"DeckRoundColor", "HotCom", "cmdBanks"};
    return names.contains(b->objectName());
}

class Sweep {
public:
    QStringList defects;
    QStringList seenWindows;

    // Checks a top-level window and every visible control in it.
    void check(QWidget* top) {
        if (!top->isVisible()) return;
        seenWindows << top->objectName();
        m_shot = top->grab().toImage();
        // Each window's picture as the sweep saw it, to be looked at.
        if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
            m_shot.save(
                QString("%1/%2-%3.png").arg(dir, top->objectName()).arg(seenWindows.size()));
        m_top = top;
        const QRect screen =
            (top->screen() ? top->screen() : QGuiApplication::primaryScreen())->availableGeometry();
        const QRect frame = top->frameGeometry();
        if (!screen.contains(frame))
            add(top->objectName(), QString("window %1,%2 %3x%4 outside the screen %5x%6")
                                       .arg(frame.x())
                                       .arg(frame.y())
                                       .arg(frame.width())
                                       .arg(frame.height())
                                       .arg(screen.width())
                                       .arg(screen.height()));
        // A window shown again stands where it stood (a window manager places a window that
        // asks for no place of its own anywhere it likes).
        if (const auto last = m_lastPlace.constFind(top->objectName());
            last != m_lastPlace.constEnd() && *last != frame.topLeft())
            add(top->objectName(), QString("opens at %1,%2, stood at %3,%4 the last time")
                                       .arg(frame.x())
                                       .arg(frame.y())
                                       .arg(last->x())
                                       .arg(last->y()));
        m_lastPlace.insert(top->objectName(), frame.topLeft());
        const QList<QWidget*> controls = top->findChildren<QWidget*>();
        QList<QWidget*> shown;
        for (QWidget* c : controls) {
            if (!c->isVisibleTo(top) || c->window() != top) continue;
            if (c->objectName().startsWith(QLatin1String("qt_"))) continue;
            shown << c;
        }
        const QList<QWidget*> painters = paintersOf(shown);
        m_stackedAway = stackedAway(shown, painters);
        for (QWidget* c : shown) checkControl(top, c, screen);
        checkCovers(top, shown, painters);
    }

private:
    QHash<QString, QPoint> m_lastPlace;

    // The rectangle a control's own text takes, in the window's coordinates; empty for a
    // control without a text of its own.
    QRect textArea(const QWidget* c) const {
        QString text;
        Qt::Alignment align = Qt::AlignCenter;
        QRect room = c->rect();
        if (auto* l = qobject_cast<const QLabel*>(c)) {
            if (!l->pixmap().isNull() || l->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(l->text()))
                return {};
            text = plain(l->text());
            align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
            room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            if (l->wordWrap()) return {};
        } else if (auto* b = qobject_cast<const QAbstractButton*>(c)) {
            if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
                align = Qt::AlignLeft | Qt::AlignVCenter;
            text = plain(b->text());
        } else {
            return {};
        }
        if (text.trimmed().isEmpty()) return {};
        const QFontMetrics fm(c->font());
        const QSize size(qMin(widestLine(fm, text), room.width()),
                         qMin(lineCount(text) * fm.height(), room.height()));
        const QRect inside = QStyle::alignedRect(c->layoutDirection(), align, size, room);
        return QRect(c->mapTo(m_top, inside.topLeft()), inside.size());
    }

    // Whether `over` is painted after `under`: of the two branches below their nearest common
    // ancestor, the one later in its parent's stacking order. `branch` gets the branch that
    // holds `under`.
    static bool paintedOver(const QWidget* over, const QWidget* under,
                            const QWidget** branch = nullptr) {
        QList<const QWidget*> chain;
        for (const QWidget* w = under; w; w = w->parentWidget()) chain.prepend(w);
        const QWidget* a = over;
        const QWidget* prev = nullptr;
        while (a && !chain.contains(a)) {
            prev = a;
            a = a->parentWidget();
        }
        if (!a || !prev) return false;  // the one holds the other
        const int depth = int(chain.indexOf(a));
        if (depth + 1 >= chain.size()) return false;
        const QWidget* underBranch = chain[depth + 1];
        if (branch) *branch = underBranch;
        const QObjectList& order = a->children();
        return order.indexOf(const_cast<QWidget*>(prev)) >
               order.indexOf(const_cast<QWidget*>(underBranch));
    }

    // What can hide another control: whatever paints, not a bare container (its controls are
    // looked at one by one) nor a widget's own parts (scroll bars, viewports).
    static QList<QWidget*> paintersOf(const QList<QWidget*>& shown) {
        QList<QWidget*> painters;
        for (QWidget* o : shown) {
            if (o->objectName().isEmpty() && !qobject_cast<QLabel*>(o) &&
                !qobject_cast<QAbstractButton*>(o) && !qobject_cast<QAbstractItemView*>(o))
                continue;
            const QByteArray kind = o->metaObject()->className();
            const bool bare = kind == "QWidget" || kind == "QFrame" || kind == "QGroupBox" ||
                              kind == "QStackedWidget" || kind == "QScrollArea";
            // A background of its own: filled from the palette, or drawn from a style sheet.
            const bool filled = o->autoFillBackground() ||
                                (!o->styleSheet().isEmpty() &&
                                 o->testAttribute(Qt::WA_StyledBackground));
            if (bare && !filled) continue;
            if (auto* l = qobject_cast<QLabel*>(o);
                l && l->text().isEmpty() && l->pixmap().isNull() && !l->autoFillBackground())
                continue;
            painters << o;
        }
        return painters;
    }

    // A control stacked away whole behind another, or in a page that is (a wizard's steps, a
    // window's tabs, a panel shown over the main area), is hidden on purpose; only a part
    // hidden shows a defect.
    QSet<const QWidget*> stackedAway(const QList<QWidget*>& shown,
                                     const QList<QWidget*>& painters) const {
        QSet<const QWidget*> away;
        for (QWidget* c : shown)
            for (QWidget* o : painters) {
                if (c == o || c->isAncestorOf(o) || o->isAncestorOf(c)) continue;
                const QWidget* branch = nullptr;
                if (!paintedOver(o, c, &branch)) continue;
                const QRect area = rectIn(o);
                if (area.contains(rectIn(c)) || area.contains(rectIn(branch))) {
                    away.insert(c);
                    break;
                }
            }
        return away;
    }
    QRect rectIn(const QWidget* w) const { return QRect(w->mapTo(m_top, QPoint(0, 0)), w->size()); }

    // A control painted over another's text hides it, wholly or in part.
    void checkCovers(QWidget* top, const QList<QWidget*>& shown, const QList<QWidget*>& painters) {
        const auto rectOf = [this](const QWidget* w) { return rectIn(w); };
        const QSet<const QWidget*>& stackedAway = m_stackedAway;
        for (QWidget* c : shown) {
            if (stackedAway.contains(c)) continue;
            // A title's drop shadow lies under the title by design.
            if (c->objectName() == QLatin1String("lblShadow")) continue;
            const QRect text = textArea(c);
            if (text.width() <= 2 || text.height() <= 2) continue;
            for (QWidget* o : painters) {
                if (c == o || stackedAway.contains(o) || c->isAncestorOf(o) || o->isAncestorOf(c))
                    continue;
                const QRect hidden = rectOf(o).intersected(text);
                if (hidden.width() < 3 || hidden.height() < 3) continue;
                if (!paintedOver(o, c)) continue;
                add(where(top, c), QString("its text is covered by %1 (%2x%3 px)")
                                       .arg(where(top, o))
                                       .arg(hidden.width())
                                       .arg(hidden.height()));
            }
        }
    }
    QImage m_shot;
    QWidget* m_top = nullptr;
    QSet<const QWidget*> m_stackedAway;
    QColor backgroundOf(const QWidget* c) const {
        return backgroundIn(m_shot, QRect(c->mapTo(m_top, QPoint(0, 0)), c->size()));
    }

    void add(const QString& at, const QString& what) {
        const QString line = at + ": " + what;
        if (!defects.contains(line)) defects << line;
    }

    void checkWidth(const QWidget* top, const QWidget* c, const QString& text, int needed,
                    int given) {
        if (needed > given)
            add(where(top, c),
                QString("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(given));
    }

    void checkControl(QWidget* top, QWidget* c, const QRect& screen) {
        const QFontMetrics fm(c->font());
        if (auto* l = qobject_cast<QLabel*>(c)) return checkLabel(top, l, fm);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            const QString text = plain(b->text());
            const QString name = b->objectName();
            if ((name.startsWith(QLatin1String("cmdOK")) ||
                 name.startsWith(QLatin1String("cmdCancel")) || text == QLatin1String("OK") ||
                 text == QLatin1String("Cancel")) &&
                !screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                add(where(top, b), "lies off the screen");
            if (text.trimmed().isEmpty()) {
                auto* enhanced = qobject_cast<ui::EnhancedButton*>(b);
                auto* tool = qobject_cast<QToolButton*>(b);
                // An arrow drawn by the style is the button's picture (the up-down arrows).
                const bool pictured = !b->icon().isNull() ||
                                      (enhanced && !enhanced->picture().isNull()) ||
                                      (tool && tool->arrowType() != Qt::NoArrow);
                if (!pictured && !blankByDesign(b) && b->width() > 4 && b->height() > 4)
                    add(where(top, b), "no text and no picture");
                return;
            }
            // The enhanced button draws its caption 4 px in from each side and wraps it at its
            // spaces (checked below): its widest word must fit.
            auto* drawn = qobject_cast<ui::EnhancedButton*>(b);
            int needed = drawn ? widestWord(fm, text) + 8 + drawn->stateMarkWidth()
                               : widestLine(fm, text) + 4;
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
                needed += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                          b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            } else if (!b->icon().isNull()) {
                needed += b->iconSize().width() + 4;
            }
            checkWidth(top, b, text, needed, b->width());
            const int lines = lineCount(text);
            // The enhanced button wraps a caption that is wider than its room (4 px in from
            // each side, 3 from top and bottom, its state mark aside): a caption on more lines
            // than its height holds runs over its foot and is cut.
            if (drawn) {
                const int room = std::max(1, b->width() - 8 - drawn->stateMarkWidth());
                const QRect wrapped = fm.boundingRect(QRect(0, 0, room, 100000),
                                                      Qt::AlignCenter | Qt::TextWordWrap, text);
                const int wrappedLines = qMax(1, wrapped.height() / qMax(1, fm.height()));
                if (wrappedLines > lines && wrapped.height() > b->height() - 6)
                    add(where(top, b), QString("\"%1\" wraps to %2 lines in %3 px, needs %4 px "
                                               "of height, has %5")
                                           .arg(text)
                                           .arg(wrappedLines)
                                           .arg(room)
                                           .arg(wrapped.height())
                                           .arg(b->height() - 6));
            }
            if (lines > 1 && lines * fm.lineSpacing() > b->height())
                add(where(top, b), QString("\"%1\" needs %2 px of height, has %3")
                                       .arg(text)
                                       .arg(lines * fm.lineSpacing())
                                       .arg(b->height()));
            // A button's text stands on its own face; a check box's on what is behind it.
            auto* enhanced = qobject_cast<ui::EnhancedButton*>(b);
            QColor fore = b->palette().color(b->foregroundRole());
            QColor face = backgroundOf(b);
            if (enhanced) {
                if (enhanced->shownTextColor().isValid()) fore = enhanced->shownTextColor();
                if (enhanced->backColor().isValid()) face = enhanced->backColor();
            }
            checkContrast(top, b, fore, text, face);
            return;
        }
        if (auto* box = qobject_cast<QComboBox*>(c)) {
            // A closed list shows its current entry in the field beside its arrow; a typed
            // entry scrolls, so only a list the user picks from is checked.
            if (box->isEditable() || box->currentText().isEmpty()) return;
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = false;
            option.frame = box->hasFrame();
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            const QString text = box->currentText();
            checkWidth(top, box, text, fm.horizontalAdvance(text) + 4, field.width());
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(c)) {
            if (!g->title().isEmpty())
                checkWidth(top, g, g->title(), fm.horizontalAdvance(plain(g->title())) + 16,
                           g->width());
            return;
        }
        if (auto* t = qobject_cast<QTabBar*>(c)) {
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i)) continue;
                const QString text = plain(t->tabText(i));
                checkWidth(top, t, text, fm.horizontalAdvance(text) + 8, t->tabRect(i).width());
            }
            return;
        }
        if (auto* h = qobject_cast<QHeaderView*>(c)) {
            if (h->orientation() != Qt::Horizontal || !h->model()) return;
            const QFontMetrics hf(h->font());
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || h->sectionSize(s) <= 4) continue;
                const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
                if (text.isEmpty()) continue;
                if (looksLikeFieldName(text))
                    add(where(top, h), QString("column header \"%1\" is a field name").arg(text));
                checkWidth(top, h, text, hf.horizontalAdvance(text) + 8, h->sectionSize(s));
            }
            return;
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(c)) checkCells(top, v);
    }

    // "fldSpotTitle", "fldCaption", "snCat1": a database column's name, not a caption.
    static bool looksLikeFieldName(const QString& text) {
        static const QRegularExpression field(QStringLiteral("^[a-z]{2,}[A-Z][A-Za-z0-9_]*$"));
        return field.match(text).hasMatch();
    }

    // A cell that shows a stored date-time's day number ("46375.56") instead of the date; the
    // first rows of each shown column are enough to tell.
    void checkCells(QWidget* top, QAbstractItemView* v) {
        const QAbstractItemModel* m = v->model();
        if (!m) return;
        static const QRegularExpression dayNumber(QStringLiteral("^[3-7][0-9]{4}\\.[0-9]+$"));
        auto* table = qobject_cast<QTableView*>(v);
        auto* tree = qobject_cast<QTreeView*>(v);
        const int rows = qMin(m->rowCount(v->rootIndex()), 30);
        for (int col = 0; col < m->columnCount(v->rootIndex()); ++col) {
            if ((table && table->isColumnHidden(col)) || (tree && tree->isColumnHidden(col)))
                continue;
            for (int row = 0; row < rows; ++row) {
                const QString text =
                    m->data(m->index(row, col, v->rootIndex()), Qt::DisplayRole).toString();
                if (!dayNumber.match(text).hasMatch()) continue;
                add(where(top, v), QString("column %1 shows the stored date number \"%2\"")
                                       .arg(col + 1)
                                       .arg(text));
                break;
            }
        }
    }

    void checkLabel(QWidget* top, QLabel* l, const QFontMetrics& fm) {
        const QString text = l->text();
        const bool linked = hasReceivers(l, SIGNAL(linkActivated(QString)));
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (linked && !text.contains(QLatin1String("<a"), Qt::CaseInsensitive) && !text.isEmpty())
            add(where(top, l), QString("\"%1\" is a link that shows no link").arg(text));
        if (text.isEmpty() || (l->pixmap().isNull() == false)) return;
        const QRect room = l->contentsRect();
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (!l->wordWrap())
                checkWidth(top, l, doc.toPlainText(), int(std::ceil(doc.idealWidth())),
                           room.width());
            checkContrast(top, l, l->palette().color(l->foregroundRole()), doc.toPlainText());
            return;
        }
        const QString shown = plain(text);
        if (l->wordWrap()) {
            const QRect need =
                fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, shown);
            if (need.height() > room.height() + 2)
                add(where(top, l), QString("\"%1\" needs %2 px of height, has %3")
                                       .arg(shown)
                                       .arg(need.height())
                                       .arg(room.height()));
        } else {
            checkWidth(top, l, shown, widestLine(fm, shown) - 1, room.width() - 2 * l->margin());
        }
        checkContrast(top, l, l->palette().color(l->foregroundRole()), shown);
        checkDrawn(top, l);
    }

    // A label's text leaves at least a few pixels apart from the colour behind it: one that
    // draws nothing (painted over by its own control, or in its background's colour) is
    // checked in the window's picture, as the user sees it.
    void checkDrawn(QWidget* top, QLabel* l) {
        if (!l->isEnabled() || plain(l->text()).trimmed().isEmpty()) return;
        if (m_stackedAway.contains(l)) return;
        const QRect area = textArea(l).intersected(m_shot.rect());
        if (area.width() < 3 || area.height() < 3) return;
        const QColor back = backgroundIn(m_shot, area);
        int inked = 0;
        for (int y = area.top(); y <= area.bottom() && inked < 3; ++y)
            for (int x = area.left(); x <= area.right() && inked < 3; ++x) {
                const QColor p = QColor::fromRgb(m_shot.pixel(x, y));
                if (qAbs(p.red() - back.red()) + qAbs(p.green() - back.green()) +
                        qAbs(p.blue() - back.blue()) >
                    60)
                    ++inked;
            }
        if (inked < 3)
            add(where(top, l), QString("\"%1\" draws no pixel of its text").arg(plain(l->text())));
    }

    // A disabled control's grey is the platform's own sign of it.
    void checkContrast(QWidget* top, QWidget* c, const QColor& fore, const QString& text,
                       QColor back = QColor()) {
        if (!c->isEnabled()) return;
        // A title's drop shadow is drawn faint on purpose, under the title that reads.
        if (c->objectName() == QLatin1String("lblShadow")) return;
        if (!back.isValid()) back = backgroundOf(c);
        const double ratio = contrast(fore, back);
        if (ratio < 1.5 || (luminance(back) > 0.5 && ratio < 2.0))
            add(where(top, c),
                QString("\"%1\" in %2 on %3 cannot be read").arg(text, fore.name(), back.name()));
    }
};

bool waitFor(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QList<QPointer<QWidget>> visibleTops() {
    QList<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->objectName().isEmpty()) tops << w;
    return tops;
}

// The windows the studio's own buttons open.
const char* const kStudioOpeners[] = {"cmdPlaylists", "cmdPackets",        "cmdProblems",
                                      "cmdRDS",       "cmdInstantJingles", "cmdBrowser",
                                      "cmdAutoPilot", "cmdLiveAssist"};
// Windows reached through a button of another window.
const std::pair<const char*, const char*> kInnerOpeners[] = {
    {"frmPlaylistIndex", "cmdEdit"},
    {"frmPlaylistIndex", "lblSeePlaylistSchedules"},
    {"frmBlocks", "cmdEditClock"},
    {"frmBlocks", "cmdNewClock"},
};
// The pages of the control panel.
const char* const kControlPanelPages[] = {"imgGeneral", "imgDatabases", "imgScheduling",
                                          "imgUtilities", "imgOptions"};

// The window manager's close (the title bar's X, Alt+F4): the window system's close event to the
// window's platform window, which closes the widget as a close from outside does.
void closeByWindowManager(QWidget* window) {
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QObject* target = window->windowHandle();
    QApplication::instance()->notify(target ? target : window, &event);
}

}  // namespace

// The program started on the demo station's rows under the shipped pack, on the screen the
// test runs on; every message box is answered (and its text kept), and the program ends and is
// cleared afterwards.
class WindowSweep : public ::testing::Test {
protected:
    void SetUp() override {
        before = startupServices();
        ASSERT_TRUE(QFileInfo(folder.file("Language Packs/English.bnl")).isFile());
        // The demo station's rows, so that lists show what a station holds (dates, categories,
        // clocks, playlists); its properties records go, the windows open on the defaults.
        QString demoError;
        ASSERT_TRUE(test::LayOutDemoStation(mainDatabasePath(folder.path()), folder.path(),
                                            QStringLiteral(BRIVON_MAKE_DEMO),
                                            QStringLiteral(BRIVON_DEMO_ROWS), &demoError))
            << demoError.toStdString();
        for (const QString& f : QDir(folder.file("Databases")).entryList({"*.dat"}, QDir::Files))
            QFile::remove(folder.file("Databases/" + f));
        test::TestEnvironment::clearSettings();
        App::setPath(folder.path());
        screenSize = QGuiApplication::primaryScreen()->size();
        setScreenProbe([size = screenSize] { return ScreenInfo{size, 96}; });
        ProgramSettings::saveSetting(
            QStringLiteral("Brivon Tessaron One"), QStringLiteral("Language"),
            QStringLiteral("Show Select Language"), QStringLiteral("FALSE"));
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            boxes << r.text;
            return r.buttons == MsgButtons::Ok ? kMsgOk : kMsgNo;
        });
        setProgramEndHandler([](int) {});
        WireStudioProgram();
        Main();
        ASSERT_FALSE(ProgramEnded()) << StepLineHistory().join("\n").toStdString() << "\n"
                                     << boxes.join("\n").toStdString();
        ASSERT_GT(LanguageDictionary::instance().count(), 1000) << "the shipped pack is loaded";
    }

    void TearDown() override {
        // The studio unloads while the engine's players it stops still stand.
        QPointer<QWidget> studioWindow;
        if (onair::frmStudio::loaded()) studioWindow = onair::frmStudio::instance();
        TerminateProgram(true, false);
        StopListeningForLaterInstances();
        closeAllConnections();
        settle();
        delete studioWindow.data();
        settle();
        // The rest, but windows that another window owns and deletes itself.
        test::deleteTopLevelWindows([](const QWidget* w) {
            return test::isProgramWindow(w) &&
                   !w->objectName().startsWith(QLatin1String("frmWait"));
        });
        startupServices() = before;
        setScreenProbe({});
        setMessageBoxPresenter({});
        setProgramEndHandler({});
        ResetProgramEnded();
        CurrentStationPath().clear();
        App::setPath(QString());
    }

    test::TempProgramFolder folder;
    QSize screenSize;
    QStringList boxes;
    StartupServices before;
};

TEST_F(WindowSweep, EveryWindowShowsWholeOnTheScreenUnderTheShippedPack) {
    Sweep sweep;
    // Every modal dialog that shows on the way is checked and then closed, so that the sweep
    // goes on.
    QSet<QWidget*> sweptModals;
    QTimer modals;
    modals.setInterval(10);
    QObject::connect(&modals, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible()) return;
        if (!sweptModals.contains(m)) {
            sweptModals.insert(m);
            sweep.check(m);
        }
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    modals.start();

    QSet<QWidget*> standing;
    for (const QPointer<QWidget>& w : visibleTops()) {
        standing.insert(w);
        sweep.check(w);
    }
    // Checks the windows an action showed, then closes them.
    auto sweepAfter = [&](const QString& what, const std::function<void()>& act) {
        boxes.clear();
        act();
        settle();
        for (const QPointer<QWidget>& w : visibleTops()) {
            if (!w || standing.contains(w)) continue;
            sweep.check(w);
        }
        for (const QPointer<QWidget>& w : visibleTops())
            if (w && !standing.contains(w)) w->close();
        settle();
        for (const QString& b : boxes)
            if (b.contains(QLatin1String("not available in this build")))
                sweep.defects << what + ": " + b;
    };

    frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
    for (const char* page : kControlPanelPages) {
        panel->show();
        panel->clickLink(QLatin1String(page));
        settle();
        sweep.check(panel);
    }
    panel->hide();
    standing.remove(panel);

    const QStringList windows = ShellJumps::windows();
    EXPECT_GE(windows.size(), 10) << windows.join(' ').toStdString();
    for (const QString& window : windows) {
        if (window == QLatin1String("frmStudio")) continue;
        sweepAfter(window, [&] { ShellJumps::open(window); });
    }

    // Windows that open from a button of another: the window first, then its button.
    for (const auto& [window, button] : kInnerOpeners) {
        sweepAfter(QString("%1.%2").arg(QLatin1String(window), QLatin1String(button)), [&] {
            ShellJumps::open(QLatin1String(window));
            settle();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == QLatin1String(window))
                    if (auto* b = top->findChild<QAbstractButton*>(QLatin1String(button))) {
                        // The button works on a list's chosen row: the first one.
                        for (ui::DataGrid* g : top->findChildren<ui::DataGrid*>())
                            if (g->isVisible() && g->rowCount() > 0 && g->currentPosition() == 0)
                                g->setCurrentPosition(1);
                        b->click();
                        settle();
                    }
        });
    }

    ShellJumps::open(QStringLiteral("frmStudio"));
    settle();
    onair::frmStudio* studio = onair::frmStudio::instance();
    ASSERT_NE(studio, nullptr);
    ASSERT_TRUE(waitFor([studio] { return studio->isVisible(); }));
    settle();
    sweep.check(studio);
    // The first layout is made for the size the screen gives the window: the wide-screen
    // layout (its ">" button) on a screen wider than 1024, and the studio down to the bottom.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(studio->frameGeometry()));
    EXPECT_TRUE(studio->isMaximized());
    EXPECT_EQ(studio->cmdExpandStudio->isVisible(), available.width() > 1024);
    EXPECT_EQ(studio->frStudioHost->geometry().bottom(), studio->height() - 1);
    standing.insert(studio);
    // The find panel with the database browser, in each of its views.
    studio->runCommand("cmdChange");
    settle();
    sweep.check(studio);
    QWidget* finder = studio->findChild<QWidget*>(QStringLiteral("bnPlaylistEditor"));
    EXPECT_NE(finder, nullptr);
    if (finder)
        for (const char* tab :
             {"cmdJingles", "cmdSpots", "cmdSweepers", "cmdEvents", "cmdFiles", "cmdSongs"}) {
            auto* button = finder->findChild<QAbstractButton*>(QLatin1String(tab));
            ASSERT_NE(button, nullptr) << tab;
            button->click();
            settle();
            sweep.check(studio);
        }
    // A picture of the whole screen with the on-air screen on it, to be looked at.
    if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString("%1/frmStudio-%2x%3.png")
                                                                 .arg(dir)
                                                                 .arg(screenSize.width())
                                                                 .arg(screenSize.height()));
    // The finder gives the centre back; then the monitor panel and the song analysis beside a
    // song's deck row, each row in turn (the panels follow the row), and the studio's palette.
    studio->bnPlaylistEditor_Exit();
    settle();
    {
        // Three of the demo's songs after what the running order holds.
        db::Query songs(MainConnection(),
                        QStringLiteral("SELECT AUID FROM snDatabase ORDER BY AUID LIMIT 3"));
        ASSERT_TRUE(songs.exec()) << songs.error().toStdString();
        onair::StudioEngine& engine = studio->engine();
        while (songs.next()) {
            int end = 1;
            while (end < engine.Decks().rows() - 1 && !engine.Decks().isEmpty(end)) ++end;
            onair::StudioEngine::DeckItem song;
            song.kind = onair::kSong;
            song.recordId = songs.value(0);
            song.askAutoCue = false;
            engine.insertAt(end, song);
        }
        studio->UpdateDecks(false);
        settle();
    }
    QList<ui::EnhancedButton*> songRows;
    for (auto* b : studio->frStudioHost->findChildren<ui::EnhancedButton*>("cmdHotPlay")) {
        const int deck = b->caption().toInt();
        if (b->isVisible() && deck > 0 &&
            studio->engine().Decks().whole(onair::Kind, deck) == onair::kSong)
            songRows << b;
    }
    EXPECT_FALSE(songRows.isEmpty()) << "the demo's running order holds songs";
    for (const char* tab : {"cmdMonitor", "cmdInfo"}) {
        studio->runCommand(tab);
        settle();
        for (ui::EnhancedButton* row : songRows) {
            studio->pic_Click(row->property("DeckBox").toInt());
            settle();
            sweep.check(studio);
        }
    }
    studio->cmdExitPlaylist_Click();
    studio->cmdMonitorOut_Click();
    settle();
    // The relay's panel, as the rebroadcast mode shows it.
    studio->showRebroadcaster(true);
    settle();
    sweep.check(studio);
    if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString("%1/frmStudio-relay-%2x%3.png")
                                                                 .arg(dir)
                                                                 .arg(screenSize.width())
                                                                 .arg(screenSize.height()));
    studio->showRebroadcaster(false);
    settle();
    studio->runCommand("cmdInstantJingles");
    settle();
    sweep.check(studio);
    if (auto* exitPalette = studio->findChild<QAbstractButton*>("cmdExitInstants"))
        exitPalette->click();
    settle();
    // The expanded studio, on a screen wide enough for it: the extra panel beside the centre,
    // each of its pages (its own palette first); then the studio as it was.
    if (studio->cmdExpandStudio->isVisible() && studio->width() * 15 >= 19200) {
        studio->cmdExpandStudio_Click();
        settle();
        EXPECT_TRUE(studio->ctlExtraStudio->isVisible());
        sweep.check(studio);
        for (const char* page : {"cmdPlaylists", "msgDirectFile", "cmdInstantJingles"}) {
            auto* button = studio->ctlExtraStudio->findChild<QAbstractButton*>(page);
            ASSERT_NE(button, nullptr) << page;
            button->click();
            settle();
            sweep.check(studio);
        }
        if (const QString dir = qEnvironmentVariable("BRIVON_PICTURES_DIR"); !dir.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString("%1/frmStudio-expanded-%2x%3.png")
                    .arg(dir)
                    .arg(screenSize.width())
                    .arg(screenSize.height()));
        studio->cmdExpandStudio_Click();
        settle();
        EXPECT_FALSE(studio->ctlExtraStudio->isVisible());
    }
    for (const char* button : kStudioOpeners)
        sweepAfter(QString("frmStudio.") + button, [&] { studio->runCommand(button); });
    modals.stop();

    std::printf("Window sweep at %dx%d: %d windows, %lld defects\n", screenSize.width(),
                screenSize.height(), int(sweep.seenWindows.size()),
                static_cast<long long>(sweep.defects.size()));
    // The defects still open are listed, one a line, in WindowSweepOpen.txt: a new defect fails
    // the case, and so does a listed one that is gone (the list only ever shrinks).
    QStringList open;
    QFile list(QStringLiteral(BRIVON_SOURCE_DIR "/tests/apps/WindowSweepOpen.txt"));
    if (list.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(list.readAll()).split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#')) open << line.trimmed();
    QStringList fresh;
    for (const QString& d : sweep.defects) {
        std::printf("  %s\n", qPrintable(d));
        if (!open.contains(d)) fresh << d;
    }
    QStringList gone;
    for (const QString& d : open)
        if (!sweep.defects.contains(d)) gone << d;
    EXPECT_TRUE(fresh.isEmpty()) << "new defects:\n" << fresh.join('\n').toStdString();
    EXPECT_TRUE(gone.isEmpty()) << "mended, take them off WindowSweepOpen.txt:\n"
                                << gone.join('\n').toStdString();
}

// Each link of the control panel that hides the panel for its window: that window closed by the
// window manager leaves a window of the program on the screen, the panel.
TEST_F(WindowSweep, EveryWindowThatHidesTheControlPanelShowsItAgainWhenTheWindowManagerClosesIt) {
    QTimer modals;  // a question on the way is answered no
    modals.setInterval(10);
    QObject::connect(&modals, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    modals.start();
    // The panel's links: the pictures of its pages' entries, each named by its title.
    QStringList links;
    for (QLabel* l : frmGen_ControlPanel::instance()->findChildren<QLabel*>())
        if (l->property("LinkTitle").isValid()) links << l->objectName();
    links.sort();
    QStringList hiding;
    for (const QString& link : links) {
        // A window may have had the program load a fresh panel (a restart after a reset).
        frmGen_ControlPanel* panel = frmGen_ControlPanel::instance();
        panel->show();
        settle();
        QSet<QWidget*> before;
        for (const QPointer<QWidget>& w : visibleTops()) before.insert(w);
        panel->clickLink(link);
        settle();
        QList<QPointer<QWidget>> opened;
        for (const QPointer<QWidget>& w : visibleTops())
            if (w && !before.contains(w) && test::isProgramWindow(w)) opened << w;
        if (panel->isVisible()) {  // a link that keeps the panel
            for (const QPointer<QWidget>& w : opened)
                if (w) w->close();
            settle();
            continue;
        }
        QStringList names;
        for (const QPointer<QWidget>& w : opened) names << w->objectName();
        hiding << link + " -> " + names.join(',');
        EXPECT_FALSE(opened.isEmpty()) << link.toStdString() << " hid the panel and showed nothing";
        for (const QPointer<QWidget>& w : opened)
            if (w && w->isVisible()) closeByWindowManager(w);
        const auto programShows = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && test::isProgramWindow(w)) return true;
            return false;
        };
        EXPECT_TRUE(waitFor(programShows, 10000))
            << link.toStdString() << ": " << names.join(',').toStdString()
            << " closed by the window manager left no window of the program on the screen";
        // Whatever else stayed (a window that went to another) goes, so that the next link
        // starts from the panel alone.
        for (const QPointer<QWidget>& w : visibleTops())
            if (w && w != panel && test::isProgramWindow(w)) w->close();
        settle();
    }
    modals.stop();
    std::printf("Windows that hide the control panel:\n  %s\n", qPrintable(hiding.join("\n  ")));
    // The databases, scheduling, options and utilities pages hide the panel for their windows.
    EXPECT_GE(hiding.size(), 15) << hiding.join('\n').toStdString();
}
