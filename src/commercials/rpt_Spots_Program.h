#pragma once
// The printed list of the campaigns running between two dates, under status, category, ad
// company and media shop filters: one block per campaign with its details, the broadcasts
// programmed within the range, its days in the range and its files. One instance, reused.

#include <QList>
#include <QString>
#include <memory>

#include "platform/OleDate.h"
#include "platform/ui/Report.h"

namespace brivon {

struct SpotRow {
    QString SpotTitle;
    QString DateStart;
    QString SpotClient;
    QString SpotMediaHouse;
    QString SpotAdCompany;
    QString SpotBroadcasts;
    QString SpotList;
};

class rpt_Spots_Program {
public:
    rpt_Spots_Program();
    ~rpt_Spots_Program();

    // status: 0..3, or kStatusActiveAndOutdated; 0 filters mean every row.
    void GetData(OleDate StartDate, OleDate EndDate, double Category, double AdCompany,
                 double MediaShop, double Status);

    ui::Report& report() { return *m_report; }
    const QList<SpotRow>& rows() const { return m_rows; }
    QString caption(const QString& control);

private:
    std::unique_ptr<ui::Report> m_report;
    QList<SpotRow> m_rows;
    int m_cursor = 0;
};

}  // namespace brivon
