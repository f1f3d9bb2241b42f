# Test certificates made at build time for the HTTPS suites: self-signed certificates for the
# loopback server ("server": localhost and 127.0.0.1), for a server of another name
# ("wrong-name") and for one nobody trusts ("untrusted"), and "trusted.pem", the store the suites
# trust (the first two). TRV_TEST_CERT_DIR names the folder for the suites.
find_program(TRV_OPENSSL openssl REQUIRED DOC "certificate tool (Debian package openssl)")
set(TRV_TEST_CERT_DIR ${CMAKE_BINARY_DIR}/test-certificates CACHE INTERNAL "test certificates")
set(cert_dir ${TRV_TEST_CERT_DIR})
set(cert_outputs)
foreach(certificate "server|subjectAltName=DNS:localhost,IP:127.0.0.1"
             "wrong-name|subjectAltName=DNS:firmware.invalid"
             "untrusted|subjectAltName=DNS:localhost,IP:127.0.0.1")
  string(REPLACE "|" ";" parts "${certificate}")
  list(GET parts 0 name)
  list(GET parts 1 san)
  add_custom_command(OUTPUT ${cert_dir}/${name}.pem ${cert_dir}/${name}.key
    COMMAND ${CMAKE_COMMAND} -E make_directory ${cert_dir}
    COMMAND ${TRV_OPENSSL} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
            -days 3650 -subj /CN=${name} -addext ${san}
            -keyout ${cert_dir}/${name}.key -out ${cert_dir}/${name}.pem
    COMMENT "Making the test certificate ${name}"
    VERBATIM)
  list(APPEND cert_outputs ${cert_dir}/${name}.pem ${cert_dir}/${name}.key)
endforeach()
add_custom_command(OUTPUT ${cert_dir}/trusted.pem
  COMMAND sh -c "cat server.pem wrong-name.pem > trusted.pem"
  WORKING_DIRECTORY ${cert_dir}
  DEPENDS ${cert_dir}/server.pem ${cert_dir}/wrong-name.pem
  VERBATIM)
add_custom_target(trv_test_certificates DEPENDS ${cert_outputs} ${cert_dir}/trusted.pem)

# The loopback HTTP(S) server of the suites (test_http_server.h) on cpp-httplib (built with
# OpenSSL) and OpenSSL.
find_package(OpenSSL REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(trv_test_http_server INTERFACE)
target_include_directories(trv_test_http_server INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(trv_test_http_server INTERFACE TRV_TEST_CERT_DIR="${TRV_TEST_CERT_DIR}")
target_link_libraries(trv_test_http_server INTERFACE PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  Threads::Threads)
add_dependencies(trv_test_http_server trv_test_certificates)

trv_test(platform_http SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_client_test.cpp
  LIBS trvplatform trv_test_http_server DEPENDS trv_test_certificates)
