# The browser build's executable and page (included by CMakeLists.txt under emscripten): the
# game's layers, the GL renderer and the web backend linked into culprit-dash.js and .wasm, the
# content folder packed into content.data, and index.html, all at the top of the build folder.

file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/web/*.cpp)
add_library(cd_web STATIC ${web_srcs})
target_compile_options(cd_web PRIVATE ${CD_WARNINGS})
target_link_libraries(cd_web PUBLIC cd_render)

add_executable(culprit-dash ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
target_compile_options(culprit-dash PRIVATE ${CD_WARNINGS})
target_link_libraries(culprit-dash PRIVATE cd_all cd_web)
set(cd_web_js ${CMAKE_SOURCE_DIR}/engine/web/WebPlatform.js)
target_link_options(culprit-dash PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_cd_web_status','_cd_web_open']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  --js-library ${cd_web_js})
set_target_properties(culprit-dash PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${cd_web_js})

# The content, packed by emscripten's file packager and mounted at /content before main runs.
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/content.data ${CMAKE_BINARY_DIR}/content.js
  COMMAND ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager content.data
          --preload ${CMAKE_SOURCE_DIR}/content@/content --exclude "*.md"
          --js-output=content.js --no-node
  DEPENDS ${content_files}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing content/ into content.data")
add_custom_target(cd_web_content ALL DEPENDS ${CMAKE_BINARY_DIR}/content.data ${CMAKE_BINARY_DIR}/content.js)

configure_file(${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
