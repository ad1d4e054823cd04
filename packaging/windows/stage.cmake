# Stages the Windows installation for the zip and the installer, run by the build:
#   cmake -DBUILD=tree -DSTAGE=folder -DFILES=files.nsh -P stage.cmake
# Installs the program's part of the build tree, stripped, into STAGE (emptied first): the install
# rules without a component, since the C library's files are components of their own. Then writes
# FILES, the NSIS macros that install exactly the staged files and remove exactly them again, with
# paths relative to STAGE's parent folder, where makensis runs.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${STAGE}" --strip
  --component Unspecified
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot install ${BUILD} into ${STAGE}")
endif()

get_filename_component(name "${STAGE}" NAME)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT files)
set(install "")
set(remove "")
set(folders "")
set(bytes 0)
set(current "-")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windows_file "${file}")
  string(REPLACE "/" "\\" windows_folder "${folder}")
  if(NOT folder STREQUAL current)
    set(current "${folder}")
    if(folder STREQUAL "")
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      while(NOT folder STREQUAL "")
        string(REPLACE "/" "\\" windows_folder "${folder}")
        list(APPEND folders "${windows_folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
    endif()
  endif()
  string(APPEND install "  File \"${name}/${file}\"\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${windows_file}\"\n")
  file(SIZE "${STAGE}/${file}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
# Folders go when they are empty, the deepest first; a file of the user's keeps its folder.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(APPEND remove "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

file(WRITE "${FILES}" "; The staged installation's files, written by stage.cmake.\n"
  "!define TINTWELL_INSTALLED_KB ${kilobytes}\n"
  "!macro TintwellInstallFiles\n${install}!macroend\n"
  "!macro TintwellRemoveFiles\n${remove}!macroend\n")
