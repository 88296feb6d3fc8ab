# Where `cmake --install` puts AXO: the program folder (the programs, ext/, skin/, the text files)
# under lib/axo/ of the prefix, so the folder found from /proc/self/exe is the installed one, and
# links to the programs in bin/.
include(GNUInstallDirs)
set(AXO_INSTALL_PROGRAM_DIR lib/axo CACHE STRING "The program folder, relative to the install prefix")

# axo_install_program(<target>): the program into the program folder and bin/<target> linking to it.
function(axo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${AXO_INSTALL_PROGRAM_DIR})
  file(RELATIVE_PATH link_target /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${AXO_INSTALL_PROGRAM_DIR}/${target})
  install(CODE "
    set(bin_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin_dir}\")
    message(STATUS \"Installing: \${bin_dir}/${target} -> ${link_target}\")
    file(CREATE_LINK \"${link_target}\" \"\${bin_dir}/${target}\" SYMBOLIC)")
endfunction()
