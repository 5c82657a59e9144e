/*
 * Each override appends an entry to one ordered list and sets the state fields of its base
 * directly, so a test can check both the order of the studio's requests and the pipe, device and
 * playing flags they lead to, without a sound device being opened.
 */
#pragma once
// A rebroadcaster that records what the studio asked of it and keeps the state it would report.

#include <QStringList>

#include "onair/engine/Rebroadcaster.h"

namespace brivon::test {

struct RelayDouble : onair::Rebroadcaster {
    QStringList calls;
    void InitControl(quint32) override { calls << "InitControl"; }
    qint16 PrepaireForRebroadcast(const QString& type, const QString& device) override {
        calls << "Prepaire " + type + " " + device;
        CurrentPipe = type;
        CurrentDeviceOrURL = device;
        Initializing = false;
        return 0;
    }
    void StartPlayback(int fadeMs) override {
        calls << QString("StartPlayback %1").arg(fadeMs);
        FullyPlaying = true;
        AudioPresent = 1;
    }
    void StopPlayback(int fadeMs) override {
        calls << QString("StopPlayback %1").arg(fadeMs);
        FullyPlaying = false;
    }
    void DisconnectFromSource() override {
        calls << "Disconnect";
        CurrentPipe.clear();
        CurrentDeviceOrURL.clear();
        FullyPlaying = false;
        AudioPresent = 0;
    }
    void CloseDownControl() override { calls << "CloseDown"; }
    // Leaves two entries in the list, its own and then the "Disconnect" of the call below, which
    // resets the state.
    void DiscoennectAndCloseDown() override {
        calls << "DisconnectAndCloseDown";
        DisconnectFromSource();
    }
};

}  // namespace brivon::test
