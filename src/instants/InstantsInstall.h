#pragma once
// Plugs the instant jingle palette into the program: the instant-jingles editor window frames a
// palette, the control panel's link opens that window, a new log-in reinitialises the studio's
// palette, and the palette's windows end the program through its orderly termination.

namespace brivon {

void InstallInstants();

}  // namespace brivon
