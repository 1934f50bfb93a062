# Install helpers shared by the programs' directories and the packaging.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

# Installs `source` compressed as <name>.gz, the way Debian wants manual pages and changelogs:
# maximum compression and no name or time stamp in the header, so the file is reproducible.
# halvent_install_gzipped(<source> DESTINATION <dir> COMPONENT <component> [RENAME <name>])
function(halvent_install_gzipped source)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESTINATION;COMPONENT;RENAME" "")
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source FILENAME name)
    if(arg_RENAME)
        set(name ${arg_RENAME})
    endif()
    set(plain "${CMAKE_CURRENT_BINARY_DIR}/gzipped/${arg_COMPONENT}/${name}")
    add_custom_command(OUTPUT "${plain}.gz"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${plain}"
        COMMAND ${GZIP} -9nf "${plain}"
        DEPENDS "${source}" VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${arg_COMPONENT}_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${plain}.gz")
    install(FILES "${plain}.gz" DESTINATION ${arg_DESTINATION} COMPONENT ${arg_COMPONENT})
endfunction()
