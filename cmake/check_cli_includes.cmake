# vialu-render reaches the tracer and the timeline only through the film session, so a rule
# it shares with the window cannot be written a second time in cli/. Run with -DFOLDER=cli.
file(GLOB sources "${FOLDER}/*.cpp" "${FOLDER}/*.h")
foreach(source ${sources})
  file(STRINGS "${source}" reaches REGEX "^#include \"(trace|timeline)/")
  if(reaches)
    message(FATAL_ERROR "${source}: ${reaches}: cli/ goes through the film session (session/), not trace/ or timeline/")
  endif()
endforeach()
