# What cpack adds to the Debian package once the installation is staged: the copyright file made
# from LICENSE, the changelog made from CHANGELOG.md, and the dependencies of the ELF files.
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) for every generator; does nothing but for DEB.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# cpack runs this with the policies unset; among them, lists would drop their empty lines.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

set(doc "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
string(APPEND doc "/share/doc/${CPACK_PACKAGE_NAME}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/debian-work")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# CMake lists split at ';' and keep what stands between '[' and ']' whole: text read line by line
# holds these three as stand-ins, put back when it is written.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open_bracket}" text "${text}")
  string(REPLACE "]" "${close_bracket}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(write_lines path variable)
  list(JOIN ${variable} "\n" text)
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "${open_bracket}" "[" text "${text}")
  string(REPLACE "${close_bracket}" "]" text "${text}")
  file(WRITE "${path}" "${text}\n")
endfunction()

# The copyright file in Debian's machine-readable format: the licence's copyright line and its
# text, each line indented by one blank and a blank line written as " .".
read_lines("${CPACK_TINTWELL_LICENSE}" licence)
set(copyright "")
set(text "")
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(copyright "${CMAKE_MATCH_1}")
  elseif(NOT copyright STREQUAL "" AND (NOT text STREQUAL "" OR NOT line STREQUAL ""))
    if(line STREQUAL "")
      list(APPEND text " .")
    else()
      list(APPEND text " ${line}")
    endif()
  endif()
endforeach()
if(copyright STREQUAL "" OR text STREQUAL "")
  message(FATAL_ERROR "${CPACK_TINTWELL_LICENSE} holds no \"Copyright (c)\" line and text after it")
endif()
set(lines
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  "Upstream-Name: Tintwell"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}"
  ""
  "Files: *"
  "Copyright: ${copyright}"
  "License: Expat"
  "${text}")
write_lines("${work}/copyright" lines)

# Appends TEXT to the list OUT as lines of at most 80 columns, the first starting with FIRST and
# the others with REST.
function(append_wrapped out first rest text)
  set(lines "${${out}}")
  string(REGEX REPLACE "  +" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE " " ";" words "${text}")
  set(line "${first}")
  set(empty TRUE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(empty)
      string(APPEND line "${word}")
      set(empty FALSE)
    elseif(length GREATER 80)
      list(APPEND lines "${line}")
      set(line "${rest}${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  list(APPEND lines "${line}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The changelog: an entry for every release of CHANGELOG.md ("## VERSION - YYYY-MM-DD"), newest
# first; sections of another name ("Unreleased") are left out. A "### Group" becomes a "*" item
# with the group's entries as "-" items below it; text outside a group becomes a "*" item.
read_lines("${CPACK_TINTWELL_CHANGELOG}" changes)
list(APPEND changes "## end")
set(entries "")
set(version "")
set(item "")
set(in_group FALSE)
foreach(line IN LISTS changes)
  if(NOT item STREQUAL "" AND (line MATCHES "^#" OR line MATCHES "^- " OR line STREQUAL ""))
    if(in_group)
      append_wrapped(body "    - " "      " "${item}")
    else()
      append_wrapped(body "  * " "    " "${item}")
    endif()
    set(item "")
  endif()
  if(line MATCHES "^## ")
    if(NOT version STREQUAL "")
      execute_process(COMMAND env LC_ALL=C date -u -R -d "${date} 12:00"
        OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "CHANGELOG.md: ${version} has no valid date: ${date}")
      endif()
      list(APPEND entries "${CPACK_PACKAGE_NAME} (${version}) unstable${semicolon} urgency=medium"
        "" "${body}" "" " -- ${CPACK_PACKAGE_CONTACT}  ${stamp}" "")
    endif()
    set(version "")
    set(body "")
    set(in_group FALSE)
    if(line MATCHES "^## ([0-9][^ ]*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}")
      if(entries STREQUAL "" AND NOT version STREQUAL CPACK_PACKAGE_VERSION)
        message(FATAL_ERROR "CHANGELOG.md: the newest release is ${version}, the package's "
          "version ${CPACK_PACKAGE_VERSION}: give the version a section of its own")
      endif()
    endif()
  elseif(version STREQUAL "")
  elseif(line MATCHES "^### (.+)$")
    if(NOT body STREQUAL "")
      list(APPEND body "")
    endif()
    list(APPEND body "  * ${CMAKE_MATCH_1}:")
    set(in_group TRUE)
  elseif(line MATCHES "^- (.*)$")
    set(item "${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    string(APPEND item " ${line}")
  endif()
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md names no release \"## ${CPACK_PACKAGE_VERSION} - YYYY-MM-DD\"")
endif()
list(POP_BACK entries)
write_lines("${work}/changelog" entries)
execute_process(COMMAND gzip -9 -n -f "${work}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${work}/changelog")
endif()

file(COPY "${work}/copyright" "${work}/changelog.gz" DESTINATION "${doc}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The dependencies, as dpkg-shlibdeps finds them from the libraries the ELF files link. cpack's
# own run of it (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also call ldconfig in maintainer scripts
# for any library below /usr/lib, the program's own folder included, where the dynamic linker
# never looks.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files "")
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()
if(elf_files)
  file(MAKE_DIRECTORY "${work}/debian")
  file(WRITE "${work}/debian/control" "")
  execute_process(COMMAND env LC_ALL=C dpkg-shlibdeps --ignore-missing-info -O ${elf_files}
    WORKING_DIRECTORY "${work}"
    OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed OR NOT found MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps (of dpkg-dev) failed on ${elf_files}: ${failed} ${errors}")
  endif()
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
  endif()
endif()
file(REMOVE_RECURSE "${work}")
cmake_policy(POP)
