# The rest of the static site beside the page, tavo.js and tavo.wasm: the web app manifest and its
# icons, TAVO_DOC as a page with the pictures, tavo.html (the whole program in one file) and the
# service worker that keeps the site for offline use. Included from app/ once tavo_web exists;
# the icons, the pictures and the documents come from the native programs of the host build.
set(site ${TAVO_WEB_SITE_DIR})
set(web_source ${CMAKE_SOURCE_DIR}/platform/web)
# The page (platform/web/CMakeLists.txt writes it) and the manifest as written for the site.
set(web_binary ${CMAKE_BINARY_DIR}/platform/web)

# The icons at TAVO_SITE_ICON_SIZES, as files and as the manifest's list.
set(site_icons "")
set(tavo_manifest_icons "")
foreach(size IN LISTS TAVO_SITE_ICON_SIZES)
  list(APPEND site_icons icon-${size}.png)
  list(APPEND tavo_manifest_icons
       "    {\"src\": \"icon-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
endforeach()
list(JOIN tavo_manifest_icons ",\n" tavo_manifest_icons)
list(TRANSFORM site_icons PREPEND ${site}/ OUTPUT_VARIABLE site_icon_files)
configure_file(${web_source}/manifest.webmanifest.in ${web_binary}/manifest.webmanifest @ONLY)

add_custom_command(
  OUTPUT ${site}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${web_binary}/manifest.webmanifest ${site}/manifest.webmanifest
  DEPENDS ${web_binary}/manifest.webmanifest
  COMMENT "Copying the web app manifest")

add_custom_command(
  OUTPUT ${site_icon_files}
  COMMAND ${TAVO_HOST_APP_ICON} --site ${site}
  DEPENDS tavo_host_build ${TAVO_HOST_APP_ICON}
  COMMENT "Drawing the icons of the web app manifest")

set(site_pictures DIAGRAM.GIF BAUPLAN1.GIF BAUPLAN2.GIF EINGABE1.GIF EINGABE4.GIF ERGEBNIS.GIF
                  MENUE.GIF ENDE.GIF)
list(TRANSFORM site_pictures PREPEND ${site}/ OUTPUT_VARIABLE site_picture_files)
add_custom_command(
  OUTPUT ${site_picture_files} ${site}/TAVO_DOC.html
  COMMAND ${TAVO_HOST_SCREEN_PICTURES} ${site}
  COMMAND ${TAVO_HOST_SITE_PAGES} ${CMAKE_SOURCE_DIR}/docs/TAVO_DOC ${site}
  DEPENDS tavo_host_build ${TAVO_HOST_SCREEN_PICTURES} ${TAVO_HOST_SITE_PAGES}
          ${CMAKE_SOURCE_DIR}/docs/TAVO_DOC
  COMMENT "Writing TAVO_DOC as a page and the pictures of the typical run")

# The program once more with its module inside tavo.js, for the one file.
add_executable(tavo_web_one_file web_main.cpp)
target_link_libraries(tavo_web_one_file PRIVATE tavo_app_core platform_web)
set_target_properties(tavo_web_one_file PROPERTIES OUTPUT_NAME tavo SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/one_file)
target_link_options(tavo_web_one_file PRIVATE ${tavo_web_link_options} -sSINGLE_FILE)
add_custom_command(
  OUTPUT ${site}/tavo.html
  COMMAND ${CMAKE_COMMAND} -DPAGE=${web_binary}/index.html
          -DPROGRAM=${CMAKE_BINARY_DIR}/one_file/tavo.js -DOUTPUT=${site}/tavo.html
          -P ${web_source}/one_file.cmake
  DEPENDS tavo_web_one_file ${web_binary}/index.html ${web_source}/one_file.cmake
  COMMENT "Writing tavo.html, the whole program in one file")

# Every file the page loads or links, but the one file, which is a download.
set(site_cached index.html tavo.js tavo.wasm manifest.webmanifest ${site_icons} TAVO_DOC.html
                ${site_pictures})
list(TRANSFORM site_cached PREPEND ${site}/ OUTPUT_VARIABLE site_cached_files)
list(JOIN site_cached "," site_cached_names)
add_custom_command(
  OUTPUT ${site}/sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${web_source}/service_worker.js -DSITE=${site}
          -DFILES=${site_cached_names} -DOUTPUT=${site}/sw.js -P ${web_source}/service_worker.cmake
  DEPENDS ${site_cached_files} tavo_web ${web_source}/service_worker.js
          ${web_source}/service_worker.cmake
  COMMENT "Writing the service worker with the site's files"
  VERBATIM)

add_custom_target(tavo_web_site ALL DEPENDS ${site}/sw.js ${site}/tavo.html)
