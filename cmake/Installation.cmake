# Installation of the programs, the help file, the manual pages and the
# guide; the
# help file beside the built programs; the checks of the documentation.
include(GNUInstallDirs)

set(TORVELIX_HELP_FILE ${PROJECT_SOURCE_DIR}/data/TORVELIX.HLP)
set(TORVELIX_MAN_PAGES
  ${PROJECT_SOURCE_DIR}/docs/man/torvelix.1
  ${PROJECT_SOURCE_DIR}/docs/man/torvelix-asm.1)

set(TORVELIX_DATA_DIR ${CMAKE_INSTALL_DATADIR}/torvelix)
install(TARGETS torvelix torvelix-asm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TORVELIX_HELP_FILE} DESTINATION ${TORVELIX_DATA_DIR})

# Without a help file in the current directory or beside itself, the program
# reads the installed one: where it lies from the program's own directory,
# which holds for any prefix given to cmake --install, else under the prefix
# configured here.
file(RELATIVE_PATH TORVELIX_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/torvelix)
target_compile_definitions(torvelix_menus PRIVATE
  TORVELIX_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/torvelix"
  TORVELIX_DATA_FROM_PROGRAM="${TORVELIX_DATA_FROM_PROGRAM}")
install(FILES ${TORVELIX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The manual pages point to the guide at this place.
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvelix)

# A program started from the build tree finds its help beside itself.
add_custom_target(torvelix_help_file ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TORVELIX_HELP_FILE} $<TARGET_FILE_DIR:torvelix>
  COMMENT "Copying TORVELIX.HLP beside the programs")
add_dependencies(torvelix torvelix_help_file)

if(TORVELIX_TESTS)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME guide_follows_help_file
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make_guide.py --check)
  add_test(NAME man_pages_render_cleanly
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/docs/man_pages_test.sh ${TORVELIX_MAN_PAGES})
  set_tests_properties(man_pages_render_cleanly PROPERTIES SKIP_RETURN_CODE 77)
  add_test(NAME man_page_examples_run_as_written
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/docs/man_examples_test.sh
            $<TARGET_FILE_DIR:torvelix-asm> ${PROJECT_SOURCE_DIR})
  add_test(NAME install_puts_every_file_in_place
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/docs/install_test.sh ${CMAKE_BINARY_DIR})
endif()
