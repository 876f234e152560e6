# Signs one Windows program in place with osslsigncode (Authenticode, SHA-256), as the build's last
# step for the client and as the installer's and uninstaller's finalizing step.
#   cmake -DFILE=<program> -DCERTIFICATE=<PKCS#12 file> [-DPASSWORD_FILE=<file>]
#         [-DDESCRIPTION=<text>] [-DURL=<address>] [-DTIMESTAMP_URL=<address>]
#         [-DOSSLSIGNCODE=<program>] -P SignFile.cmake
# The password is read from its file by osslsigncode itself, so it shows in no command line or log.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED FILE OR NOT EXISTS "${FILE}")
  message(FATAL_ERROR "signing: the program \"${FILE}\" does not exist")
endif()
if("${CERTIFICATE}" STREQUAL "")
  message(FATAL_ERROR "signing ${FILE}: no certificate: set MICROCLIENT_SIGN_CERTIFICATE to the "
    "publisher's code-signing certificate with its private key (a PKCS#12 .pfx or .p12 file)")
endif()
if(NOT EXISTS "${CERTIFICATE}" OR IS_DIRECTORY "${CERTIFICATE}")
  message(FATAL_ERROR "signing ${FILE}: the certificate ${CERTIFICATE} does not exist "
    "(MICROCLIENT_SIGN_CERTIFICATE names the publisher's PKCS#12 file)")
endif()
if(NOT "${PASSWORD_FILE}" STREQUAL "" AND NOT EXISTS "${PASSWORD_FILE}")
  message(FATAL_ERROR "signing ${FILE}: the password file ${PASSWORD_FILE} does not exist "
    "(MICROCLIENT_SIGN_PASSWORD_FILE)")
endif()
if("${OSSLSIGNCODE}" STREQUAL "")
  find_program(OSSLSIGNCODE osslsigncode)
endif()
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "signing ${FILE}: osslsigncode is not installed (Debian package osslsigncode)")
endif()

set(arguments sign -h sha256 -pkcs12 "${CERTIFICATE}")
if(NOT "${PASSWORD_FILE}" STREQUAL "")
  list(APPEND arguments -readpass "${PASSWORD_FILE}")
endif()
if(NOT "${DESCRIPTION}" STREQUAL "")
  list(APPEND arguments -n "${DESCRIPTION}")
endif()
if(NOT "${URL}" STREQUAL "")
  list(APPEND arguments -i "${URL}")
endif()
if(NOT "${TIMESTAMP_URL}" STREQUAL "")
  list(APPEND arguments -ts "${TIMESTAMP_URL}")
endif()

# Signed beside the program and moved over it: a failure leaves the unsigned program as it was.
set(signed "${FILE}.signing")
file(REMOVE "${signed}")
execute_process(COMMAND "${OSSLSIGNCODE}" ${arguments} -in "${FILE}" -out "${signed}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${signed}")
  file(REMOVE "${signed}")
  string(STRIP "${output}" output)
  message(FATAL_ERROR "signing ${FILE} with ${CERTIFICATE} failed (${result}):\n${output}")
endif()
file(RENAME "${signed}" "${FILE}")
