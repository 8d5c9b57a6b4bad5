# Tests of the web build (label web): the page in headless Chromium, and the headless runner on
# Node playing the gameplay scenarios. Run: ctest --test-dir build/web -L web
find_program(HAULER_NODE node REQUIRED)
set(browser_test ${HAULER_NODE} ${CMAKE_SOURCE_DIR}/tests/web/browser_test.js ${CMAKE_BINARY_DIR})
set(shots "HAULER_WEB_SHOTS=${CMAKE_BINARY_DIR}/test-shots")

function(hauler_web_test name)
  add_test(NAME web.${name} COMMAND ${browser_test} ${ARGN})
  set_tests_properties(web.${name} PROPERTIES LABELS "web;browser" TIMEOUT 300 ENVIRONMENT "${shots}")
endfunction()

hauler_web_test(menu menu)
hauler_web_test(reload_keeps_progress reload)
hauler_web_test(drive_keys drive keys)
hauler_web_test(drive_touch drive touch)
foreach(env 0 1 2)
  hauler_web_test(autopilot.level1.env${env} autopilot ${env})
endforeach()
# One scenario from each of the front end, gameplay, ads and the cross-promotion page.
foreach(script menu_trucks gameplay_drive ads_rewards)
  hauler_web_test(script.${script} script ${CMAKE_SOURCE_DIR}/tests/scenarios/${script}.script)
endforeach()
hauler_web_test(crosspromo crosspromo)

# The headless runner on Node plays the gameplay scenarios as the native runner does.
file(GLOB gameplay_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/gameplay_*.script)
foreach(script ${gameplay_scripts})
  get_filename_component(n ${script} NAME_WE)
  add_test(NAME web.node.${n}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run_node_scenario.sh ${HAULER_NODE}
                   ${CMAKE_BINARY_DIR}/hauler-node.js ${script} ${CMAKE_BINARY_DIR}/node-data/${n})
  set_tests_properties(web.node.${n} PROPERTIES LABELS "web;node" TIMEOUT 300)
endforeach()
