# quelmira_site(<target> <program> <folder> [EXCLUDE_FROM_ALL]): a folder
# that a static web server serves as it is, with the program's page.
find_program(QUELMIRA_GZIP gzip REQUIRED)
find_program(QUELMIRA_BROTLI brotli REQUIRED)
function(quelmira_site target program folder)
    set(sources
        ${PROJECT_SOURCE_DIR}/web/index.html.in
        ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
        ${PROJECT_SOURCE_DIR}/web/sw.js.in
        ${PROJECT_SOURCE_DIR}/web/assemble.cmake
        ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js)
    add_custom_command(OUTPUT ${folder}/index.html
        COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE_DIR:${program}> -DPROGRAM=${program}
            -DQTLOADER=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js
            -DSITE=${folder} -DWEB=${PROJECT_SOURCE_DIR}/web -DASSETS=${PROJECT_SOURCE_DIR}/assets
            -DGZIP=${QUELMIRA_GZIP} -DBROTLI=${QUELMIRA_BROTLI}
            -P ${PROJECT_SOURCE_DIR}/web/assemble.cmake
        DEPENDS ${program} ${sources}
        COMMENT "Putting the site of ${program} together in ${folder}"
        VERBATIM)
    add_custom_target(${target} ${ARGN} DEPENDS ${folder}/index.html)
endfunction()

# build-web/site: the program's (`make web`).
quelmira_site(site quelmira ${PROJECT_BINARY_DIR}/site ALL)
