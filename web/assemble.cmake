# Puts the site together: cmake -DBIN=<build folder> -DSITE=<site folder>
#   -DWEB=<web sources> -DASSETS=<pictures folder> -P assemble.cmake
# The service worker's cache takes its name from the files' contents, so
# the same sources give the same site, byte for byte.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
foreach(f quelmira.js quelmira.wasm qtloader.js)
    file(COPY ${BIN}/${f} DESTINATION ${SITE})
endforeach()
foreach(f icon-48.png icon-192.png icon-512.png)
    file(COPY ${ASSETS}/${f} DESTINATION ${SITE})
endforeach()
file(COPY ${WEB}/manifest.webmanifest DESTINATION ${SITE})
file(SIZE ${SITE}/quelmira.wasm WASM_BYTES)
configure_file(${WEB}/index.html.in ${SITE}/index.html @ONLY)

set(files index.html manifest.webmanifest qtloader.js quelmira.js quelmira.wasm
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
