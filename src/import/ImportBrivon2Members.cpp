#include "import/ImportDatabases.h"

namespace brivon::ImportDatabases {

AreaImporter ImportBrivon2Spots = nullptr;
AreaImporter ImportBrivon2FollowUps = nullptr;
AreaImporter ImportBrivon2Playlists = nullptr;

}  // namespace brivon::ImportDatabases
