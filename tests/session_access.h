// The session's project as tests set it up: a route of a given shape, a rate or a frame
// count that no control makes in one step. The front ends change it through the session's
// verbs only (the build refuses this name in app/ and cli/).
#pragma once
#include "session/film_session.h"

struct TSessionTestAccess {
  static TProject& Project(TFilmSession& session) { return session.project; }
};
