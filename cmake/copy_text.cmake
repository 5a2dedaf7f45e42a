# Copies a text file (run with cmake -P at build time), its lines ending in CR LF when CR_LF is
# true and in LF otherwise, whatever the source's own line ends.
#   -DINPUT=... -DOUTPUT=... [-DCR_LF=ON]
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
if(CR_LF)
    string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE ${OUTPUT} "${text}")
