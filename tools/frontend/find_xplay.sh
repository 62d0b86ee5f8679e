# Sourced by the window-shot scripts: sets X to the window driver, or stops with a clear message.
# TONVIA_XPLAY names it; otherwise it is looked for beside the repository, in ../shared/tools/.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
X=${TONVIA_XPLAY:-$repo_root/../shared/tools/xplay}
if [ ! -x "$X" ]; then
    echo "$(basename "$0"): window driver not found at '$X'; set TONVIA_XPLAY to its path" >&2
    exit 2
fi
