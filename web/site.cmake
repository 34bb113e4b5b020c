# quelmira_site(<target> <program> <folder> [ALL] [STILLS <folder>]):
# a folder that a static web server serves as it is, with the program's page;
# with the stills of the program's first frame in <folder> (web/stills.mjs
# makes them from this site) where they were made from this build's program.
find_program(QUELMIRA_GZIP gzip REQUIRED)
find_program(QUELMIRA_BROTLI brotli REQUIRED)

# The readers' part of every site's page, with the first frame's lengths
# worked out by the model at build time (web/lengths.cmake).
qt_add_executable(site_lengths ${PROJECT_SOURCE_DIR}/web/lengths.cpp)
target_link_libraries(site_lengths PRIVATE quelmira_model)
# main's return ends the runtime, with its status.
target_link_options(site_lengths PRIVATE -sEXIT_RUNTIME=1)
set_target_properties(site_lengths PROPERTIES AUTOUIC OFF)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 QUELMIRA_NODE)
set(QUELMIRA_ACCESSIBLE ${PROJECT_BINARY_DIR}/web/acesso.html)
add_custom_command(OUTPUT ${QUELMIRA_ACCESSIBLE}
    COMMAND ${CMAKE_COMMAND} -DFORM=${PROJECT_SOURCE_DIR}/mainwindow/princfrm.ui
        -DNODE=${QUELMIRA_NODE} -DRUNNER=${PROJECT_SOURCE_DIR}/tests/node/run-node.cjs
        -DTOOL=$<TARGET_FILE:site_lengths> -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/acesso.html.in
        -DSTYLE=${PROJECT_SOURCE_DIR}/web/acesso.css -DOUT=${QUELMIRA_ACCESSIBLE}
        -P ${PROJECT_SOURCE_DIR}/web/lengths.cmake
    DEPENDS site_lengths ${PROJECT_SOURCE_DIR}/mainwindow/princfrm.ui ${PROJECT_SOURCE_DIR}/web/acesso.html.in
        ${PROJECT_SOURCE_DIR}/web/acesso.css ${PROJECT_SOURCE_DIR}/web/lengths.cmake
        ${PROJECT_SOURCE_DIR}/tests/node/run-node.cjs
    COMMENT "The first frame's lengths for the page's readers"
    VERBATIM)

function(quelmira_site target program folder)
    cmake_parse_arguments(PARSE_ARGV 3 site "ALL" "STILLS" "")
    set(stills_args "")
    set(stills_deps "")
    if(site_STILLS)
        # Made after the site, then the site again: a stamp to depend on from the start.
        if(NOT EXISTS ${site_STILLS}/stamp)
            file(WRITE ${site_STILLS}/stamp "")
        endif()
        set(stills_args -DSTILLS=${site_STILLS})
        set(stills_deps ${site_STILLS}/stamp)
    endif()
    set(sources
        ${PROJECT_SOURCE_DIR}/web/index.html.in
        ${PROJECT_SOURCE_DIR}/web/manifest.webmanifest
        ${PROJECT_SOURCE_DIR}/web/sw.js.in
        ${PROJECT_SOURCE_DIR}/web/assemble.cmake
        ${QUELMIRA_ACCESSIBLE}
        ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js)
    add_custom_command(OUTPUT ${folder}/index.html
        COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE_DIR:${program}> -DPROGRAM=${program}
            -DACCESSIBLE=${QUELMIRA_ACCESSIBLE}
            -DQTLOADER=${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js
            -DSITE=${folder} -DWEB=${PROJECT_SOURCE_DIR}/web -DASSETS=${PROJECT_SOURCE_DIR}/assets
            -DGZIP=${QUELMIRA_GZIP} -DBROTLI=${QUELMIRA_BROTLI} ${stills_args}
            -P ${PROJECT_SOURCE_DIR}/web/assemble.cmake
        DEPENDS ${program} ${sources} ${stills_deps}
        COMMENT "Putting the site of ${program} together in ${folder}"
        VERBATIM)
    set(all "")
    if(site_ALL)
        set(all ALL)
    endif()
    add_custom_target(${target} ${all} DEPENDS ${folder}/index.html)
endfunction()

# build-web/site: the program's (`make web`), with its stills.
quelmira_site(site quelmira ${PROJECT_BINARY_DIR}/site ALL STILLS ${PROJECT_BINARY_DIR}/stills)
