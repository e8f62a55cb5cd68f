# The build for the browser with the system's emscripten (Debian's package): its own CMake
# toolchain, found through em-config, so that no path of the machine is written down here.
find_program(TAVO_EM_CONFIG em-config)
if(NOT TAVO_EM_CONFIG)
  message(FATAL_ERROR "emscripten was not found. It is in the Debian package 'emscripten' "
                      "(scripts/deps test installs it).")
endif()
execute_process(COMMAND ${TAVO_EM_CONFIG} EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE tavo_emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
include(${tavo_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's linker runs JavaScript tools that need the acorn parser. Debian installs it in its
# folder of node modules, which node does not search by itself: the linker is started with
# NODE_PATH naming that folder.
if(NOT DEFINED TAVO_NODE_MODULES)
  set(TAVO_NODE_MODULES "")
  find_program(TAVO_DPKG_QUERY dpkg-query)
  if(TAVO_DPKG_QUERY)
    execute_process(COMMAND ${TAVO_DPKG_QUERY} -L node-acorn OUTPUT_VARIABLE tavo_acorn_files
                    ERROR_QUIET)
    string(REGEX MATCH "[^\n]*/acorn/package\\.json" tavo_acorn_package "${tavo_acorn_files}")
    if(tavo_acorn_package)
      get_filename_component(tavo_acorn_dir ${tavo_acorn_package} DIRECTORY)
      get_filename_component(TAVO_NODE_MODULES ${tavo_acorn_dir} DIRECTORY)
    endif()
  endif()
  set(TAVO_NODE_MODULES "${TAVO_NODE_MODULES}" CACHE PATH "The folder of node modules that holds acorn")
endif()
if(TAVO_NODE_MODULES)
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TAVO_NODE_MODULES})
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${TAVO_NODE_MODULES})
endif()

# The ends of a run are C++ exceptions; emscripten only catches them when every part is built
# with them.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
