# What a screen reader finds in the page before the program starts: a table
# per figure panel of the form, each estimate label's name and the length
# it shows at the form's start stature, in the form's order, as the program
# mirrors them once it runs (app/page_web_access.cpp takes these rows over).
# The lengths come from the model itself (web/lengths.cpp, run under node).
#
# The elements' look (STYLE) goes in with them.
#
# cmake -DFORM=princfrm.ui -DNODE=<node> -DRUNNER=run-node.cjs -DTOOL=site_lengths.js
#       -DTEMPLATE=acesso.html.in -DSTYLE=acesso.css -DOUT=acesso.html -P lengths.cmake

cmake_minimum_required(VERSION 3.21)

# Each label's text gets this unit, as the labels' accessible value has it.
set(unit " cm")

file(READ "${FORM}" ui)
# The stature the first frame shows: the first stature input's Value.
string(FIND "${ui}" "<widget class=\"TAdvSpinEdit\"" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${FORM}: no stature input")
endif()
string(SUBSTRING "${ui}" ${at} -1 input)
if(NOT input MATCHES "<property name=\"Value\"><number>([0-9]+)</number>")
    message(FATAL_ERROR "${FORM}: the stature input has no Value")
endif()
set(stature "${CMAKE_MATCH_1}")

execute_process(COMMAND ${NODE} --no-experimental-fetch ${RUNNER} ${TOOL} ${stature}
                OUTPUT_VARIABLE lines RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${stature} failed (${status})")
endif()
string(REGEX MATCHALL "[A-Za-z0-9]+ [^\n]+" lines "${lines}")
foreach(line IN LISTS lines)
    string(REGEX MATCH "^([A-Za-z0-9]+) (.+)$" _ "${line}")
    set(text_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}${unit}")
endforeach()

function(escape var value)
    string(REPLACE "&" "&amp;" value "${value}")
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(REPLACE "\"" "&quot;" value "${value}")
    set(${var} "${value}" PARENT_SCOPE)
endfunction()

# The form walked in order: widgets opening and closing, and the properties
# that matter here (each on one line).
string(REGEX MATCHALL "<widget class=\"[A-Za-z0-9_]+\" name=\"[A-Za-z0-9_]+\">|</widget>|<property name=\"(accessibleName|Caption|visible)\">[^\n]*</property>"
       tokens "${ui}")
set(stack "")
set(panels "")
foreach(t IN LISTS tokens)
    if(t MATCHES "^<widget class=\"([A-Za-z0-9_]+)\" name=\"([A-Za-z0-9_]+)\">$")
        list(APPEND stack "${CMAKE_MATCH_2}")
        set(class_${CMAKE_MATCH_2} "${CMAKE_MATCH_1}")
    elseif(t STREQUAL "</widget>")
        list(POP_BACK stack)
    else()
        list(GET stack -1 widget)
        if(t MATCHES "^<property name=\"(accessibleName|Caption)\"><string[^>]*>([^<]*)</string></property>$")
            set(${CMAKE_MATCH_1}_${widget} "${CMAKE_MATCH_2}")
        elseif(t MATCHES "<bool>false</bool>")
            set(hidden_${widget} TRUE)
        endif()
        if(class_${widget} STREQUAL "TPDJRotoLabel" AND t MATCHES "^<property name=\"Caption\">")
            list(LENGTH stack depth)
            math(EXPR above "${depth} - 2")
            list(GET stack ${above} panel)
            if(NOT panel IN_LIST panels)
                list(APPEND panels "${panel}")
            endif()
            list(APPEND labels_${panel} "${widget}")
        endif()
    endif()
endforeach()

set(TABLES "")
foreach(panel IN LISTS panels)
    set(hidden "")
    if(hidden_${panel})
        set(hidden " hidden")
    endif()
    string(APPEND TABLES "<table role=\"table\" data-painel=\"${panel}\"${hidden}>\n"
           "<tr role=\"row\" data-cabecalho><th role=\"columnheader\">Medida</th><th role=\"columnheader\">Comprimento</th></tr>\n")
    foreach(label IN LISTS labels_${panel})
        set(code "${Caption_${label}}")
        if(NOT DEFINED text_${code})
            message(FATAL_ERROR "${FORM}: ${label}'s code ${code} has no estimate in the model")
        endif()
        if(NOT DEFINED accessibleName_${label})
            message(FATAL_ERROR "${FORM}: ${label} has no accessible name")
        endif()
        escape(name "${accessibleName_${label}}")
        escape(text "${text_${code}}")
        string(APPEND TABLES "<tr role=\"row\" data-rotulo=\"${label}\"><th role=\"rowheader\">${name}</th>"
               "<td role=\"cell\">${text}</td></tr>\n")
    endforeach()
    string(APPEND TABLES "</table>\n")
endforeach()
if(TABLES STREQUAL "")
    message(FATAL_ERROR "${FORM}: no estimate labels found")
endif()
file(READ "${STYLE}" STYLE)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
