# The hardening every Debian package is built with, for the builds people
# get: the release build and its .deb (amd64, arm64) and quelmira.exe. On
# Linux the flags come from dpkg-buildflags, asked for the machine the build
# is for, so they follow what Debian does; its path map (run from the source
# folder) also keeps the clone's location out of the program.
# The sanitizer build keeps its own flags; the browser build takes none.
option(QUELMIRA_HARDENING "Build with the platform's hardening flags" ON)
if(NOT QUELMIRA_HARDENING OR QUELMIRA_SANITIZE OR EMSCRIPTEN)
    return()
endif()

if(WIN32)
    # mingw-w64: the stack protector, and the checked string functions that
    # _FORTIFY_SOURCE calls, come from GCC's libssp, which the compiler
    # driver links (statically, as everything else) when the link is given
    # the stack protector too. ASLR with high entropy and DEP are the
    # linker's defaults; said here so that they stay. No link time stamp:
    # the same sources give the same file.
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                        -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_link_options(-fstack-protector-strong
                     LINKER:--dynamicbase,--high-entropy-va,--nxcompat,--no-insert-timestamp)
    return()
endif()

set(buildflags_env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE host_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
else()
    execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH
        OUTPUT_VARIABLE host_arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
list(APPEND buildflags_env DEB_HOST_ARCH=${host_arch})

# Debian 12's dpkg predates its stack clash and branch protection features
# (dpkg 1.22 has them in hardening=+all); until it has them, add the flags
# that dpkg gives for them, through its own way of adding flags.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${buildflags_env}
                        dpkg-buildflags --query-features hardening
    OUTPUT_VARIABLE features COMMAND_ERROR_IS_FATAL ANY)
set(extra "")
if(NOT features MATCHES "Feature: stackclash" AND host_arch MATCHES "^(amd64|arm64)$")
    string(APPEND extra " -fstack-clash-protection")
endif()
set(extra_ld "")
if(NOT features MATCHES "Feature: branch")
    if(host_arch STREQUAL "amd64")
        string(APPEND extra " -fcf-protection")
        # The linker marks the program for IBT and shadow stacks only when
        # every object is marked, and Debian 12's C start files (Scrt1.o,
        # crti.o, crtn.o) are not: mark it from what our own code is built
        # for. Later Debian releases build their C library with the marks.
        set(extra_ld "-Wl,-z,ibt -Wl,-z,shstk")
    elseif(host_arch STREQUAL "arm64")
        string(APPEND extra " -mbranch-protection=standard")
    endif()
endif()
if(extra)
    list(APPEND buildflags_env "DEB_CFLAGS_MAINT_APPEND=${extra}" "DEB_CXXFLAGS_MAINT_APPEND=${extra}")
endif()
if(extra_ld)
    list(APPEND buildflags_env "DEB_LDFLAGS_MAINT_APPEND=${extra_ld}")
endif()

foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${buildflags_env} dpkg-buildflags --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE deb_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# Before the build type's own flags, as a Debian package build passes them:
# the build type's optimisation level wins.
string(APPEND CMAKE_C_FLAGS " ${deb_CFLAGS} ${deb_CPPFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${deb_CXXFLAGS} ${deb_CPPFLAGS}")
foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${deb_LDFLAGS}")
endforeach()
message(STATUS "Hardening (dpkg-buildflags, ${host_arch}): ${deb_CXXFLAGS} ${deb_CPPFLAGS} ${deb_LDFLAGS}")
