# Puts a site together: cmake -DBIN=<program's folder> -DPROGRAM=<program name>
#   -DQTLOADER=<Qt's qtloader.js> -DSITE=<site folder> -DWEB=<web sources>
#   -DASSETS=<pictures folder> -DGZIP=<gzip> -DBROTLI=<brotli> -P assemble.cmake
#   -DACCESSIBLE=<the readers' part of the page, web/lengths.cmake's>
# The service worker's cache takes its name from the files' contents, so
# the same sources give the same site, byte for byte.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(READ ${ACCESSIBLE} ACCESSIBLE)
foreach(f ${BIN}/${PROGRAM}.js ${BIN}/${PROGRAM}.wasm ${QTLOADER})
    file(COPY ${f} DESTINATION ${SITE})
endforeach()
foreach(f icon-48.png icon-192.png icon-512.png)
    file(COPY ${ASSETS}/${f} DESTINATION ${SITE})
endforeach()
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${SITE})
file(SIZE ${SITE}/${PROGRAM}.wasm WASM_BYTES)

# The stills of the first frame, where they were made from this program
# (their stamp names its files' hashes): the densities they come in, each
# for both decimal separators.
set(STILLS_FILES "")
set(densities "")
if(STILLS AND EXISTS ${STILLS}/stamp)
    file(READ ${STILLS}/stamp stamp)
    file(SHA256 ${SITE}/${PROGRAM}.wasm wasm_sum)
    file(SHA256 ${SITE}/${PROGRAM}.js js_sum)
    if(stamp STREQUAL "${wasm_sum} ${js_sum}\n")
        foreach(d 1 2 3)
            if(EXISTS ${STILLS}/primeiro-quadro-${d}x-virgula.webp AND EXISTS ${STILLS}/primeiro-quadro-${d}x-ponto.webp)
                list(APPEND densities ${d})
                foreach(s virgula ponto)
                    file(COPY ${STILLS}/primeiro-quadro-${d}x-${s}.webp DESTINATION ${SITE})
                    list(APPEND STILLS_FILES primeiro-quadro-${d}x-${s}.webp)
                endforeach()
            endif()
        endforeach()
    endif()
endif()
string(REPLACE ";" ", " STILLS "[${densities}]")
configure_file(${WEB}/index.html.in ${SITE}/index.html @ONLY)

# The worker keeps every file at once but the stills, of which a visitor
# needs one: it keeps the one the page asks for when it asks.
set(files index.html manifest.webmanifest qtloader.js ${PROGRAM}.js ${PROGRAM}.wasm
    icon-48.png icon-192.png icon-512.png)
set(contents "")
set(SITE_FILES "\"./\"")
foreach(f ${files} ${STILLS_FILES})
    file(SHA256 ${SITE}/${f} sum)
    string(APPEND contents "${sum}  ${f}\n")
    list(FIND STILLS_FILES ${f} still)
    if(still LESS 0)
        string(APPEND SITE_FILES ", \"${f}\"")
    endif()
endforeach()
string(SHA256 SITE_HASH "${contents}")
string(SUBSTRING ${SITE_HASH} 0 16 SITE_HASH)
configure_file(${WEB}/sw.js.in ${SITE}/sw.js @ONLY)

# Each text file and the program also compressed beside it, for hosts that
# send those when the browser accepts them (web/serve does). Fixed levels,
# and no name or time in gzip's header, so these repeat byte for byte too.
foreach(f index.html manifest.webmanifest sw.js qtloader.js ${PROGRAM}.js ${PROGRAM}.wasm)
    execute_process(COMMAND ${GZIP} -9 -n -c ${SITE}/${f} OUTPUT_FILE ${SITE}/${f}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -w 24 -f -o ${SITE}/${f}.br ${SITE}/${f}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
