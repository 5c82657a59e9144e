#pragma once
// What a coming commercial break of the studio's events list will play: its spots in running
// order with the file alias of each, the packet's exact start and its lengths. The studio window
// hands over its events through the source below, opens the window on an event's ID, shows it
// modally when LoadEventAnalysis answers true and unloads it afterwards. Nothing is written.

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <functional>

#include "core/CAnchors.h"
#include "platform/ui/EnhancedButton.h"

namespace brivon {

class NextEventsRecordset;

class frmStudio_EventsDescription : public QDialog {
    Q_OBJECT
public:
    frmStudio_EventsDescription();
    static frmStudio_EventsDescription* instance();
    static bool loaded();

    // The studio's list of coming events; the previewer copies what it needs and never moves it.
    using NextEventsSource = std::function<const NextEventsRecordset*()>;
    static void setNextEventsSource(NextEventsSource source);

    // False only for an event of the list that is not a commercial break.
    bool LoadEventAnalysis(qint64 EventID);

    QLabel* lblEventPreviewer;
    QLabel* Stoixeia;
    QLabel* lblEventAnalysisSubtitle;
    QListWidget* lstEvents;
    QLabel* lblSpotsPacket;
    ui::EnhancedButton* cmd_OK;

private:
    CAnchors m_anchors;
};

}  // namespace brivon
