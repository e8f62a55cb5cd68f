# In the build for the browser, the programs that run at build time (the font generator; the
# icon, the pictures and the documents of the site) and the native programs that the browser's
# checks compare with are built for the build machine, by a native build of this project of its
# own under host/. Included from tools/ in place of the
# native generator; sets tavo_generated_dir and the target tavo_font_source as that does.
include(ExternalProject)

set(tavo_host_dir ${CMAKE_BINARY_DIR}/host)
set(tavo_host_font ${tavo_host_dir}/generated/font_glyphs.cpp)
set(TAVO_HOST_REFERENCE_FRAMES ${tavo_host_dir}/tests/web/tavo_web_reference_frames
    CACHE INTERNAL "The native program that writes the headless frames of a session")
set(TAVO_HOST_NUMBER_DIGITS ${tavo_host_dir}/tests/web/tavo_number_digits
    CACHE INTERNAL "The native program that prints decimal_digits of the sample")
set(TAVO_HOST_APP_ICON ${tavo_host_dir}/tools/tavo_app_icon
    CACHE INTERNAL "The native program that draws the icon")
set(TAVO_HOST_SCREEN_PICTURES ${tavo_host_dir}/tools/tavo_screen_pictures
    CACHE INTERNAL "The native program that writes the pictures of the typical run")
set(TAVO_HOST_SITE_PAGES ${tavo_host_dir}/tools/tavo_site_pages
    CACHE INTERNAL "The native program that writes TAVO_DOC as a page")
set(TAVO_HOST_NUMBER_READING ${tavo_host_dir}/tests/web/tavo_number_reading
    CACHE INTERNAL "The native program that prints parse_number of the sample lines")

ExternalProject_Add(tavo_host_build
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${tavo_host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAVO_BUILD_BENCH=OFF
             -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DTAVO_WERROR=${TAVO_WERROR}
  # $(MAKE): the native build shares the jobs of this one.
  BUILD_COMMAND $(MAKE) tavo_font_source tavo_web_reference_frames tavo_number_digits
                tavo_number_reading tavo_app_icon tavo_screen_pictures tavo_site_pages
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${tavo_host_font} ${TAVO_HOST_REFERENCE_FRAMES} ${TAVO_HOST_NUMBER_DIGITS}
                   ${TAVO_HOST_NUMBER_READING} ${TAVO_HOST_APP_ICON} ${TAVO_HOST_SCREEN_PICTURES}
                   ${TAVO_HOST_SITE_PAGES})

set(tavo_generated_dir ${tavo_host_dir}/generated PARENT_SCOPE)
add_custom_target(tavo_font_source DEPENDS tavo_host_build)
