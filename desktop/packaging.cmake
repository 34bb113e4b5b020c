# The Debian package (`make package`). dpkg-shlibdeps finds the libraries the
# program links; the fonts its layout names are added by hand, since nothing
# links them.

# Packaging installs what was built and builds nothing: `make package` builds
# first, and the package test must not rebuild the tree under running tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe Quelmira")
set(CPACK_PACKAGE_CONTACT "Equipe Quelmira <equipe@quelmira.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "body-segment lengths estimated from stature")
set(CPACK_PACKAGE_DESCRIPTION
"Quelmira estimates 35 body-segment lengths of a person from the stature
(140 to 210 cm), each the stature times a fixed proportion, and shows them
on a standing and a seated dimension diagram. For students and designers
who work on ergonomics. The user interface is in Portuguese.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# strip keeps the compiler's version notes (.comment); Debian's packages
# ship without them. Runs after the program's own install and strip.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quelmira\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build is packaged for the machine it was built for, not this one.
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Equipe Quelmira <equipe@quelmira.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quelmira.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
# Qt's Wayland plugin: without it Qt runs through XWayland in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
