#pragma once
// The group-by strip above a data grid: it shows a prompt ("drag a column header here") and,
// when a header is dragged onto it, groups the grid by that column; the strip's button ends the
// grouping. The elements index and the songs index place one above their grids. UI thread only.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace brivon {

namespace ui {
class DataGrid;
}

class GridGroupStrip : public QFrame {
    Q_OBJECT
public:
    explicit GridGroupStrip(QWidget* parent = nullptr);

    void attach(ui::DataGrid* grid);
    void setPrompt(const QString& prompt);
    QString prompt() const { return m_prompt; }
    // Groups by the column (from 1), as a dropped header does; 0 ends the grouping.
    void groupBy(int column);
    void refresh();  // the strip's text after the grid changed its columns

    QLabel* lblPrompt;
    QPushButton* cmdUngroup;

    static constexpr const char* kMimeType = "application/x-brivon-grid-column";

protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;

private:
    QPointer<ui::DataGrid> m_grid;
    QString m_prompt;
    int m_pressedSection = -1;
};

}  // namespace brivon
