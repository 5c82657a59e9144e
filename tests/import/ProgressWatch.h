#pragma once
// Acting on the imports' progress window from the event loop while an import runs: Cancel
// clicked at a chosen label, and the labels it showed.

#include <QObject>
#include <QStringList>
#include <QtTest/QTest>
#include <QTimer>

#include "import/frmImport_OldVersionProgress.h"

namespace brivon::test {

class ProgressWatch {
protected:
    // Clicks Cancel of the progress window when its label first shows `text` (and its bar
    // `value`, when one is given), at an event point.
    void cancelAt(const QString& text, int value = -1) {
        auto* timer = new QTimer(&m_timers);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, text, value] {
            if (!frmImport_OldVersionProgress::loaded()) return;
            auto* w = frmImport_OldVersionProgress::instance();
            if (w->isVisible() && w->lblImportProgress->text() == text &&
                (value < 0 || w->ProgressBar1->value() == value)) {
                QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
                timer->stop();
            }
        });
        timer->start();
    }
    // Keeps in m_labels every label text the progress window showed at an event point.
    void watchLabel() {
        auto* timer = new QTimer(&m_timers);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            if (!frmImport_OldVersionProgress::loaded()) return;
            const QString t = frmImport_OldVersionProgress::instance()->lblImportProgress->text();
            if (m_labels.isEmpty() || m_labels.last() != t) m_labels.append(t);
        });
        timer->start();
    }

    QStringList m_labels;
    QObject m_timers;
};

}  // namespace brivon::test
