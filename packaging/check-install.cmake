# Installs the build in BUILD_DIR into STAGING (DESTDIR, prefix /usr) and
# checks that exactly the expected files arrive, the icons at their sizes.
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR STAGING APP_ID DESKTOP_ID BINDIR DATADIR MANDIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check-install.cmake: ${var} not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGING}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGING}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(root "${STAGING}/usr")
set(icons "${DATADIR}/icons/hicolor")
set(expected
  "${BINDIR}/pemu-biorhythm"
  "${DATADIR}/applications/${DESKTOP_ID}.desktop"
  "${DATADIR}/metainfo/${APP_ID}.metainfo.xml"
  "${icons}/16x16/apps/${DESKTOP_ID}.png"
  "${icons}/32x32/apps/${DESKTOP_ID}.png"
  "${icons}/scalable/apps/${DESKTOP_ID}.svg"
  "${MANDIR}/man1/pemu-biorhythm.1"
  "${MANDIR}/ja/man1/pemu-biorhythm.1")
list(SORT expected)

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${root}" "${STAGING}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  list(JOIN expected "\n  " e)
  list(JOIN found "\n  " f)
  message(FATAL_ERROR "installed files differ\nexpected:\n  ${e}\ninstalled:\n  ${f}")
endif()

execute_process(COMMAND test -x "${root}/${BINDIR}/pemu-biorhythm" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BINDIR}/pemu-biorhythm is not executable")
endif()

# The staged program runs: with no display named it says so (2); it writes
# an SVG picture.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          "${root}/${BINDIR}/pemu-biorhythm"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "the staged program without a display: exit code ${rc}, expected 2: ${err}")
endif()
set(picture "${STAGING}-chart.svg")
file(REMOVE "${picture}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          "${root}/${BINDIR}/pemu-biorhythm" --birth 1990-05-12 --output "${picture}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${picture}")
  message(FATAL_ERROR "the staged program writing an SVG picture: exit code ${rc}, expected 0: ${err}")
endif()
file(READ "${picture}" chart LIMIT 200)
file(REMOVE "${picture}")
if(NOT chart MATCHES "^<\\?xml")
  message(FATAL_ERROR "the staged program's SVG picture is not SVG: ${chart}")
endif()

# PNG: signature, then the IHDR chunk with width and height (big-endian).
foreach(size 16 32)
  set(png "${root}/${icons}/${size}x${size}/apps/${DESKTOP_ID}.png")
  file(READ "${png}" head HEX LIMIT 24)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 24 8 chunk)
  string(SUBSTRING "${head}" 32 16 dims)
  math(EXPR want_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" want_hex "${want_hex}")
  string(LENGTH "${want_hex}" n)
  math(EXPR pad "8 - ${n}")
  string(REPEAT "0" ${pad} zeros)
  set(want "${zeros}${want_hex}${zeros}${want_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${png} is not a PNG")
  endif()
  if(NOT dims STREQUAL want)
    message(FATAL_ERROR "${png}: size ${dims}, expected ${size}x${size}")
  endif()
endforeach()

file(READ "${root}/${icons}/scalable/apps/${DESKTOP_ID}.svg" svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=")
  message(FATAL_ERROR "the scalable icon is not an SVG picture")
endif()

# Each manual page in its language's place.
foreach(page "man1;NAME" "ja/man1;名前")
  list(GET page 0 dir)
  list(GET page 1 heading)
  file(STRINGS "${root}/${MANDIR}/${dir}/pemu-biorhythm.1" headings ENCODING UTF-8 REGEX "^\\.SH ")
  list(GET headings 0 first)
  if(NOT first STREQUAL ".SH ${heading}")
    message(FATAL_ERROR "${MANDIR}/${dir}/pemu-biorhythm.1 opens with ${first}, expected .SH ${heading}")
  endif()
endforeach()

file(STRINGS "${root}/${DATADIR}/applications/${DESKTOP_ID}.desktop" entry)
foreach(line "Exec=pemu-biorhythm" "Icon=${DESKTOP_ID}" "StartupWMClass=pemu-biorhythm")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "desktop file lacks ${line}")
  endif()
endforeach()
file(READ "${root}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml" meta)
if(NOT meta MATCHES "<id>${APP_ID}</id>" OR NOT meta MATCHES "<launchable type=\"desktop-id\">${DESKTOP_ID}.desktop</launchable>")
  message(FATAL_ERROR "metainfo id or launchable does not match the installed names")
endif()

message(STATUS "installed into ${STAGING}: ${found}")
