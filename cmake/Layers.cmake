# The layers (docs/architecture.md has the table). Each library sees its own headers and the
# public headers of what it links, nothing else: its public headers are symlinked into an include root of its own in the build tree
# (include/<library>/, at the same path as under src/), its internal ones into a second root that
# only its own sources see. A header outside those roots is "file not found" for the library.
# Folders are globbed, so a new file joins its folder's library without an edit here.
#
# td_library(<name> [INTERFACE] [DIRS <folders>] [INTERNAL <folders>] [FILES <files>]
#            [EXCLUDE <files>] [INTERNAL_HEADERS <files>] [OFFER <files>] [LINK <targets>]
#            [PRIVATE_LINK <targets>] [BASE <dir>])
# Folders are relative to BASE (src/ by default); "folder/**" takes its subfolders too. DIRS give
# sources and public headers, INTERNAL sources and internal headers; FILES are single
# sources and public headers; INTERNAL_HEADERS moves headers of DIRS inside, OFFER headers of
# INTERNAL out.
set(TD_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(td_glob out base ext)
  set(files "")
  foreach(dir ${ARGN})
    if(dir MATCHES "^(.*)/\\*\\*$")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${base}/${CMAKE_MATCH_1}/*.${ext})
    else()
      file(GLOB found CONFIGURE_DEPENDS ${base}/${dir}/*.${ext})
    endif()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(td_include_root root base)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(header ${ARGN})
    file(RELATIVE_PATH rel ${base} ${header})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
  endforeach()
endfunction()

function(td_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INTERFACE" "BASE"
                        "DIRS;INTERNAL;FILES;EXCLUDE;INTERNAL_HEADERS;OFFER;LINK;PRIVATE_LINK")
  if(NOT arg_BASE)
    set(arg_BASE ${CMAKE_SOURCE_DIR}/src)
  endif()
  list(TRANSFORM arg_EXCLUDE PREPEND ${arg_BASE}/)
  list(TRANSFORM arg_INTERNAL_HEADERS PREPEND ${arg_BASE}/)
  list(TRANSFORM arg_OFFER PREPEND ${arg_BASE}/)
  td_glob(srcs ${arg_BASE} cpp ${arg_DIRS} ${arg_INTERNAL})
  td_glob(public ${arg_BASE} h ${arg_DIRS})
  td_glob(internal ${arg_BASE} h ${arg_INTERNAL})
  foreach(file ${arg_FILES})
    if(file MATCHES "\\.h$")
      list(APPEND public ${arg_BASE}/${file})
    else()
      list(APPEND srcs ${arg_BASE}/${file})
    endif()
  endforeach()
  foreach(file ${arg_EXCLUDE})
    list(REMOVE_ITEM srcs ${file})
    list(REMOVE_ITEM public ${file})
    list(REMOVE_ITEM internal ${file})
  endforeach()
  foreach(header ${arg_INTERNAL_HEADERS})
    list(REMOVE_ITEM public ${header})
    list(APPEND internal ${header})
  endforeach()
  foreach(header ${arg_OFFER})
    list(REMOVE_ITEM internal ${header})
    list(APPEND public ${header})
  endforeach()
  td_include_root(${TD_INCLUDE_ROOTS}/${name} ${arg_BASE} ${public})
  set_property(GLOBAL APPEND PROPERTY td_library_files ${srcs} ${public} ${internal})
  if(arg_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TD_INCLUDE_ROOTS}/${name})
    target_link_libraries(${name} INTERFACE ${arg_LINK})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${TD_INCLUDE_ROOTS}/${name})
  if(internal)
    td_include_root(${TD_INCLUDE_ROOTS}/${name}.internal ${arg_BASE} ${internal})
    target_include_directories(${name} PRIVATE ${TD_INCLUDE_ROOTS}/${name}.internal)
  endif()
  target_link_libraries(${name} PUBLIC ${arg_LINK} PRIVATE ${arg_PRIVATE_LINK})
endfunction()

# Stops the configure naming every file of src/ that no td_library call took: such a file would
# be left out of the build without a word. `skip` is a regular expression of paths left out on
# purpose (the other platform's backend).
function(td_check_every_file_in_a_library skip)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/src/*.h)
  list(FILTER files EXCLUDE REGEX "${skip}")
  get_property(taken GLOBAL PROPERTY td_library_files)
  list(REMOVE_ITEM files ${taken})
  if(files)
    list(TRANSFORM files REPLACE "^${CMAKE_SOURCE_DIR}/" "")
    string(REPLACE ";" ", " files "${files}")
    message(FATAL_ERROR "In no library: ${files}. Add the folder to a td_library call.")
  endif()
endfunction()
