# Runs PROGRAM where the window system cannot be started and expects one plain
# line on stderr and exit code 1: no Qt abort, no core dump, no other output.
# A screen missing on a running X server needs one: tests/x11/robustness.py.
#   cmake -DPROGRAM=<path> [-DEMULATOR="<command line>"] -P no_display.cmake

set(expected "quelmira: cannot open the display; run it inside a graphical session.\n")
set(failures 0)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
set(runtime "${CMAKE_CURRENT_BINARY_DIR}/no_display-runtime")
file(MAKE_DIRECTORY "${runtime}")

# One case: what it is, then DISPLAY, QT_QPA_PLATFORM, WAYLAND_DISPLAY and
# XDG_RUNTIME_DIR for the run; "-" leaves the variable unset.
function(expect_refusal what display platform wayland runtime_dir)
    foreach(name DISPLAY QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_SESSION_TYPE)
        unset(ENV{${name}})
    endforeach()
    foreach(pair "DISPLAY=${display}" "QT_QPA_PLATFORM=${platform}"
                 "WAYLAND_DISPLAY=${wayland}" "XDG_RUNTIME_DIR=${runtime_dir}")
        string(FIND "${pair}" "=" at)
        string(SUBSTRING "${pair}" 0 ${at} name)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${pair}" ${at} -1 value)
        if(NOT value STREQUAL "-")
            set(ENV{${name}} "${value}")
        endif()
    endforeach()
    execute_process(COMMAND ${emulator} ${PROGRAM}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc STREQUAL "1" OR NOT err STREQUAL expected OR NOT out STREQUAL "")
        message(SEND_ERROR "${what}: exit \"${rc}\"\nstderr: ${err}\nstdout: ${out}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

expect_refusal("no display, xcb" - xcb - -)
expect_refusal("no display, platform unset" - - - -)
expect_refusal("no display; Wayland tried first, no compositor" - "wayland;xcb" - -)
expect_refusal("an X display nothing listens on" :32767 xcb - -)
expect_refusal("a Wayland display named but gone" - wayland nonexistent "${runtime}")
expect_refusal("a Wayland display gone, no runtime directory" - wayland nonexistent -)
expect_refusal("a Wayland display gone, then no X display" - "wayland;xcb" nonexistent "${runtime}")
expect_refusal("a platform that does not exist" - nonexistent - -)
expect_refusal("a platform that does not exist, with an X display set" :32767 nonexistent - -)
expect_refusal("a platform that starts without a screen" - linuxfb:fb=/nonexistent - -)

if(failures EQUAL 0)
    message(STATUS "no display: every case ended with the one line and exit code 1")
endif()
