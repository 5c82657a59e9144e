#pragma once
// What an engine's owner hands it when it makes it: the only parts of the program the engine
// reaches. The air's engine gets the program's services, its window and the program's logs
// folder; the preview studio's gets services, a view and a policy of its own, so that nothing it
// does reaches the station. UI thread only, like the engine.

#include <QString>

namespace brivon::onair {

class EnginePolicy;
class StudioView;
struct OnAirServices;

struct EngineContext {
    // The subsystems the engine calls; none: an empty set of its own (every subsystem absent).
    // They outlive the engine.
    OnAirServices* services = nullptr;
    // Where it shows its state until its window registers itself (StudioEngine::setView); none:
    // nothing is shown.
    StudioView* view = nullptr;
    // Where a previewing engine plays by other rules than the air (EnginePolicy.h); none: the
    // air's. It outlives the engine.
    EnginePolicy* policy = nullptr;
    // An engine that previews (a playlist editor's, the preview studio's) plays its decks on its
    // own players as the air would, but tells the station nothing: no as-played logs, no RDS, no
    // now-on-air export, no scheduler logs, no refill from the schedule, no relay control.
    bool preview = false;
    // The station's logs folder its as-played text logs go to (LogsPath, ending in "/"); empty:
    // the program's.
    QString logsFolder{};
};

}  // namespace brivon::onair
