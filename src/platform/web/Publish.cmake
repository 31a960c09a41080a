# Finishes the page in its folder (OUT) once the game, its data and the page's own files are
# there: each of the big files (PACKED) also compressed (NAME.gz, which the page unpacks with the
# browser's own DecompressionStream, so that a host that compresses nothing still sends little),
# rilo-files.js telling the page their sizes and the build's version, and the service worker
# sw.js (from SW) with the files it keeps for playing offline (CACHED and the compressed ones).
# The version is a digest of every file the page loads: each build keeps a cache of its own.
# A file is rewritten only when its contents change.
cmake_minimum_required(VERSION 3.25)

function(write_if_changed name content)
  if(EXISTS ${name})
    file(READ ${name} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${name} "${content}")
endfunction()

find_program(GZIP gzip REQUIRED)
set(digests)
set(sizes)
set(kept)
foreach(name IN LISTS PACKED)
  set(file ${OUT}/${name})
  execute_process(COMMAND ${GZIP} -9 -n -c ${file} OUTPUT_FILE ${file}.gz.new RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot compress ${file}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file}.gz.new ${file}.gz)
  file(REMOVE ${file}.gz.new)
  file(SIZE ${file} size)
  file(SIZE ${file}.gz packed)
  file(SHA256 ${file} digest)
  list(APPEND digests ${digest})
  list(APPEND sizes "\"${name}\": [${size}, ${packed}]")
  list(APPEND kept "\"${name}.gz\"")
endforeach()
foreach(name IN LISTS CACHED)
  file(SHA256 ${OUT}/${name} digest)
  list(APPEND digests ${digest})
  if(name STREQUAL "index.html")
    list(APPEND kept "\"./\"")  # the page is asked for by its folder
  else()
    list(APPEND kept "\"${name}\"")
  endif()
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)

list(JOIN sizes ",\n    " sizes)
write_if_changed(${OUT}/rilo-files.js
"// Made by the build: the version of the page, and the sizes of its big files as they are and
// compressed (NAME.gz).
window.riloFiles = {
  version: '${version}',
  sizes: {
    ${sizes},
  },
};
")

# The service worker: its version and its files, then the rest as written.
list(JOIN kept ",\n  " kept)
file(READ ${SW} worker)
string(REPLACE "@VERSION@" "${version}" worker "${worker}")
string(REPLACE "@FILES@" "[\n  ${kept},\n  \"rilo-files.js\",\n]" worker "${worker}")
write_if_changed(${OUT}/sw.js "${worker}")
