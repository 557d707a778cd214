# Installing Folvane and packing it as a Debian package.
#
# The reader keeps all its files in its program directory, the current directory at start,
# so it is never started directly: the launcher bin/folvane makes the program directory
# (~/Folvane unless a folder is given), copies the toolbar pictures from share/folvane into
# it when they are missing there, and starts the reader in it. The reader itself lies out of
# the way under libexec. ./scripts/run starts the same launcher from an install in the build
# folder.
include(GNUInstallDirs)
# Folders made by the install are rwxr-xr-x whatever the umask, as in any Debian package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(folvane_reader_dir ${CMAKE_INSTALL_LIBEXECDIR}/folvane)
set(folvane_pictures_dir ${CMAKE_INSTALL_DATADIR}/folvane)
install(TARGETS folvane RUNTIME DESTINATION ${folvane_reader_dir})

set(folvane_toolbar_pictures
  open close addlist bookmark index chfont quit
  open16 close16 add16 book16 index16 chfont16 quit16)
list(TRANSFORM folvane_toolbar_pictures PREPEND ${PROJECT_SOURCE_DIR}/assets/)
list(TRANSFORM folvane_toolbar_pictures APPEND .bmp)
install(FILES ${folvane_toolbar_pictures} DESTINATION ${folvane_pictures_dir})

# The launcher finds the reader and the pictures relative to itself, so the installed tree
# can be moved (a staged install, DESTDIR, another prefix).
file(RELATIVE_PATH FOLVANE_READER_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/folvane/folvane)
file(RELATIVE_PATH FOLVANE_PICTURES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/folvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/folvane.in ${PROJECT_BINARY_DIR}/launcher/folvane @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/folvane DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/folvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres show: the summary, the formats read, the screenshots.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/io.github.folvane.folvane.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${FOLVANE_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/folvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME folvane.png)
endforeach()

# Files installed gzip-compressed, as Debian wants manual pages and changelogs, and with no
# name or time in the gzip header (-n), so that the same text always packs to the same
# bytes. They are compressed when the build is configured, so that installing needs no
# build target; a change to one of them configures the build anew.
find_program(FOLVANE_GZIP gzip REQUIRED)
function(folvane_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gzipped ${PROJECT_BINARY_DIR}/gzipped/${name}.gz)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/gzipped)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${FOLVANE_GZIP} -n -9 -c ${source} OUTPUT_FILE ${gzipped}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${source}: ${status}")
  endif()
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

# A manual page for each command on the path.
foreach(command folvane folvane-text folvane-pages folvane-index folvane-find folvane-contents
        folvane-highlights)
  folvane_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/man/${command}.1 ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The licence of everything the package carries, in Debian's machine-readable form.
set(folvane_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/folvane)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${folvane_doc_dir})
# The package's changelog, in Debian's format. Version 2.0 has no Debian revision, so the
# package is a native one, whose changelog is changelog.gz (changelog.Debian.gz is for a
# package of someone else's program).
folvane_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${folvane_doc_dir})

# cpack -G DEB (or the build's "package" target): folvane_<version>_<arch>.deb, its library
# dependencies read from the reader binary by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME folvane)
set(CPACK_PACKAGE_VENDOR "Folvane")
set(CPACK_PACKAGE_CONTACT "Folvane developers <folvane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop e-book reader that shows a book as an open book")
# Debian shows the lines as they are: none longer than 80 characters with its leading space.
set(CPACK_PACKAGE_DESCRIPTION
  "Folvane cuts a book into numbered pages that exactly fit two page boxes\n\
in the font you chose and shows them side by side, an odd page on the left.\n\
It keeps a reading list with a bookmark, a title, notes and a word index\n\
for every book. Plain text, rich text (RTF), HTML, EPUB, FictionBook and\n\
Kindle books without DRM (MOBI, AZW, AZW3) are read.\n\
The tools folvane-text, folvane-pages, folvane-index, folvane-find,\n\
folvane-contents and folvane-highlights print a book's text, its pages, its\n\
index entries, the hits of a phrase, its chapters and its highlights as the\n\
reader makes them.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/folvane/folvane")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control files as dpkg-deb would make them: 0644, the maintainer scripts 0755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
include(CPack)
