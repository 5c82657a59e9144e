#pragma once
// "Broadcast Statistics": how often each song of the songs index's list was broadcast, between
// two days (the whole last day included) or over the whole history, ranked by count, with a
// text export ("Top Broadcasts"). The index fills it (LoadRecordsetToCalculate) and hides while
// it is shown; OK and the close box bring the index back and unload it. A double click opens
// one song's broadcast times. UI thread only.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>
#include <functional>

#include "core/CAnchors.h"
#include "data/Recordset.h"
#include "platform/OleDate.h"

namespace brivon {

namespace ui {
class DataGrid;
}

class frmSongs_Statistics : public QWidget {
    Q_OBJECT
public:
    frmSongs_Statistics();
    static frmSongs_Statistics* instance();
    static bool loaded();

    // One song of the working list; Broadcasts -1 until counted.
    struct Row {
        qint64 id = 0;
        QString artist;
        QString title;
        qint64 broadcasts = -1;
    };

    // The songs of `songs` (AUID, the artist first and the title second), in its order.
    void LoadRecordsetToCalculate(Recordset songs, const QString& filter);
    QVector<Row> CreateMusicDataRS() const { return {}; }
    void FillCombos() {}

    void cmdToday_Click();
    void cmdLast7Days_Click();
    void cmdLast30Days_Click();
    void cmdSelectStart_Click();
    void cmdSelectExpire_Click();
    void cmdCalculate_Click();
    void cmdTextExport_Click();
    void cmdOK_Click();
    void grdCalc_DblClick(int position);
    // The export's text, lines ended by CR LF.
    QString exportText() const;

    const QVector<Row>& rows() const { return m_rows; }

    // The pickers (tests answer them): a day (empty when cancelled) and a file to save (empty
    // when cancelled).
    using DayPicker = std::function<QVariant(OleDate initial, OleDate earliest)>;
    using SavePicker =
        std::function<QString(QWidget* parent, const QString& folder, const QString& name)>;
    static void setDayPicker(DayPicker picker);
    static void setSavePicker(SavePicker picker);

    QLabel* lblBrivonStatisticsCalculator;
    QLabel* lblFilterString;
    QRadioButton* optCalculateBetweenDates;
    QRadioButton* optCalculateSinceStart;
    QLineEdit* txtStarts;
    QPushButton* cmdSelectStart;
    QLineEdit* txtExpires;
    QPushButton* cmdSelectExpire;
    QPushButton* cmdToday;
    QPushButton* cmdLast7Days;
    QPushButton* cmdLast30Days;
    QPushButton* cmdCalculate;
    ui::DataGrid* grdCalc;
    QLabel* lblCalculationDates;
    QPushButton* cmdTextExport;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setStart(const QDate& day);
    void setEnd(const QDate& day);
    void showRows();
    // The counted period from the date boxes' texts: [first, after); false when unreadable.
    bool period(OleDate* first, OleDate* after) const;

    CAnchors m_anchors;
    QVector<Row> m_rows;
};

}  // namespace brivon
