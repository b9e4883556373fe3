#!/bin/sh
# The web page's build script lives with the page in frontends/web/.
exec "$(dirname "$0")/../frontends/web/build.sh" "$@"
