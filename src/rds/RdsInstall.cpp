#include "rds/RdsInstall.h"

#include "onair/engine/OnAirInstall.h"
#include "onair/engine/OnAirServices.h"
#include "onair/engine/StudioEngine.h"
#include "rds/RdsEngine.h"

namespace brivon::rds {

void InstallRds() {
    RdsEngine& engine = rdsEngine();
    engine.showStudioLabel = [](const QString& text) {
        onair::studioEngine().view().showOnAirRDS(text);
    };
    engine.studioPaused = [] { return onair::studioEngine().OnAirPaused; };
    auto& s = onair::onAirServices().rds;
    s.InitilizePlRDS = [](const QString& value, qint32 kind, double id, const QString& artist,
                          const QString& title) {
        rdsEngine().InitilizePlRDS(value, kind, id, artist, title);
    };
    s.LoadRDS = [] { rdsEngine().LoadRDS(); };
    s.cmdOnLine_Click = [] { rdsEngine().cmdOnLine_Click(); };
    s.Localize = [](QString& text) { return rdsEngine().Localize(text); };
    s.UpdateList = [] { rdsEngine().UpdateList(); };
    s.FindProperHour = [] { rdsEngine().FindProperHour(); };
}

}  // namespace brivon::rds
