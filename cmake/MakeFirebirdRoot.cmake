# Makes the embedded engine's own root folder:
#   firebird.conf                     the program's own settings (CONF)
#   UDF/bovaro_udf.so                 this build's server function library (UDF), beside copies
#                                     of the system's ib_udf/fbudf
#   intl/                             a real copy: the engine refuses a linked character set module
#   plugins, plugins.conf, firebird.msg, lib   links to the system's files (SYSTEM)
# Files are replaced by a rename, so a process that has the old library loaded keeps running.
# cmake -DROOT=<folder> -DSYSTEM=<Firebird folder> -DCONF=<firebird.conf> -DUDF=<.so> -P ...
function(ersetzen quelle ziel)
    get_filename_component(ordner "${ziel}" DIRECTORY)
    get_filename_component(name "${ziel}" NAME)
    file(MAKE_DIRECTORY "${ordner}")
    string(RANDOM LENGTH 8 zufall)
    set(zwischen "${ordner}/.${name}.${zufall}")
    file(COPY_FILE "${quelle}" "${zwischen}" RESULT fehler)
    if(fehler)
        message(FATAL_ERROR "Cannot copy ${quelle} to ${ordner}: ${fehler}")
    endif()
    file(RENAME "${zwischen}" "${ziel}" RESULT fehler)
    if(fehler)
        file(REMOVE "${zwischen}")
        message(FATAL_ERROR "Cannot replace ${ziel}: ${fehler}")
    endif()
endfunction()

file(MAKE_DIRECTORY "${ROOT}")
foreach(eintrag plugins plugins.conf firebird.msg lib)
    if(EXISTS "${SYSTEM}/${eintrag}")
        file(CREATE_LINK "${SYSTEM}/${eintrag}" "${ROOT}/${eintrag}" SYMBOLIC)
    endif()
endforeach()
file(GLOB intl RELATIVE "${SYSTEM}/intl" "${SYSTEM}/intl/*")
foreach(datei IN LISTS intl)
    ersetzen("${SYSTEM}/intl/${datei}" "${ROOT}/intl/${datei}")
endforeach()
# Firebird's own function libraries (ib_udf, fbudf) beside ours, as copies too: the engine
# refuses a linked module just like a linked character set module.
file(GLOB system_udf RELATIVE "${SYSTEM}/UDF" "${SYSTEM}/UDF/*.so")
list(REMOVE_ITEM system_udf bovaro_udf.so)
foreach(datei IN LISTS system_udf)
    ersetzen("${SYSTEM}/UDF/${datei}" "${ROOT}/UDF/${datei}")
endforeach()
ersetzen("${UDF}" "${ROOT}/UDF/bovaro_udf.so")
ersetzen("${CONF}" "${ROOT}/firebird.conf")
