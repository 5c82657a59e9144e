#pragma once
// The encoders that are driven by windows of their own: model 7 (the unit protocol), 10 (the
// data-block panel) and 11 (the ON-RDS driver). The engine opens, feeds and closes them through
// this seam; the windows that fill a member register it. An empty member is a driver this build
// does not have: the engine takes the link-failure road and writes
// "<model>: Not Available In This Build" once to the debug file.

#include <QString>
#include <functional>

namespace brivon::rds {

struct RdsDriver {
    // Opens the driver on serial port n (1 = COM1); false when it could not.
    std::function<bool(int comPort)> open;
    // Sends one PS text of 8 characters; false when the encoder did not take it.
    std::function<bool(const QString& ps)> sendPS;
    std::function<void()> close;
    // Shows the driver's window (the settings window's "Properties").
    std::function<void()> show;
};

struct RdsDriverServices {
    RdsDriver unitProtocol;  // model 7
    RdsDriver rdsMax;        // model 10
    RdsDriver onRds;         // model 11
};

RdsDriverServices& rdsDriverServices();

}  // namespace brivon::rds
