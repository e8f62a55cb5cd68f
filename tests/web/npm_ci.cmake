# Installs the node modules of the lock file in SOURCE into TARGET (npm ci), once for each
# change of the lock file.
file(MAKE_DIRECTORY ${TARGET})
file(SHA256 ${SOURCE}/package-lock.json lock_hash)
if(EXISTS ${TARGET}/installed.sha256)
  file(READ ${TARGET}/installed.sha256 installed_hash)
  if(installed_hash STREQUAL lock_hash AND EXISTS ${TARGET}/node_modules)
    return()
  endif()
endif()
file(COPY ${SOURCE}/package.json ${SOURCE}/package-lock.json DESTINATION ${TARGET})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${TARGET}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci failed (${result})")
endif()
file(WRITE ${TARGET}/installed.sha256 ${lock_hash})
