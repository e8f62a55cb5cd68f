# The window front end as a module of its own that the program loads when it chooses the window
# (app/front_end_loader.cpp): a terminal run maps no SDL2 and its libraries (the terminal front
# end, which needs only the C library, is linked into the program). The module keeps its code and
# the C++ runtime to itself and shows one entry point (console/front_end_module.hpp). In the build they lie beside the program;
# installed, in ${CMAKE_INSTALL_LIBDIR}/tavo.
include(GNUInstallDirs)
set(tavo_module_folder ${CMAKE_INSTALL_LIBDIR}/tavo)
function(tavo_front_end_module target file_name entry_source library)
  set_target_properties(${library} tavo_console PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(${target} MODULE ${entry_source})
  target_link_libraries(${target} PRIVATE ${library})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # Bound whole when loaded (the loader asks for lazy binding, for the libraries it brings along).
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,-z,now)
  if(NOT TAVO_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${tavo_module_folder})
endfunction()
