# SPDX-License-Identifier: MIT
# Through CPack: on Linux two Debian packages, velorna-cli (the command line alone) and velorna (the
# window), which `make package` builds into build-package/; on Windows one zip with both programs,
# which `make windows` builds into build-windows/.
set(CPACK_PACKAGE_NAME velorna)
set(CPACK_PACKAGE_VENDOR "The Velorna authors")
set(CPACK_PACKAGE_CONTACT "The Velorna authors <maintainers@velorna.io>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velorna.io/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # One zip, every component in it, under a folder of its own name so that unpacking it scatters
  # nothing.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${VELORNA_WINDOWS_ZIP_NAME})
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(VELORNA_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries as dpkg-shlibdeps finds them in the binaries: for the command line only the C
# and C++ runtimes, for the window the Qt 6 libraries it links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

# Each package's synopsis is the first line of its own description, not one shared summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
string(CONCAT velorna_format_summary
  "Velorna turns every line of a text into cipher text and back under a\n"
  "passphrase. Each line becomes the Base64 text of its 8-bit CFB Blowfish\n"
  "cipher bytes, keyed by the SHA-1 digest of the passphrase, so cipher text\n"
  "made years ago still decodes.\n"
  "\n"
  "The format has no integrity check and no salt. It exists for compatibility\n"
  "with cipher text people already hold.\n")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME velorna-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
string(CONCAT CPACK_COMPONENT_CLI_DESCRIPTION
  "line cipher for text files under a passphrase (command line)\n"
  "${velorna_format_summary}"
  "\n"
  "This package holds velorna-cli, which gives the same cipher text as the\n"
  "Velorna window for scripts and files of any size, with Bash completion.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME velorna)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION utils)
# The window asks for DejaVu Sans Condensed, and shows control bytes as the Control Pictures that
# Symbola draws. Its embedded SVG icon is drawn by Qt's SVG image-format and icon-engine plugins,
# which shlibdeps cannot see: they are loaded at run time, not linked.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "fonts-dejavu-extra, fonts-symbola, libqt6svg6")
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "velorna-cli, qt6-translations-l10n")
string(CONCAT CPACK_COMPONENT_GUI_DESCRIPTION
  "line cipher for text under a passphrase (Qt window)\n"
  "${velorna_format_summary}"
  "\n"
  "This package holds the Velorna window: a passphrase box, a text box, and\n"
  "commands to encode and decode its lines, with undo.")

include(CPack)
