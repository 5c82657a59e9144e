#pragma once
// The printed programme of one day's commercial breaks: each break that has spots on the date,
// in break-time order, with its spots in playing order, the packet length, the number of spots
// and the commercials' duration. GetData builds the rows; the report then runs over them.

#include <QList>
#include <QString>
#include <memory>

#include "platform/OleDate.h"
#include "platform/ui/Report.h"

namespace brivon {

struct DailyBreakLine {
    QString BreakTitle;
    QString BreakAnalysis;
    QString BreakFooter;
};

class rpt_Spots_DailyProg {
public:
    rpt_Spots_DailyProg();
    ~rpt_Spots_DailyProg();

    void GetData(OleDate ReportDate);

    ui::Report& report() { return *m_report; }
    const QList<DailyBreakLine>& rows() const { return m_rows; }

private:
    std::unique_ptr<ui::Report> m_report;
    QList<DailyBreakLine> m_rows;
    int m_cursor = 0;
};

}  // namespace brivon
