# SPDX-License-Identifier: MIT
# velorna_add_version_info(TARGET DESCRIPTION): a Windows program's version resource (product,
# version, copyright, its own description), which Properties -> Details shows. The description is
# also the name Task Manager gives the running program, so it stays short.
function(velorna_add_version_info target description)
  set(VERSION_DESCRIPTION "${description}")
  set(VERSION_INTERNAL_NAME ${target})
  set(VERSION_FILE_NAME ${target}.exe)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version_info.rc.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
endfunction()
