#pragma once
// Plugs the RDS text service into the studio program: the on-air engine's RDS calls (the item on
// air, the start-up load, the stop of all playout, the letter replacements and the programme
// reload of the database import) and the studio's link label and pause.

namespace brivon::rds {

void InstallRds();

}  // namespace brivon::rds
