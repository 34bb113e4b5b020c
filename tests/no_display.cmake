# Runs PROGRAM where no X display can be opened and expects one plain line on
# stderr and exit code 1: no Qt abort, no core dump, no other output.
#   cmake -DPROGRAM=<path> -P no_display.cmake

set(expected "quelmira: cannot open the display; run it inside a graphical session.\n")
set(failures 0)

# DISPLAY and QT_QPA_PLATFORM for one run; "-" leaves the variable unset.
function(expect_refusal display platform)
    unset(ENV{WAYLAND_DISPLAY})
    unset(ENV{XDG_SESSION_TYPE})
    unset(ENV{DISPLAY})
    unset(ENV{QT_QPA_PLATFORM})
    if(NOT display STREQUAL "-")
        set(ENV{DISPLAY} "${display}")
    endif()
    if(NOT platform STREQUAL "-")
        set(ENV{QT_QPA_PLATFORM} "${platform}")
    endif()
    execute_process(COMMAND ${PROGRAM}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc STREQUAL "1" OR NOT err STREQUAL expected OR NOT out STREQUAL "")
        message(SEND_ERROR "DISPLAY ${display}, QT_QPA_PLATFORM ${platform}: exit \"${rc}\"\n"
                           "stderr: ${err}\nstdout: ${out}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

expect_refusal(- xcb)
expect_refusal(- -)
# Qt would try Wayland first, but there is no compositor to reach.
expect_refusal(- "wayland;xcb")
# Set, but nothing listens there.
expect_refusal(:32767 xcb)

if(failures EQUAL 0)
    message(STATUS "no display: every case ended with the one line and exit code 1")
endif()
