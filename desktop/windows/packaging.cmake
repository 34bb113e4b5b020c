# The Windows installer and zip (`make package-windows`): quelmira.exe, the
# licence and the notices of what the program carries inside itself, a
# Start-menu shortcut and an uninstaller. The installer speaks Portuguese.

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quelmira RUNTIME DESTINATION bin)

# The licences of what is linked into quelmira.exe, gathered from the build
# machine's copies of the same sources.
set(notices ${PROJECT_BINARY_DIR}/AVISOS.txt)
file(READ ${CMAKE_CURRENT_LIST_DIR}/AVISOS.txt.in text)
foreach(part
        "Qt (libqt6core6)|/usr/share/doc/libqt6core6/copyright"
        "GNU Lesser General Public License 3|/usr/share/common-licenses/LGPL-3"
        "GNU General Public License 3|/usr/share/common-licenses/GPL-3"
        "libjpeg-turbo|/usr/share/doc/libjpeg62-turbo/copyright"
        "Liberation fonts|/usr/share/doc/fonts-liberation/copyright")
    string(REPLACE "|" ";" part "${part}")
    list(GET part 0 title)
    list(GET part 1 file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: run scripts/install-deps windows")
    endif()
    file(READ ${file} body)
    string(APPEND text "\n\n==== ${title} ====\n\n${body}")
endforeach()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${notices} "${text}")
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENCA.txt NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENCA.txt ${notices} DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Quelmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe Quelmira")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Medidas do corpo estimadas pela estatura")
set(CPACK_PACKAGE_FILE_NAME quelmira-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quelmira)
set(CPACK_PACKAGE_EXECUTABLES quelmira Quelmira)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/LICENCA.txt)
set(CPACK_STRIP_FILES ON)

set(CPACK_NSIS_PACKAGE_NAME Quelmira)
set(CPACK_NSIS_DISPLAY_NAME Quelmira)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icon.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\quelmira.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "https://quelmira.org/")
set(CPACK_NSIS_CONTACT "equipe@quelmira.org")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_BRANDING_TEXT "Quelmira ${PROJECT_VERSION}")
# Portuguese pages only, and the 64-bit installer stub.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/makensis)

include(CPack)
