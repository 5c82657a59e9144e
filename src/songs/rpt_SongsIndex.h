#pragma once
// The printed songs list: artist, title, category, duration and file of each song the songs
// index shows, with the number of songs and the index's filter in the page header. Filled by
// LoadReport from the index's list, then previewed modally owned by the index (or rendered to
// PDF). One report object for the run. UI thread only.

#include <QVector>

#include "data/Recordset.h"
#include "platform/ui/Report.h"

namespace brivon {

class rpt_SongsIndex : public ui::Report {
    Q_OBJECT
public:
    rpt_SongsIndex();
    static rpt_SongsIndex* instance();

    struct Row {
        QString artist;
        QString title;
        QString filename;
        QString category;
        QString duration;
    };

    // False, with nothing prepared, when the list holds no song.
    bool LoadReport(Recordset songs, const QString& filter);
    const QVector<Row>& rows() const { return m_rows; }

private:
    QVector<Row> m_rows;  // the songs, then one empty row that marks the end
    qint64 m_current = 0;
};

}  // namespace brivon
