# SPDX-License-Identifier: MIT
# The installation, its exact removal and the Debian package built from it.
#
# Every installed file goes through grumbolt_install(), which also writes it down, so
# that the uninstall script removes exactly the files an installation puts there.

# Whoever publishes the package sets this to a real name and address.
set(GRUMBOLT_MAINTAINER "The Grumbolt authors <grumbolt@example.org>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\"")
# The package's own revision of this version: 1 for its first packaging.
set(GRUMBOLT_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package")

# The directories an installation created, written down beside its data files (for
# the uninstall; not in the package, whose directories dpkg keeps track of).
set(GRUMBOLT_DATA_DIR ${CMAKE_INSTALL_DATADIR}/grumbolt)
set(GRUMBOLT_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(GRUMBOLT_INSTALL_RECORD ${GRUMBOLT_DATA_DIR}/installed-directories)

# Before any file is copied: the directories this installation is about to create,
# so that uninstalling removes those and leaves the ones that were there before.
install(CODE "include([[${CMAKE_BINARY_DIR}/grumbolt_record_dirs.cmake]])")

# grumbolt_install(FILES file... DESTINATION dir [RENAME name])
function(grumbolt_install)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION;RENAME" "FILES")
  set(files ${arg_FILES})
  if(arg_RENAME)
    install(FILES ${files} DESTINATION ${arg_DESTINATION} RENAME ${arg_RENAME})
    set(names ${arg_RENAME})
  else()
    install(FILES ${files} DESTINATION ${arg_DESTINATION})
    set(names "")
    foreach(file ${files})
      get_filename_component(name ${file} NAME)
      list(APPEND names ${name})
    endforeach()
  endif()
  foreach(name ${names})
    set_property(GLOBAL APPEND PROPERTY GRUMBOLT_INSTALLED_FILES ${arg_DESTINATION}/${name})
  endforeach()
endfunction()

# Manual pages and the changelog go into the package compressed as Debian wants them
# (-n: no name or time stamp, so the same sources give the same bytes).
find_program(GRUMBOLT_GZIP gzip)
set(GRUMBOLT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
function(grumbolt_compressed source output)
  get_filename_component(dir ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  if(GRUMBOLT_GZIP)
    add_custom_command(OUTPUT ${output} COMMAND ${GRUMBOLT_GZIP} -9n -c ${source} > ${output}
                       DEPENDS ${source} VERBATIM)
  else()
    string(REGEX REPLACE "\\.gz$" "" output ${output})
    configure_file(${source} ${output} COPYONLY)
  endif()
  set(grumbolt_output ${output} PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY GRUMBOLT_GENERATED ${output})
endfunction()

# The package's changelog, its top entry for this version and revision: a new one gets
# an entry of its own above the others.
configure_file(${PROJECT_SOURCE_DIR}/doc/changelog.Debian.in ${GRUMBOLT_GENERATED_DIR}/changelog.Debian @ONLY)

install(TARGETS grumbolt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set_property(GLOBAL APPEND PROPERTY GRUMBOLT_INSTALLED_FILES ${CMAKE_INSTALL_BINDIR}/grumbolt)
# The data where the program looks for them at run time (bin/../share/grumbolt, so a
# moved prefix keeps working; the program is told the same directory at build time).
file(GLOB GRUMBOLT_DRIVER_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.BGI)
grumbolt_install(FILES ${PROJECT_SOURCE_DIR}/data/readme.txt ${GRUMBOLT_DRIVER_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/grumbolt)
grumbolt_compressed(${PROJECT_SOURCE_DIR}/doc/grumbolt.1 ${GRUMBOLT_GENERATED_DIR}/man/grumbolt.1.gz)
grumbolt_install(FILES ${grumbolt_output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
grumbolt_compressed(${PROJECT_SOURCE_DIR}/doc/de/grumbolt.1 ${GRUMBOLT_GENERATED_DIR}/man/de/grumbolt.1.gz)
grumbolt_install(FILES ${grumbolt_output} DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
grumbolt_install(FILES ${PROJECT_SOURCE_DIR}/completion/grumbolt.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
                 RENAME grumbolt)
# The user's page (no links into the source tree, small enough for Debian to leave it
# uncompressed), the licence, and the changes of each version as the upstream
# changelog, compressed as Debian compresses every changelog.
grumbolt_install(FILES ${PROJECT_SOURCE_DIR}/doc/installed-readme.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
grumbolt_install(FILES ${PROJECT_SOURCE_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
grumbolt_compressed(${PROJECT_SOURCE_DIR}/NEWS.md ${GRUMBOLT_GENERATED_DIR}/changelog.gz)
grumbolt_install(FILES ${grumbolt_output} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Only in the package: its changelog, and lintian told that, as the package is not
# uploaded to Debian's archive, its first revision closes no request-for-packaging
# bug (rather than shown a made-up number).
grumbolt_compressed(${GRUMBOLT_GENERATED_DIR}/changelog.Debian ${GRUMBOLT_GENERATED_DIR}/changelog.Debian.gz)
set(GRUMBOLT_CHANGELOG_FILE ${grumbolt_output})
configure_file(${PROJECT_SOURCE_DIR}/cmake/DebianFiles.cmake.in ${CMAKE_BINARY_DIR}/grumbolt_debian_files.cmake @ONLY)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_BINARY_DIR}/grumbolt_debian_files.cmake)
# Once the files are staged: the compiler's notes (.comment) taken out of the program,
# as Debian's own packages have them taken out, and the uninstall's record left out.
find_program(GRUMBOLT_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY})
configure_file(${PROJECT_SOURCE_DIR}/cmake/DebianStaged.cmake.in ${CMAKE_BINARY_DIR}/grumbolt_debian_staged.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/grumbolt_debian_staged.cmake)

# The same source gives the same package bytes: its time stamps are the date of the
# changelog's top entry (unless SOURCE_DATE_EPOCH is set already), which cpack reads
# from its environment.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog.Debian.in grumbolt_signatures REGEX "^ -- ")
list(GET grumbolt_signatures 0 grumbolt_signature)
string(REGEX REPLACE "^ -- .*  " "" grumbolt_changelog_date "${grumbolt_signature}")
execute_process(COMMAND date -u -d "${grumbolt_changelog_date}" +%s
                OUTPUT_VARIABLE GRUMBOLT_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE grumbolt_date_status)
if(NOT grumbolt_date_status EQUAL 0 OR NOT GRUMBOLT_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "doc/changelog.Debian.in: no date in \"${grumbolt_signature}\"")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake.in ${CMAKE_BINARY_DIR}/grumbolt_cpack_options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/grumbolt_cpack_options.cmake)

get_property(grumbolt_generated GLOBAL PROPERTY GRUMBOLT_GENERATED)
add_custom_target(grumbolt_docs ALL DEPENDS ${grumbolt_generated})
# A program built alone can be installed at once.
add_dependencies(grumbolt grumbolt_docs)

# The list the uninstall script reads, and the script that records the directories.
get_property(grumbolt_installed GLOBAL PROPERTY GRUMBOLT_INSTALLED_FILES)
string(REPLACE ";" "\n" grumbolt_installed_lines "${grumbolt_installed}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-files.txt "${grumbolt_installed_lines}\n")
set(grumbolt_dirs "")
foreach(file ${grumbolt_installed})
  get_filename_component(dir ${file} DIRECTORY)
  list(APPEND grumbolt_dirs ${dir})
endforeach()
list(REMOVE_DUPLICATES grumbolt_dirs)
set(GRUMBOLT_INSTALL_DIRS "${grumbolt_dirs}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/RecordDirs.cmake.in ${CMAKE_BINARY_DIR}/grumbolt_record_dirs.cmake @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake @ONLY)
# `cmake --build dir --target uninstall`: removes the installation into the
# configured prefix (below $DESTDIR when it is set).
add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX}
                  -P ${CMAKE_BINARY_DIR}/cmake_uninstall.cmake VERBATIM)

# `make package` (cpack): a Debian package that installs under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grumbolt)
set(CPACK_PACKAGE_VENDOR "The Grumbolt authors")
set(CPACK_PACKAGE_CONTACT "${GRUMBOLT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GRUMBOLT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GRUMBOLT_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "meadow simulator for the text terminal")
# Lines within 80 columns, as Debian's tools show them; the summary comes first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A full-screen text-mode simulator of population dynamics: grass, rabbits
and foxes on a field of up to 80 x 25 cells change by four fixed rules, a
panel counts them, and a pause menu shows a readme or plots the history as
curves. Batch runs write the populations as CSV for experiments.
All texts are German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dependencies are the C and C++ runtime the program links: read from the binary
# where dpkg-shlibdeps is at hand, else named.
find_program(GRUMBOLT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(GRUMBOLT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
