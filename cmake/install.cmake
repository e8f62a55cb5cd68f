# What `cmake --install` puts where (DESTDIR is honoured), and the Debian package that
# scripts/package builds from it with CPack.

option(TAVO_COMPRESS_DOCS "Install the manual pages and the changelog gzipped, as Debian wants" OFF)
set(TAVO_SCREENSHOT_URL "https://tavo-lpda.example/screens/"
    CACHE STRING "Where the screenshots named in the AppStream metainfo are published")

set(tavo_docs ${CMAKE_SOURCE_DIR}/docs)
set(tavo_staged ${CMAKE_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${tavo_staged})
configure_file(${tavo_docs}/${TAVO_APP_ID}.metainfo.xml.in
               ${tavo_staged}/${TAVO_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${tavo_docs}/${TAVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tavo_staged}/${TAVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS TAVO_ICON_SIZES)
  install(FILES ${tavo_icon_folder}/${size}x${size}/apps/${TAVO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${tavo_docs}/TAVO_DOC ${tavo_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages (English and German) and the changelog; gzipped with -9n (no name, no time
# stamp) where Debian wants them so, so that the package is the same on every build.
set(tavo_man_pages ${tavo_docs}/tavo.1 ${tavo_docs}/tavo.de.1)
set(tavo_man_folders man1 de/man1)
if(TAVO_COMPRESS_DOCS)
  find_program(TAVO_GZIP_PROGRAM gzip REQUIRED)
  set(tavo_zipped "")
  foreach(source IN ITEMS ${tavo_man_pages} ${tavo_docs}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(
      OUTPUT ${tavo_staged}/${name}.gz
      COMMAND ${TAVO_GZIP_PROGRAM} -9n -c ${source} > ${tavo_staged}/${name}.gz
      DEPENDS ${source}
      COMMENT "Compressing ${name}")
    list(APPEND tavo_zipped ${tavo_staged}/${name}.gz)
  endforeach()
  add_custom_target(tavo_compressed_docs ALL DEPENDS ${tavo_zipped})
  install(FILES ${tavo_staged}/tavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${tavo_staged}/tavo.de.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
          RENAME tavo.1.gz)
  install(FILES ${tavo_staged}/changelog.gz ${tavo_docs}/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What lintian misreads in the package, each with its reason.
  install(FILES ${tavo_docs}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME tavo)
else()
  install(FILES ${tavo_docs}/tavo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${tavo_docs}/tavo.de.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
          RENAME tavo.1)
  install(FILES ${tavo_docs}/changelog ${tavo_docs}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# tavo-nec, the builder's check, beside tavo: the program and its manual pages (English and
# German), gzipped as above where Debian wants them so.
install(TARGETS tavo-nec RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TAVO_COMPRESS_DOCS)
  foreach(page IN ITEMS tavo-nec.1 tavo-nec.de.1)
    add_custom_command(
      OUTPUT ${tavo_staged}/${page}.gz
      COMMAND ${TAVO_GZIP_PROGRAM} -9n -c ${tavo_docs}/${page} > ${tavo_staged}/${page}.gz
      DEPENDS ${tavo_docs}/${page}
      COMMENT "Compressing ${page}")
  endforeach()
  add_custom_target(tavo_nec_compressed_docs ALL
                    DEPENDS ${tavo_staged}/tavo-nec.1.gz ${tavo_staged}/tavo-nec.de.1.gz)
  install(FILES ${tavo_staged}/tavo-nec.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${tavo_staged}/tavo-nec.de.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
          RENAME tavo-nec.1.gz)
else()
  install(FILES ${tavo_docs}/tavo-nec.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${tavo_docs}/tavo-nec.de.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
          RENAME tavo-nec.1)
endif()
# tavo-nec --check runs Debian's NEC-2 engine; without it the rest of the package works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS nec2c)

# The Debian package: tavo_<version>_<arch>.deb, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The TAVO developers")
set(CPACK_PACKAGE_CONTACT "The TAVO developers <tavo@tavo-lpda.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for log-periodic dipole antennas (LPDA)")
# The long description below the summary, in English and German: CPack indents every line and
# turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TAVO computes log-periodic dipole antennas for radio amateurs: from the
lower and upper limit frequency, the shortening factor tau and the spacing
factor sigma it shows, for up to 21 elements, the half-length of each
element, the spacing to the next one and the boom length, with the expected
gain and the optimum spacing factor. All screens are German, in a window or
in a terminal; building notes and pictures of the screens are included.

TAVO berechnet logarithmisch-periodische Dipolantennen für Funkamateure:
aus unterer und oberer Grenzfrequenz, Verkürzungsfaktor Tau und Spacefaktor
Sigma zeigt es für bis zu 21 Elemente die halbe Länge jedes Elementes, den
Abstand zum nächsten und die Boomlänge, dazu den zu erwartenden Gewinn und
den günstigsten Spacefaktor. Mit Bauhinweisen und Bildern der Bildschirme.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/build/package)
include(CPack)
