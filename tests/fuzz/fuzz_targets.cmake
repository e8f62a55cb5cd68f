# The fuzz targets, each tests/fuzz/<name>_fuzz.cpp with its corpus in tests/fuzz/corpus/<name>,
# and the libraries each is linked with. The fuzz build makes them libFuzzer programs
# (tests/fuzz/CMakeLists.txt); every other build replays their corpora (tests/CMakeLists.txt).
set(tavo_fuzz_targets number_parse program terminal_keys deflate_writer)
set(tavo_fuzz_libraries_number_parse tavo_console)
set(tavo_fuzz_libraries_program tavo_app_core platform_headless)
set(tavo_fuzz_libraries_terminal_keys platform_terminal)
# zlib inflates what the deflate writer wrote.
find_package(ZLIB REQUIRED)
set(tavo_fuzz_libraries_deflate_writer platform_terminal ZLIB::ZLIB)
