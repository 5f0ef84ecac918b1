# SPDX-License-Identifier: MIT
# velorna_export_folder(TARGET): the target's public include folder holds the folder it is built
# from and nothing else (<build>/include/<folder>, a link to the source folder), so that its own
# sources and its users include "<folder>/x.h" and cannot reach a folder it does not own: app/
# including a front end's header fails to build.
function(velorna_export_folder target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/include)
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
