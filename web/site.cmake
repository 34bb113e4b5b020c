# quelmira_site(<target> <program> <folder> [ALL] [STILLS <folder>]):
# a folder that a static web server serves as it is, with the program's page;
# with the stills of the program's first frame in <folder> (web/stills.mjs
# makes them from this site) where they were made from this build's program.
find_program(QUELMIRA_GZIP gzip REQUIRED)
find_program(QUELMIRA_BROTLI brotli REQUIRED)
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
        ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js)
    add_custom_command(OUTPUT ${folder}/index.html
        COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE_DIR:${program}> -DPROGRAM=${program}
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
