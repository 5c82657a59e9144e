/*
 * Holds the one shared PlaylistServices object, created at its first use.
 */
#include "playlists/PlaylistServices.h"

namespace brivon::playlists {

PlaylistServices& playlistServices() {
    static PlaylistServices services;
    return services;
}

}  // namespace brivon::playlists
