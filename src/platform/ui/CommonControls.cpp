/*
 * Provides small form controls and dialog helpers on top of Qt. UpDown pairs two arrow buttons
 * with a text box and treats the box's text as the current number, so typed input counts in the
 * next step. ImageList finds icons by a number from 1 or by key. The remaining functions translate
 * pipe-separated file filters and input masks into Qt's syntax and run the open and save dialogs,
 * which use the translated filters.
 */
#include "platform/ui/CommonControls.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brivon::ui {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        // A held button keeps sending clicked, so the value goes on stepping until release.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFixedWidth(16);
        // The arrows never take the keyboard focus, so it stays in the text box while the user
        // clicks them.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

// The box's text is left as it is; from now on value() reads that text and not m_value.
void UpDown::setBuddy(QLineEdit* buddy) { m_buddy = buddy; }

// Limits given in the wrong order are swapped, because std::clamp requires the lower one first.
// The current value is not adjusted until the next setValue().
void UpDown::setRange(int minimum, int maximum) {
    m_min = std::min(minimum, maximum);
    m_max = std::max(minimum, maximum);
}

// "12 dB" gives 12, "-3.5" gives -3, and a text without leading digits or with a number too large
// for int gives 0. The result is not held to the range: "500" reads as 500 even when the maximum
// is 100.
int UpDown::value() const {
    if (!m_buddy) return m_value;
    // Leading digits with an optional sign, as the number boxes are read everywhere.
    const QString t = m_buddy->text().trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
    bool ok = false;
    const int v = t.left(i).toInt(&ok);
    return ok ? v : 0;
}

// The text is set before the signal goes out, so a receiver that calls value() gets the new
// number. The signal is sent even when the value is unchanged.
void UpDown::setValue(int value) {
    m_value = std::clamp(value, m_min, m_max);
    if (m_buddy) m_buddy->setText(QString::number(m_value));
    emit valueChanged(m_value);
}

void UpDown::stepBy(int steps) {
    // Worked out in long long so that a large value or step cannot overflow before it is limited.
    long long next = (long long)value() + (long long)steps * m_step;
    // Wrapping lands on the opposite end and drops the excess: in the range 0 to 10, a step of 5
    // from 9 gives 0. Without wrapping the clamp below gives 10.
    if (m_wrap) {
        if (next > m_max) next = m_min;
        if (next < m_min) next = m_max;
    }
    setValue(int(std::clamp<long long>(next, m_min, m_max)));
}

// Icons and keys are parallel lists and must grow and empty together. The returned number is the
// new size, which is the icon's position counted from 1.
int ImageList::add(const QIcon& icon, const QString& key) {
    m_icons << icon;
    m_keys << key;
    return int(m_icons.size());
}

QIcon ImageList::icon(int number) const {
    return number >= 1 && number <= m_icons.size() ? m_icons[number - 1] : QIcon();
}

// With duplicate keys the icon added first is found; an unknown key gives a null icon.
QIcon ImageList::icon(const QString& key) const {
    const int i = int(m_keys.indexOf(key));
    return i >= 0 ? m_icons[i] : QIcon();
}

void ImageList::clear() {
    m_icons.clear();
    m_keys.clear();
}

// "Audio (*.wav)|*.wav;*.mp3|All|*.*" becomes "Audio (*.wav *.mp3);;All (*.*)".
QString fileDialogFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList out;
    // Steps through pairs of description and patterns; a last description without patterns is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        // A description that already lists its patterns keeps them once.
        const int bracket = int(name.indexOf(QLatin1Char('(')));
        if (bracket > 0) name = name.left(bracket).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns.simplified());
    }
    // A text without any pair is passed on unchanged, as a filter already in Qt's form.
    if (out.isEmpty() && !pipeFilter.isEmpty()) out << pipeFilter;
    return out.join(QLatin1String(";;"));
}

QString lineEditMask(const QString& mask, QChar prompt) {
    // An empty result means no mask to Qt; adding the prompt part would make it a mask.
    if (mask.isEmpty()) return {};
    // Characters with a meaning of their own in a Qt mask, which need a backslash to stand for
    // themselves.
    static const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
            // In Qt's masks 9 is a required digit and 0 an optional one, so "##/99" with the
            // prompt "_" becomes "99/00;_".
            case '#':
                out += QLatin1Char('9');
                break;
            case '9':
                out += QLatin1Char('0');
                break;
            case '?':
                out += QLatin1Char('A');
                break;
            case 'A':
                out += QLatin1Char('N');
                break;
            case 'a':
                out += QLatin1Char('n');
                break;
            case '&':
                out += QLatin1Char('X');
                break;
            case 'C':
                out += QLatin1Char('x');
                break;
            case '>':
            case '<':
                out += c;
                break;
            // The next character is literal and keeps its backslash only if Qt would read it as a
            // code: "\A" stays "\A", but "\-" becomes "-". A backslash at the very end is dropped.
            case '\\':
                if (i + 1 < mask.size()) {
                    ++i;
                    if (kQtMeta.contains(mask[i])) out += QLatin1Char('\\');
                    out += mask[i];
                }
                break;
            default:
                if (kQtMeta.contains(c)) out += QLatin1Char('\\');
                out += c;
        }
    }
    // Literal semicolons were escaped above, so this one alone introduces the prompt character.
    return out + QLatin1Char(';') + prompt;
}

namespace {

QString runDialog(QWidget* parent, const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, o.title);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QString filter = fileDialogFilter(o.filter);
    if (!filter.isEmpty()) {
        const QStringList filters = filter.split(QLatin1String(";;"));
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; a value outside the list leaves the dialog's own choice.
        if (o.filterIndex >= 1 && o.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters[o.filterIndex - 1]);
        }
    }
    if (!o.initialFolder.isEmpty()) dialog.setDirectory(o.initialFolder);
    // Comes after setDirectory() so that a bare file name is taken within the initial folder.
    if (!o.fileName.isEmpty()) dialog.selectFile(o.fileName);
    if (!o.defaultExtension.isEmpty()) dialog.setDefaultSuffix(o.defaultExtension);
    // Cancelling gives an empty string, which callers can tell from a chosen path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace

QString askOpenFileName(QWidget* parent, const FileDialogOptions& options) {
    return runDialog(parent, options, QFileDialog::AcceptOpen);
}

QString askSaveFileName(QWidget* parent, const FileDialogOptions& options) {
    return runDialog(parent, options, QFileDialog::AcceptSave);
}

}  // namespace brivon::ui
