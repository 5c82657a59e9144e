#pragma once
// The settable state of the core, kept for the life of a test: the program folder, the three
// property records, the language dictionary, the path mappings and the station, saved when the
// guard is made and put back when it goes; every handler and hook is emptied then. A fixture holds
// one as its first member, so that no case leaks its settings into the next. Header-only: it is
// included only by tests that link the core.

#include <QString>

#include "core/AccessHook.h"
#include "core/AppInfo.h"
#include "core/EnvironmentChecks.h"
#include "core/ErrorReporter.h"
#include "core/LanguageAndColors.h"
#include "core/LoggingModuleStudio.h"
#include "core/MessageBoxes.h"
#include "core/ProgramEnd.h"
#include "core/Properties.h"
#include "core/Stations.h"
#include "core/StepLine.h"
#include "core/StringManipulation.h"
#include "core/VoiceTrackHelpers.h"
#include "core/frmErrorList.h"
#include "platform/StoredPath.h"

namespace brivon::test {

class CoreGlobals {
public:
    CoreGlobals()
        : m_path(App::path()),
          m_general(GenProperties),
          m_studio(StudioProperties),
          m_local(LocalProperties),
          m_dictionary(LanguageDictionary::instance()),
          m_mappings(StoredPath::mappings()),
          m_stationPath(CurrentStationPath()),
          m_stationComputer(CurrentStationComputer()) {}
    ~CoreGlobals() {
        setErrorWindowHandler({});
        setMessageBoxPresenter({});
        setProgramEndHandler({});
        ResetProgramEnded();
        setProblemsDatabase({});
        setProblemsIndicatorViews({});
        // Problems kept for a database the test never opened would reach the next test's.
        LoggingModuleStudio::ForgetKeptProblems();
        frmErrorList::setDatabase({});
        setPropertiesMessageHandler({});
        setStepLineListener({});
        StringManipulation::setLanguagePackNameProvider({});
        StringManipulation::setCriticalMessageHook({});
        setVoiceRecorderWindow({});
        setAccessCheck({});
        setScreenProbe({});
        CurrentStationComputer() = m_stationComputer;
        CurrentStationPath() = m_stationPath;
        StoredPath::setMappings(m_mappings);
        LanguageDictionary::instance() = m_dictionary;
        LocalProperties = m_local;
        StudioProperties = m_studio;
        GenProperties = m_general;
        App::setPath(m_path);
    }
    CoreGlobals(const CoreGlobals&) = delete;
    CoreGlobals& operator=(const CoreGlobals&) = delete;

private:
    QString m_path;
    GeneralPropertiesRecord m_general;
    StudioPropertiesRecord m_studio;
    LocalPropertiesRecord m_local;
    LanguageDictionary m_dictionary;
    QList<StoredPath::Mapping> m_mappings;
    QString m_stationPath;
    QString m_stationComputer;
};

}  // namespace brivon::test
