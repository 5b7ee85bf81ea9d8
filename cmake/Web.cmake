# The browser build's page: springline.html with its .js, .wasm and the preloaded .data (scene data
# and the fonts the scenes name). Included by the top-level CMakeLists.txt under emscripten only.
set(SPRINGLINE_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser (scripts/web)")
set(web ${CMAKE_SOURCE_DIR}/web)
set(fonts /usr/share/fonts/truetype/dejavu)
set_target_properties(springline PROPERTIES SUFFIX ".html")
# SDL2_ttf and SDL2_mixer come through pkg-config, which names only their own libraries.
target_link_libraries(springline PRIVATE ${SPRINGLINE_WEB_DEPS}/lib/libfreetype.a)
target_link_options(springline PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMINIFY_HTML=0
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio needs these and the names start with "$", which build tools expand: read from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library_funcs.json
  "-sEXPORTED_FUNCTIONS=[_main,_springline_step,_springline_inspect]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString]"
  "SHELL:--shell-file ${web}/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/store/BrowserSave.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/data/proofs"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSansMono.ttf@${fonts}/DejaVuSansMono.ttf")
set_property(TARGET springline APPEND PROPERTY LINK_DEPENDS
  ${web}/shell.html ${CMAKE_SOURCE_DIR}/engine/store/BrowserSave.js)

# Clang flags typeid(*ptr) as an evaluated expression (-Wall turns it on): the dynamic type is what is
# asked for there.
foreach(t engine_data engine_anim)
  target_compile_options(${t} PRIVATE -Wno-potentially-evaluated-expression)
endforeach()
