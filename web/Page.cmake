# The game's page: web/index.html, game.js, game.wasm and game.data (the content and a subset
# of the font), the web app manifest, the home-screen icons and the service worker (sw.js) in
# the build folder. Included from CMakeLists.txt in the browser build.

# The font, cut down to what the game's texts use: printable ASCII, the few symbols the renderer
# keeps and U+FFFD, which stands in for anything else. The renderer bakes a distance field for
# every glyph the font has at start, so each glyph left out is time off the first frame (the
# Latin-1 letters, which no text of the game uses, were half of it).
set(TD_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(TD_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
add_custom_command(
  OUTPUT ${TD_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND /usr/bin/python3 -m fontTools.subset ${TD_FONT_SOURCE} --output-file=${TD_FONT_SUBSET}
          --unicodes=U+0020-007E,U+2026,U+20AC,U+2713,U+2715,U+2190,U+2192,U+2022,U+FFFD
          --layout-features=kern --no-hinting --desubroutinize --drop-tables+=FFTM,GDEF,GSUB
  DEPENDS ${TD_FONT_SOURCE}
  COMMENT "Font subset for the page")
add_custom_target(web_font DEPENDS ${TD_FONT_SUBSET})

file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
# The page's main on the app library: the same setup, flags and run loop as the command line's.
add_executable(trolley-dash-web ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
# The home-screen icons, painted from the game's sprites by a small tool run under node.
add_executable(trolley-dash-icons ${CMAKE_SOURCE_DIR}/app/web/WebIcons.cpp)
target_link_libraries(trolley-dash-icons PRIVATE game engine_render)
target_link_options(trolley-dash-icons PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
set(TD_ICONS ${CMAKE_BINARY_DIR}/icon-192.png ${CMAKE_BINARY_DIR}/icon-512.png
             ${CMAKE_BINARY_DIR}/icon-maskable-512.png ${CMAKE_BINARY_DIR}/apple-touch-icon.png)
add_custom_command(
  OUTPUT ${TD_ICONS}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:trolley-dash-icons> ${CMAKE_BINARY_DIR}
  DEPENDS trolley-dash-icons
  COMMENT "Home-screen icons for the page")
add_custom_target(web_icons DEPENDS ${TD_ICONS})

add_dependencies(trolley-dash-web web_font web_icons)
target_link_libraries(trolley-dash-web PRIVATE app_core engine_web)
# The page's own files are in LINK_DEPENDS too: the copy and the service worker's hashes below
# run after the link.
set(TD_PAGE_SOURCES ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
                    ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/ServiceWorker.cmake)
set_target_properties(trolley-dash-web PROPERTIES OUTPUT_NAME game SUFFIX .js
                      LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/engine/platform/web/WebStorage.js;${TD_FONT_SUBSET};${web_content};${TD_PAGE_SOURCES};${TD_ICONS}")
target_link_options(trolley-dash-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--pre-js \"${CMAKE_SOURCE_DIR}/src/engine/platform/web/WebStorage.js\""
  "SHELL:--preload-file \"${CMAKE_SOURCE_DIR}/content@/content\""
  "SHELL:--preload-file \"${TD_FONT_SUBSET}@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf\"")
add_custom_command(TARGET trolley-dash-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html
          ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js
          -P ${CMAKE_SOURCE_DIR}/web/ServiceWorker.cmake)
