# The subsystems, lowest first, and the helpers that turn a folder into targets.

set(KELMGZ_LAYERS platform base classes output exchange directories workbench summaries shell)

# kelmgz_precompile(NAME HEADER LIBRARY...) compiles HEADER once for every target that reuses NAME.
function(kelmgz_precompile name header)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake)
    target_precompile_headers(${name} PRIVATE <${header}>)
endfunction()

# kelmgz_sources(VARIABLE FOLDER) lists the C++ files below FOLDER.
function(kelmgz_sources variable folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# kelmgz_library(NAME PRECOMPILED FILE...) makes a static library that finds headers from src/.
function(kelmgz_library name precompiled)
    # A library needs a source even when its folder has only headers. This one changes with the list of files, which
    # makes AUTOMOC look at a header that was only added.
    string(MD5 listed "${ARGN}")
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "// ${listed}\n")
    add_library(${name} STATIC ${ARGN} ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_precompile_headers(${name} REUSE_FROM ${precompiled})
endfunction()

# kelmgz_layer(LAYER BELOW) makes kelmgz_LAYER of the rules, which cannot see Qt Widgets, and kelmgz_LAYER_ui of
# everything in ui/ folders. Each links its counterpart in the layer BELOW.
function(kelmgz_layer layer below)
    kelmgz_sources(rules ${layer})
    list(FILTER rules EXCLUDE REGEX "/shell/main\\.cpp$")
    set(windows ${rules})
    list(FILTER windows INCLUDE REGEX "/src/${layer}/(.*/)?ui/")
    list(FILTER rules EXCLUDE REGEX "/src/${layer}/(.*/)?ui/")

    kelmgz_library(kelmgz_${layer} precompiled_rules ${rules})
    kelmgz_library(kelmgz_${layer}_ui precompiled_windows ${windows})
    target_link_libraries(kelmgz_${layer}_ui PUBLIC kelmgz_${layer})
    if(below)
        target_link_libraries(kelmgz_${layer} PUBLIC kelmgz_${below})
        target_link_libraries(kelmgz_${layer}_ui PUBLIC kelmgz_${below}_ui)
    endif()
endfunction()
