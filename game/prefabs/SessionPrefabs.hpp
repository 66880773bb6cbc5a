// The session's template, registered in engine::PrefabCatalogue:
// "GameManager", the session controller with the designer's values of
// data/session/session.json (its level lists name the assets of levels/).
// The level assets name guards and power-ups, so the character and pickup
// templates are registered first.
#pragma once

namespace game {

struct SessionData;

void RegisterSessionPrefabs();

// session.json with its levels, loaded on first use; throws a DataError on
// bad data.
const SessionData& DefaultSessionData();

}  // namespace game
