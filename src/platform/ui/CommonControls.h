#pragma once
// Small adaptations of the common controls that several windows would otherwise repeat; the
// README beside this file says which Qt widget stands in for each control. UI thread only.

#include <QIcon>
#include <QString>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace brivon::ui {

// Up and down arrows that step the number in a separate text box (the buddy). Typed text is not
// limited by them: only the arrows keep to the range.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    void setBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return m_buddy; }
    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setIncrement(int step) { m_step = std::max(1, step); }
    void setWrap(bool wrap) { m_wrap = wrap; }
    int value() const;  // the buddy's number (leading digits), or the arrows' own value
    void setValue(int value);
    void stepBy(int steps);

signals:
    void valueChanged(int value);

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min = 0;
    int m_max = 100;
    int m_step = 1;
    int m_value = 0;
    bool m_wrap = false;
};

// Pictures numbered from 1 and optionally keyed, for trees, grids and buttons.
class ImageList {
public:
    int add(const QIcon& icon, const QString& key = {});  // answers its number
    QIcon icon(int number) const;
    QIcon icon(const QString& key) const;
    int count() const { return int(m_icons.size()); }
    const QVector<QIcon>& icons() const { return m_icons; }
    void clear();

private:
    QVector<QIcon> m_icons;
    QVector<QString> m_keys;
};

// "Audio|*.mp3;*.wav|All|*.*" -> "Audio (*.mp3 *.wav);;All (*.*)".
QString fileDialogFilter(const QString& pipeFilter);
// A mask of '#' digits, '9' optional digits, '?' letters, 'A'/'a' letters or digits, '&'/'C'
// any character and literals (e.g. "##:##") -> the equivalent QLineEdit input mask, with
// `prompt` as the blank character.
QString lineEditMask(const QString& mask, QChar prompt = QLatin1Char('_'));

struct FileDialogOptions {
    QString title;
    QString filter;  // pipe form, as above
    int filterIndex = 1;
    QString initialFolder;
    QString fileName;
    QString defaultExtension;  // without the dot
};
// Both answer the empty string when the user cancels.
QString askOpenFileName(QWidget* parent, const FileDialogOptions& options);
QString askSaveFileName(QWidget* parent, const FileDialogOptions& options);

}  // namespace brivon::ui
