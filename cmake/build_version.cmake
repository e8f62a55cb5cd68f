# The second line of --version of tavo and tavo-nec: the project's version and the commit the
# build was configured from, where it is known.
find_package(Git QUIET)
set(tavo_commit "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --abbrev=10
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE tavo_commit
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(tavo_commit STREQUAL "")
  set(tavo_build_version "Build ${PROJECT_VERSION}")
else()
  set(tavo_build_version "Build ${PROJECT_VERSION}, Stand ${tavo_commit}")
endif()
