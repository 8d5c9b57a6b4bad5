# What build/web/ serves: index.html and its script, hauler.js + hauler.wasm, and the content as
# one preloaded data file (hauler.data). Beside it, hauler-node.js: the headless runner for Node.
set(HAULER_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(web_common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
    -sEXPORTED_RUNTIME_METHODS=ccall,FS,ENV,IDBFS,addRunDependency,removeRunDependency)
target_link_options(hauler PRIVATE ${web_common} --profiling-funcs -sENVIRONMENT=web -sEXIT_RUNTIME=0 -lidbfs.js
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
                    "SHELL:--preload-file ${HAULER_FONT_FILE}@${HAULER_FONT_FILE}"
                    "SHELL:--exclude-file *README.md")
set_target_properties(hauler PROPERTIES SUFFIX ".js")
set_property(TARGET hauler APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/content/build.json)

# The page itself: copied as it is, so an edit shows on the next build.
foreach(f index.html page.js)
  configure_file(${CMAKE_SOURCE_DIR}/app/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()

# The headless runner on Node: the real file system, so scripts, content and data folders are
# the same paths as for the native binary.
add_executable(hauler-node app/main.cpp)
target_link_libraries(hauler-node PRIVATE app)
target_link_options(hauler-node PRIVATE ${web_common} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1)
set_target_properties(hauler-node PROPERTIES SUFFIX ".js")
target_sources(hauler PRIVATE ${CMAKE_SOURCE_DIR}/app/web/page_hooks.cpp)

include(CTest)
if(BUILD_TESTING)
  include(cmake/web_tests.cmake)
endif()
