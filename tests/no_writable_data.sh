#!/bin/sh
# Fails when a library of the program holds an object in a writable data section (.data or
# .bss): the program keeps no state outside the session. Read-only data after relocation
# (.data.rel.ro) and the compiler's own personality reference are not state.
# usage: no_writable_data.sh LIBRARY...
status=0
for library in "$@"; do
  found=$(objdump -t "$library" |
    awk '$3 == "O" && $4 ~ /^\.(data|bss)/ && $4 !~ /^\.data\.rel\.ro/ && $0 !~ /DW\.ref\./')
  if [ -n "$found" ]; then
    echo "writable data in $library:"
    echo "$found"
    status=1
  fi
done
exit $status
