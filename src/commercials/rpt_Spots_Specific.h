#pragma once
// The two printed reports of one campaign on one layout: its programme (rpt_Spots_Specific: the
// details, the files and the break times of each programmed day) and its actual plays
// (rpt_Spots_Specific_Broadcasted: the days of a period on which it played, with the times).
// A fresh instance per request; GetData fills it, then it is previewed or rendered.

#include <QList>
#include <QString>
#include <memory>

#include "platform/OleDate.h"
#include "platform/ui/Report.h"

namespace brivon {

struct SpotDayLine {
    QString DayDate;
    QString BroadcastTimes;
};

class rpt_Spots_Specific {
public:
    rpt_Spots_Specific();
    virtual ~rpt_Spots_Specific();

    void GetData(double SpotAUID);

    ui::Report& report() { return *m_report; }
    const QList<SpotDayLine>& rows() const { return m_rows; }
    QString caption(const QString& control);

protected:
    // Steps shared by both reports; false when the campaign is gone.
    bool fillCommon(double SpotAUID, bool broadcasted);
    QString fileNumber(const QVariant& fileId) const;

    std::unique_ptr<ui::Report> m_report;
    QList<SpotDayLine> m_rows;
    int m_cursor = 0;
    QHash<qint64, int> m_fileNumbers;
    // From the campaign row.
    qint64 m_order = 0;
    qint64 m_basis = 0;
    double m_starts = 0;
    double m_expires = 0;
    bool m_never = false;
    qint64 m_numberOfSpots = 0;
    double m_cost = 0;
};

class rpt_Spots_Specific_Broadcasted : public rpt_Spots_Specific {
public:
    void GetData(double SpotAUID, OleDate FromDate, OleDate ToDate);
};

}  // namespace brivon
