/*
 * Puts the process-wide settings, hooks and databases that the settings window works on into a
 * known state for one case and takes them back afterwards. SetUp fills the global records, saves
 * them under a registry root of its own and replaces the message box presenter and two startup
 * services with lambdas that write into the fixture's members. A case changes and saves the
 * records first, then calls open(), queues answers and reads the collected messages and counts.
 * Modal dialogs are answered by a timer that has to be armed before the blocking call.
 */
#pragma once
// The settings window on a fresh station: a program folder with copies of the shipped main
// database and station list open, the installation's default records saved to its files, message
// boxes answered by the case and collected, and the restart and the studio's calls counted
// instead of run.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <functional>

#include "core/CRegistry.h"
#include "core/MessageBoxes.h"
#include "core/Windows.h"
#include "data/RetrievalFixture.h"
#include "settings/frmGen_Properties.h"
#include "shell/ShellJumps.h"
#include "shell/StartupServices.h"

namespace brivon::test {

class PropertiesFixture : public RetrievalFixture {
protected:
    void SetUp() override {
        RetrievalFixture::SetUp();
        ASSERT_TRUE(
            StationsConnection().open(stationsListPath(m_folder.path()), uiConnectionOptions()))
            << StationsConnection().lastError().toStdString();
        // Taken before the defaults overwrite the record, so that the log path and error setting
        // left by RetrievalFixture outlast setGeneralDefaults.
        const GeneralPropertiesRecord fixture = GenProperties;
        setGeneralDefaults(GenProperties);
        setStudioDefaults(StudioProperties);
        setLocalDefaults(LocalProperties);
        GenProperties.LogsPath = fixture.LogsPath;
        GenProperties.SuppressErrors = fixture.SuppressErrors;
        TestEnvironment::clearSettings();
        m_root = RegistryRootKey();
        // The root is switched before SaveProperties, so the defaults land under this key; the
        // earlier root waits in m_root for TearDown.
        setRegistryRootKey(QStringLiteral("Software\\Brivon Tessaron\\InstanceFolders\\TEST"));
        ASSERT_TRUE(SaveProperties());
        setMessageBoxPresenter([this](const MessageBoxRequest& r) {
            m_messages << r.text;
            // One answer is used up per box, from the front; an empty list answers kMsgOk, so
            // {kMsgNo} refuses the first box and accepts a second.
            return m_answers.isEmpty() ? kMsgOk : m_answers.takeFirst();
        });
        for (const char* key :
             {"YouMustRestartLanguage", "msgSysDriver", "msgRestartAudio", "msgSetDefaultVolume",
              "msgCoversionOK", "msgDefaultVolumeNotNumber", "msgSetDefaultVolumeFailed",
              "ConnectionOK", "ConnectionFalse", "StationName", "StationPath", "Computer",
              "Comments", "CustomSongLogTitle", "cmdCustomizeSpecialSongsOutput2"})
            LanguageDictionary::instance().add(key, bracket(key));
        m_services = startupServices();
        startupServices().getStations = [this] { ++m_stationRefills; };
        startupServices().checkVoiceTrackFolders = [this] { ++m_voiceFolderChecks; };
    }
    void TearDown() override {
        // Windows go first, and their posted deletes are delivered here, while the hooks and the
        // station list they may still use are in place.
        UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellJumps::clear();
        startupServices() = m_services;
        setMessageBoxPresenter({});
        TestEnvironment::clearSettings();
        setRegistryRootKey(m_root);
        StationsConnection().close();
        RetrievalFixture::TearDown();
    }

    // The window with the restart and the studio's calls counted.
    frmGen_Properties* open() {
        frmGen_Properties* w = frmGen_Properties::instance();
        w->terminateProgram = [this](bool closeStudio, bool restart) {
            // Both flags are written as 0 or 1, so closing the studio with a restart is recorded
            // as "1,1".
            m_restarts << QStringLiteral("%1,%2").arg(closeStudio).arg(restart);
        };
        w->loadStudioLogo = [this] { ++m_logoLoads; };
        w->setMonitorBuffers = [this] { ++m_monitorSetUps; };
        return w;
    }
    static void flushUnloads() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs `act` once `find` answers a visible window (modal dialogs open after the caller has
    // let pending events run).
    static void whenVisible(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
            QWidget* w = find();
            if (!w || !w->isVisible()) return;
            // Stopped before act runs, because act may enter another event loop, in which a timer
            // still running would fire again.
            timer->stop();
            timer->deleteLater();
            act(w);
        });
        timer->start();
    }
    template <class D>
    static void nextDialog(std::function<void(D*)> act) {
        // Another kind of modal widget casts to null and the timer keeps waiting, so the
        // static_cast below only ever meets a D.
        whenVisible([] { return qobject_cast<D*>(QApplication::activeModalWidget()); },
                    [act](QWidget* w) { act(static_cast<D*>(w)); });
    }

    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the saved setting, not GenProperties; the default "-" tells a value that is missing
    // from one that is empty.
    QString generalValue(const char* name, const QString& missing = QStringLiteral("-")) {
        return SettingsRegistry()
            .GetValue(RegistryRootKey() + "\\General Properties", QLatin1String(name), missing)
            .toString();
    }
    void setGeneralValue(const char* name, const QString& value) {
        SettingsRegistry().SetValue(RegistryRootKey() + "\\General Properties", QLatin1String(name),
                                    value);
    }
    QStringList takeMessages() {
        QStringList m = m_messages;
        m_messages.clear();
        return m;
    }

    QStringList m_messages;
    QList<int> m_answers;
    QStringList m_restarts;
    int m_logoLoads = 0;
    int m_monitorSetUps = 0;
    int m_stationRefills = 0;
    int m_voiceFolderChecks = 0;

private:
    StartupServices m_services;
    QString m_root;
};

}  // namespace brivon::test
