# Installs the built server function library into Firebird's UDF folder. The file is replaced by
# a rename, so a server process that has the old library loaded keeps running on it.
# cmake -DQUELLE=<built .so> -DZIEL=<UDF folder>/bovaro_udf.so -P InstallUdf.cmake
get_filename_component(ordner "${ZIEL}" DIRECTORY)
string(RANDOM LENGTH 8 zufall)
set(zwischen "${ordner}/.bovaro_udf.${zufall}")
file(COPY_FILE "${QUELLE}" "${zwischen}" RESULT fehler)
if(fehler)
    message(FATAL_ERROR "Cannot install ${QUELLE} into ${ordner}: ${fehler}\n"
                        "Run scripts/setup.sh --udf ${QUELLE} as root.")
endif()
file(CHMOD "${zwischen}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${zwischen}" "${ZIEL}" RESULT fehler)
if(fehler)
    file(REMOVE "${zwischen}")
    message(FATAL_ERROR "Cannot replace ${ZIEL}: ${fehler}")
endif()
