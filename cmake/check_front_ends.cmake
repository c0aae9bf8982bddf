# The front ends go through the film session, so that a rule they share cannot be written a
# second time: vialu-render reaches the tracer and the timeline only through it, and neither
# front end opens the session's project behind its verbs. Run with -DROOT=<source folder>.
file(GLOB cli_sources "${ROOT}/cli/*.cpp" "${ROOT}/cli/*.h")
file(GLOB app_sources "${ROOT}/app/*.cpp" "${ROOT}/app/*.h")
foreach(source ${cli_sources})
  file(STRINGS "${source}" reaches REGEX "^#include \"(trace|timeline)/")
  if(reaches)
    message(FATAL_ERROR "${source}: ${reaches}: cli/ goes through the film session (session/), not trace/ or timeline/")
  endif()
endforeach()
foreach(source ${cli_sources} ${app_sources})
  file(STRINGS "${source}" opens REGEX "TSessionTestAccess")
  if(opens)
    message(FATAL_ERROR "${source}: ${opens}: the front ends change the project through the session's verbs")
  endif()
endforeach()
