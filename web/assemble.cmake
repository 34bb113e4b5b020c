# Puts a site together: cmake -DBIN=<program's folder> -DPROGRAM=<program name>
#   -DQTLOADER=<Qt's qtloader.js> -DSITE=<site folder> -DWEB=<web sources>
#   -DASSETS=<pictures folder> -P assemble.cmake
# The service worker's cache takes its name from the files' contents, so
# the same sources give the same site, byte for byte.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
foreach(f ${BIN}/${PROGRAM}.js ${BIN}/${PROGRAM}.wasm ${QTLOADER})
    file(COPY ${f} DESTINATION ${SITE})
endforeach()
foreach(f icon-48.png icon-192.png icon-512.png)
    file(COPY ${ASSETS}/${f} DESTINATION ${SITE})
endforeach()
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${SITE})
file(SIZE ${SITE}/${PROGRAM}.wasm WASM_BYTES)
configure_file(${WEB}/index.html.in ${SITE}/index.html @ONLY)

set(files index.html manifest.webmanifest qtloader.js ${PROGRAM}.js ${PROGRAM}.wasm
    icon-48.png icon-192.png icon-512.png)
set(contents "")
set(SITE_FILES "\"./\"")
foreach(f ${files})
    file(SHA256 ${SITE}/${f} sum)
    string(APPEND contents "${sum}  ${f}\n")
    string(APPEND SITE_FILES ", \"${f}\"")
endforeach()
string(SHA256 SITE_HASH "${contents}")
string(SUBSTRING ${SITE_HASH} 0 16 SITE_HASH)
configure_file(${WEB}/sw.js.in ${SITE}/sw.js @ONLY)
