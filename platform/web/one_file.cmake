# Writes tavo.html, the whole program in one file: the site's page with the program (its module
# inside, as base64) in place of the files it would load from the server.
#   cmake -DPAGE=index.html -DPROGRAM=tavo.js -DOUTPUT=tavo.html -P one_file.cmake
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
# Inside a <script> element the program must not close it.
string(REPLACE "</script" "<\\/script" program "${program}")
foreach(line IN ITEMS "<link rel=\"preload\" href=\"tavo.js\" as=\"script\">\n"
                      "<link rel=\"manifest\" href=\"manifest.webmanifest\">\n")
  string(FIND "${page}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no line ${line}")
  endif()
  string(REPLACE "${line}" "" page "${page}")
endforeach()
# The site's icon too, whichever of its sizes the page names.
string(REGEX MATCH "<link rel=\"icon\" href=\"[^\"]*\">\n" icon_line "${page}")
if(NOT icon_line)
  message(FATAL_ERROR "${PAGE} has no line <link rel=\"icon\" ...>")
endif()
string(REPLACE "${icon_line}" "" page "${page}")
string(FIND "${page}" "const tavoOneFile = false;" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} does not say whether it is the one file")
endif()
string(REPLACE "const tavoOneFile = false;" "const tavoOneFile = true;" page "${page}")
string(REPLACE "</body>" "<script>\n${program}</script>\n</body>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
