# Writes the service worker with a cache name made from the content of the
# page's files: cmake -DSOURCE=sw.js -DOUT=folder -P web-cache.cmake
set(files index.html fizzwick.js fizzwick.wasm fizzwick.data manifest.webmanifest icon-192.png icon-512.png)
set(all "")
foreach(file ${files})
  file(SHA256 ${OUT}/${file} sum)
  string(APPEND all "${sum}")
endforeach()
string(SHA256 sum "${all}")
string(SUBSTRING "${sum}" 0 16 FIZZWICK_WEB_CACHE)
configure_file(${SOURCE} ${OUT}/sw.js @ONLY)
