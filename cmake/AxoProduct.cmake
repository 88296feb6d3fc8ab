# The product's facts, each written once: the version (in project() of the top-level list), the
# date it was released and the product page. The programs, the man pages, the AppStream metainfo
# and the Debian package all take them from here.
set(AXO_RELEASE_DATE 2026-12-24)
set(AXO_WEBSITE_URL "" CACHE STRING
    "The product page the Help menu opens, the metainfo and the package name (empty: the item is disabled)")

# axo_version: the header that carries the version into the programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/axo_version.h.in ${CMAKE_BINARY_DIR}/generated/axo_version.h @ONLY)
add_library(axo_version INTERFACE)
target_include_directories(axo_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
