#!/bin/sh
# The strip that the install rules run for the packages: as Debian's own
# tools strip, without the compiler's name and version (.comment), which
# nothing at run time reads.
exec strip --remove-section=.comment --remove-section=.note "$@"
