# Fails when the program PROGRAM needs a library of the window system (Qt Gui, Widgets and what
# sits on them): the gateway runs headless, as a service, on QtCore and QtNetwork alone.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "lib(Qt6(Gui|Widgets|OpenGL|Pdf|WebEngine)[A-Za-z]*|X11|xcb|GL)[^]]*"
       found "${dynamic}")
if(found)
    message(FATAL_ERROR "${PROGRAM} needs window system libraries: ${found}")
endif()
message(STATUS "${PROGRAM} needs no window system library")
