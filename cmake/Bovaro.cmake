# One static library per source folder: every .cpp of the folder (with RECURSE also those of its
# subfolders, for a folder kept in rooms by capability).
# bovaro_folder_library(NAME <target> [QT] [RECURSE] DEPS <targets...>)
function(bovaro_folder_library)
    cmake_parse_arguments(ARG "QT;RECURSE" "NAME" "DEPS" ${ARGN})
    set(glob GLOB)
    if(ARG_RECURSE)
        set(glob GLOB_RECURSE)
    endif()
    file(${glob} sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(has_cpp FALSE)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(has_cpp)
        add_library(${ARG_NAME} STATIC ${sources})
        target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
        if(ARG_QT)
            target_precompile_headers(${ARG_NAME} PRIVATE
                <QString> <QStringList> <QDate> <QDateTime> <QList> <QObject>
                <QVariant> <memory> <optional> <vector>)
            if(BOVARO_UNITY_TESTS)
                # The test build also precompiles the widget headers most windows include (a
                # third less compile time per file); the plain build keeps each file's own
                # includes checked.
                target_precompile_headers(${ARG_NAME} PRIVATE
                    ${PROJECT_SOURCE_DIR}/cmake/WidgetHeaders.h)
            endif()
        endif()
    else()
        add_library(${ARG_NAME} INTERFACE)
        target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The system's Firebird files (engine, plugins, character sets, messages).
find_path(FIREBIRD_SYSTEM_ROOT plugins/libEngine12.so
          PATHS /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird
          NO_DEFAULT_PATH REQUIRED)

# bovaro_firebird_root(<target>): the embedded engine's own root, "firebird/" in the current
# build folder beside <target>'s program (see db/EngineRoot.h); one per folder, remade when the
# server function library changes. Sets BOVARO_FIREBIRD_ROOT in the caller.
function(bovaro_firebird_root target)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/firebird)
    get_property(root_target DIRECTORY PROPERTY BOVARO_FIREBIRD_ROOT_TARGET)
    if(NOT root_target)
        file(RELATIVE_PATH name ${PROJECT_BINARY_DIR} ${root})
        string(MAKE_C_IDENTIFIER "firebird_root_${name}" root_target)
        set(template ${PROJECT_SOURCE_DIR}/cmake/firebird.conf)
        set(script ${PROJECT_SOURCE_DIR}/cmake/MakeFirebirdRoot.cmake)
        add_custom_command(
            OUTPUT ${root}/firebird.conf ${root}/UDF/bovaro_udf.so ${root}/intl/libfbintl.so
            COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DSYSTEM=${FIREBIRD_SYSTEM_ROOT}
                    -DCONF=${template} -DUDF=$<TARGET_FILE:bovaro_udf> -P ${script}
            DEPENDS bovaro_udf ${template} ${script}
            COMMENT "Firebird root ${name}")
        add_custom_target(${root_target} DEPENDS ${root}/firebird.conf ${root}/UDF/bovaro_udf.so
                                                 ${root}/intl/libfbintl.so)
        set_property(DIRECTORY PROPERTY BOVARO_FIREBIRD_ROOT_TARGET ${root_target})
    endif()
    add_dependencies(${target} ${root_target})
    set(BOVARO_FIREBIRD_ROOT ${root} PARENT_SCOPE)
endfunction()
