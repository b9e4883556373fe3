# Writes the page's service worker from its template (cmake -P): the
# files it keeps and the build's hash, made of every one of those files,
# so that any change to the page gives a new worker and a new cache.
#   cmake -DTEMPLATE=service_worker.js.in -DOUT=DIR/service_worker.js
#         -DDIR=DIR -DFILES="index.html;paint13.js;..." -P web_service_worker.cmake
# index.html is kept as './', the page itself.
set(hashes "")
set(listed "")
foreach(file IN LISTS FILES)
  file(SHA256 ${DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  if(file STREQUAL "index.html")
    set(url "./")
  else()
    set(url "${file}")
  endif()
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "'${url}'")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING ${build_hash} 0 16 PAINT13_WEB_BUILD_HASH)
set(PAINT13_WEB_CACHED_FILES "${listed}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
