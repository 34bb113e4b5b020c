# Splits the form's layout description in two: the layout for uic, without
# its <connections>, and the event bindings those connections describe, as
# TQuelmiraBox::BindEvents(). The bindings then run through TEvent, which
# catches a handler's failure before it can unwind through Qt's dispatch.
#
# cmake -DFORM=princfrm.ui -DLAYOUT=out/princfrm.ui -DBINDINGS=out/princfrm_events.cpp
#       [-DWINDOW_ICON=OFF] -P bindings.cmake
#
# WINDOW_ICON=OFF leaves the window's icon out of the layout.

file(READ "${FORM}" ui)

string(FIND "${ui}" "<connections>" begin)
string(FIND "${ui}" "</connections>" end)
if(begin EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "${FORM}: no <connections>")
endif()
string(LENGTH "</connections>" closing)
math(EXPR after "${end} + ${closing}")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${ui}" ${begin} ${length} connections)
string(SUBSTRING "${ui}" 0 ${begin} head)
string(SUBSTRING "${ui}" ${after} -1 tail)
# The <slots> list only tells Designer what the form offers.
string(REGEX REPLACE "<slots>.*</slots>[ \t\r\n]*" "" tail "${tail}")
if(DEFINED WINDOW_ICON AND NOT WINDOW_ICON)
    set(icon_property "[ \t]*<property name=\"windowIcon\">[^\n]*</property>\r?\n")
    if(NOT head MATCHES "${icon_property}")
        message(FATAL_ERROR "${FORM}: no windowIcon property on one line")
    endif()
    string(REGEX REPLACE "${icon_property}" "" head "${head}")
endif()

if(NOT ui MATCHES "<class>([A-Za-z_][A-Za-z0-9_]*)</class>")
    message(FATAL_ERROR "${FORM}: no form class")
endif()
set(form "${CMAKE_MATCH_1}")

set(lines "")
string(REGEX MATCHALL "<connection>[^\n]*</connection>" found "${connections}")
foreach(c IN LISTS found)
    if(NOT c MATCHES "<sender>([A-Za-z0-9_]+)</sender><signal>([A-Za-z0-9_]+)\\(.*\\)</signal><receiver>([A-Za-z0-9_]+)</receiver><slot>([A-Za-z0-9_]+)\\(.*\\)</slot>")
        message(FATAL_ERROR "${FORM}: cannot read ${c}")
    endif()
    set(sender "${CMAKE_MATCH_1}")
    set(signal "${CMAKE_MATCH_2}")
    set(receiver "${CMAKE_MATCH_3}")
    set(slot "${CMAKE_MATCH_4}")
    if(NOT receiver STREQUAL form)
        message(FATAL_ERROR "${FORM}: ${sender}.${signal} is bound to ${receiver}, not to the form")
    endif()
    if(NOT ui MATCHES "<widget class=\"([A-Za-z0-9_]+)\" name=\"${sender}\">")
        message(FATAL_ERROR "${FORM}: no control named ${sender}")
    endif()
    string(APPEND lines "    Bind(ui->${sender}, &${CMAKE_MATCH_1}::${signal}, this, &${form}::${slot});\n")
endforeach()

get_filename_component(name "${FORM}" NAME_WE)
set(code "// Generated from ${name}.ui by bindings.cmake: the form's event bindings.
#include \"${name}.h\"
#include \"ui_${name}.h\"

#include \"tevent.h\"

void ${form}::BindEvents()
{
    using TEvent::Bind;
${lines}}
")

# Written only when changed, so that an unchanged form rebuilds nothing.
file(WRITE "${LAYOUT}.tmp" "${head}${tail}")
file(COPY_FILE "${LAYOUT}.tmp" "${LAYOUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${LAYOUT}.tmp")
file(WRITE "${BINDINGS}.tmp" "${code}")
file(COPY_FILE "${BINDINGS}.tmp" "${BINDINGS}" ONLY_IF_DIFFERENT)
file(REMOVE "${BINDINGS}.tmp")
