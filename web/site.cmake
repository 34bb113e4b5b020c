# build-web/site: what a static web server serves as it is (`make web`).
set(site_sources
    ${PROJECT_SOURCE_DIR}/web/index.html.in
    ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
    ${PROJECT_SOURCE_DIR}/web/sw.js.in
    ${PROJECT_SOURCE_DIR}/web/assemble.cmake)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/site/index.html
    COMMAND ${CMAKE_COMMAND} -DBIN=${PROJECT_BINARY_DIR} -DSITE=${PROJECT_BINARY_DIR}/site
        -DWEB=${PROJECT_SOURCE_DIR}/web -DASSETS=${PROJECT_SOURCE_DIR}/assets
        -P ${PROJECT_SOURCE_DIR}/web/assemble.cmake
    DEPENDS quelmira ${site_sources}
    COMMENT "Putting the site together in site/"
    VERBATIM)
add_custom_target(site ALL DEPENDS ${PROJECT_BINARY_DIR}/site/index.html)
