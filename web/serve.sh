#!/bin/sh
# The web page's serve script lives with the page in frontends/web/.
exec "$(dirname "$0")/../frontends/web/serve.sh" "$@"
