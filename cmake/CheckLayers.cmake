# Fails the build when a file includes a header of a higher subsystem, or a rule includes a window.
# Run as a script with SOURCES set to the src/ folder.

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(higher ${KELMGZ_LAYERS})
foreach(layer IN LISTS KELMGZ_LAYERS)
    list(REMOVE_ITEM higher ${layer})
    list(JOIN higher "|" forbidden)
    file(GLOB_RECURSE files RELATIVE ${SOURCES} ${SOURCES}/${layer}/*.cpp ${SOURCES}/${layer}/*.h)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCES}/${file} includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            if(line MATCHES "\"(${forbidden})/" OR line MATCHES "\\.\\./")
                message(SEND_ERROR "${file} may include only from its own and lower subsystems: ${line}")
            elseif(line MATCHES "/ui/" AND NOT file MATCHES "/ui/|^shell/main\\.cpp$")
                message(SEND_ERROR "${file} holds rules and may not include a window: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
